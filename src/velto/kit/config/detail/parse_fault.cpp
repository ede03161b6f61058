/*
 * Turns the XML reader's state after a read into one located message: the reader's own error, else
 * an element still open at the end, else nothing.
 */
#include "velto/kit/config/detail/parse_fault.h"

#include "kit/resources/xml_parser.h"
#include "kit/util/string_util.h"

namespace velto::kit::detail {

std::string parse_fault(const Kit::XMLParser& parser)
{
    std::string error;
    if (parser.HasFailed())
        error = Kit::WStringToString(parser.GetErrorText());
    else if (!parser.mSection.empty())
        error = "the file ends inside " + Kit::WStringToString(parser.mSection);
    else
        return std::string();
    // The reader's current line is where reading stopped, e.g. "a.xml(7): …".
    return parser.GetFileName() + "(" + std::to_string(parser.GetCurrentLineNum()) + "): " + error;
}

}  // namespace velto::kit::detail
