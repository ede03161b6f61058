#pragma once
// The Cyrillic Windows code page (windows-1251). Narrow text in memory is UTF-8; a document
// that declares encoding="windows-1251" holds these bytes, and this table converts them when
// such a document is read or written, so the declaration and the bytes always agree.
#include <string>
#include <string_view>

namespace velto {

// The character of a byte. 0x98, which the code page leaves unassigned, stands for U+0098 so
// that every byte survives a round trip.
wchar_t windows1251_to_char(unsigned char byte);
// The byte of a character, -1 when the code page has none.
int char_to_windows1251(wchar_t c);

std::wstring windows1251_to_wide(std::string_view bytes);
// Characters the code page lacks become `replacement`.
std::string wide_to_windows1251(std::wstring_view text, char replacement = '?');

// Whether an encoding name means this code page ("windows-1251" or "cp1251", any case).
bool is_windows1251_name(std::string_view name);
// The value of the encoding pseudo-attribute in the text of an XML declaration
// (`version="1.0" encoding="utf-8"`, either quote); empty when there is none.
std::string_view declared_encoding(std::string_view declaration);

}  // namespace velto
