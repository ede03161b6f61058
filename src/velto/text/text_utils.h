#pragma once
// Small text helpers: GUIDs in their registry form and lower case through a locale.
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

}  // namespace velto
