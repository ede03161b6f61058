#pragma once
// Whether the framework's XML reader read a configuration or data file to a well-formed end.
#include <string>

namespace Kit {
class XMLParser;
}

namespace velto::kit::detail {

// Empty when the reader reached the end with every element closed; else what went wrong, as
// "<file>(<line>): <error>" (also for a file that ends inside an element).
std::string parse_fault(const Kit::XMLParser& parser);

}  // namespace velto::kit::detail
