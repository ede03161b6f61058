#pragma once
// Small text helpers: GUIDs in their registry form, lower case through a locale, and text without
// the blanks at its ends.
#include "platform/win32/windows_types.h"

#include <locale>
#include <ostream>
#include <string>

namespace velto {

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with upper-case hexadecimal digits.
void write_guid(std::ostream& out, const GUID& guid);

// Each character through the locale's character-type lower-case conversion.
void to_lower(std::string& text, const std::locale& locale = std::locale());
std::string to_lower_copy(const std::string& text, const std::locale& locale = std::locale());
// The range [begin, end) converted into `out`, resized to fit.
void to_lower(const char* begin, const char* end, std::string& out, const std::locale& locale = std::locale());

// The text without the characters at its ends that `is_blank` takes for blanks.
template <class Char, class IsBlank>
std::basic_string<Char> without_blanks_around(const std::basic_string<Char>& text, IsBlank is_blank)
{
    std::size_t begin = 0, end = text.size();
    while (begin < end && is_blank(text[begin]))
        ++begin;
    while (end > begin && is_blank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

}  // namespace velto
