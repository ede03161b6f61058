#pragma once
// Element paths of XML documents: element names joined by "/" ("root/window/button"); "\" is
// accepted as a separator too.
#include <string>
#include <vector>

namespace velto::kit::xml {

// Splits at every "/" or "\". Empty segments (from doubled, leading or trailing separators)
// stay in the list; an empty path gives an empty list.
void split_path(const std::string& path, std::vector<std::string>& segments);
std::vector<std::string> split_path(const std::string& path);

}  // namespace velto::kit::xml
