/*
 * Formats GUIDs with snprintf into a fixed buffer and lowers text in place through the locale's
 * ctype<char> facet, the copying forms filling a string first and lowering that.
 */
#include "velto/text/text_utils.h"

#include <cstdio>

namespace velto {

void write_guid(std::ostream& out, const GUID& guid)
{
    // 38 characters (two braces, 32 hexadecimal digits and four hyphens) plus the terminating
    // null.
    char text[39];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1],
                  guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    out << text;
}

void to_lower(const char* begin, const char* end, std::string& out, const std::locale& locale)
{
    out.assign(begin, end);
    if (!out.empty())
        std::use_facet<std::ctype<char>>(locale).tolower(out.data(), out.data() + out.size());
}

void to_lower(std::string& text, const std::locale& locale)
{
    if (!text.empty())
        std::use_facet<std::ctype<char>>(locale).tolower(text.data(), text.data() + text.size());
}

std::string to_lower_copy(const std::string& text, const std::locale& locale)
{
    // The caller's text stays unchanged; only the copy is lowered.
    std::string copy = text;
    to_lower(copy, locale);
    return copy;
}

}  // namespace velto
