#pragma once
// The bytes of a document file made ready for pugixml, and the way back for saving.
//
// pugixml reads Unicode and Latin-1 only. A file without a byte-order mark whose declaration
// names windows-1251 is turned into UTF-8 through our own table. The entity "&cr;", which older
// files of the system hold for a line feed, becomes "&#10;" (outside comments and CDATA
// sections). Files in UTF-16 or UTF-32 pass unchanged.
#include <cstddef>
#include <string>
#include <string_view>

namespace velto::kit::xml::detail {

struct SourceText {
    std::string bytes;
    bool windows1251 = false;  // the bytes are the UTF-8 form of a windows-1251 file
};

SourceText prepare_source(std::string_view file);
// The offset in the file of an offset into prepare_source(file).bytes (of the character that
// produced that byte).
std::size_t file_offset(std::string_view file, std::size_t prepared_offset);

// UTF-8 text as windows-1251 bytes; characters the code page lacks become numeric character
// references ("&#12354;").
std::string utf8_to_windows1251(std::string_view text);
// Wide text the same way.
std::string wide_to_windows1251_with_references(std::wstring_view text);
// Whether windows-1251 holds every character of the UTF-8 text (names have no references).
bool fits_windows1251(std::string_view text);

}  // namespace velto::kit::xml::detail
