/*
 * Turns a document file's bytes into what pugixml reads: UTF-16 and UTF-32 pass as they are, while
 * a windows-1251 file is recoded to UTF-8 and "&cr;" is rewritten, both by one walk that reports
 * each file span with its output. file_offset runs the same walk again to map an offset in the
 * prepared bytes back into the file, so parser positions point into the real file. The remaining
 * functions go the other way for saving, turning text into windows-1251 bytes with numeric
 * references.
 */
#include "velto/kit/xml/detail/source_text.h"

#include "kit/util/string_util.h"
#include "velto/text/code_page_1251.h"

#include <algorithm>
#include <array>

namespace velto::kit::xml::detail {

namespace {

bool is_wide_unicode(std::string_view file)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(file[i]); };
    // Either UTF-16 byte-order mark counts, "FF FE" for little-endian and "FE FF" for big-endian;
    // a UTF-8 mark does not.
    if (file.size() >= 2 && ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF)))
        return true;
    // Without a mark, UTF-16 and UTF-32 text shows zero bytes around its first "<".
    const std::size_t head = std::min<std::size_t>(file.size(), 4);
    // Only the first four bytes are looked at: "<\0?\0" of little-endian UTF-16 holds a zero,
    // plain ASCII "<?xm" does not.
    return std::find(file.begin(), file.begin() + head, '\0') != file.begin() + head;
}

// The UTF-8 form of each byte 0x80..0xFF of the code page.
const std::string& utf8_of_windows1251(unsigned char byte)
{
    // Built once on first use; the index is byte - 0x80, so 0x80 lands in slot 0 and 0xFF in slot
    // 127.
    static const auto table = [] {
        std::array<std::string, 128> forms;
        for (int b = 0x80; b <= 0xFF; ++b)
            forms[b - 0x80] = Kit::WStringToString(std::wstring(1, windows1251_to_char(static_cast<unsigned char>(b))));
        return forms;
    }();
    return table[byte - 0x80];
}

bool has_utf8_mark(std::string_view file) { return file.substr(0, 3) == "\xEF\xBB\xBF"; }

bool declares_windows1251(std::string_view file)
{
    if (file.substr(0, 5) != "<?xml")
        return false;
    // The declaration must start the file exactly; only the text between "<?xml" and the first
    // "?>" is searched for the encoding name.
    const std::size_t end = file.find("?>");
    return end != std::string_view::npos && is_windows1251_name(declared_encoding(file.substr(5, end - 5)));
}

// Walks the file piece by piece: each piece is one file span and the bytes it becomes. Calls
// `sink(span_begin, span_length, output)` and stops when the sink answers false.
template <class Sink>
void walk(std::string_view file, bool windows1251, Sink sink)
{
    enum class Region { markup, comment, cdata } region = Region::markup;
    std::size_t i = 0;
    while (i < file.size()) {
        const std::string_view rest = file.substr(i);
        // The opening marker itself is passed on byte by byte below; only the closing marker is
        // emitted as one three-byte piece.
        if (region == Region::markup && rest.substr(0, 4) == "<!--")
            region = Region::comment;
        else if (region == Region::markup && rest.substr(0, 9) == "<![CDATA[")
            region = Region::cdata;
        else if ((region == Region::comment && rest.substr(0, 3) == "-->") ||
                 (region == Region::cdata && rest.substr(0, 3) == "]]>")) {
            if (!sink(i, 3, rest.substr(0, 3)))
                return;
            region = Region::markup;
            i += 3;
            continue;
        }
        // Only in markup: "&cr;" is four file bytes that give the five bytes "&#10;".
        if (region == Region::markup && rest.substr(0, 4) == "&cr;") {
            if (!sink(i, 4, std::string_view("&#10;")))
                return;
            i += 4;
            continue;
        }
        const auto byte = static_cast<unsigned char>(file[i]);
        // Recoding applies inside comments and CDATA too, since every remaining byte of the file
        // passes through here.
        if (windows1251 && byte >= 0x80) {
            if (!sink(i, 1, std::string_view(utf8_of_windows1251(byte))))
                return;
        } else if (!sink(i, 1, rest.substr(0, 1))) {
            return;
        }
        ++i;
    }
}

bool needs_walk(std::string_view file, bool windows1251)
{
    // With nothing to recode or rewrite the bytes are copied straight, and file_offset needs no
    // mapping.
    return windows1251 || file.find("&cr;") != std::string_view::npos;
}

bool reads_as_windows1251(std::string_view file)
{
    // A UTF-8 mark wins over a windows-1251 declaration.
    return !has_utf8_mark(file) && !is_wide_unicode(file) && declares_windows1251(file);
}

}  // namespace

SourceText prepare_source(std::string_view file)
{
    SourceText source;
    if (is_wide_unicode(file)) {
        source.bytes.assign(file);
        return source;
    }
    source.windows1251 = reads_as_windows1251(file);
    if (!needs_walk(file, source.windows1251)) {
        source.bytes.assign(file);
        return source;
    }
    // The extra eighth is room for growth, as recoded letters and rewritten entities are longer
    // than their source.
    source.bytes.reserve(file.size() + file.size() / 8);
    walk(file, source.windows1251, [&](std::size_t, std::size_t, std::string_view out) {
        source.bytes.append(out);
        return true;
    });
    return source;
}

std::size_t file_offset(std::string_view file, std::size_t prepared_offset)
{
    if (is_wide_unicode(file))
        return prepared_offset;
    const bool windows1251 = reads_as_windows1251(file);
    if (!needs_walk(file, windows1251))
        return prepared_offset;
    std::size_t produced = 0;
    // An offset past the end of the prepared bytes answers the file's size.
    std::size_t found = file.size();
    walk(file, windows1251, [&](std::size_t begin, std::size_t, std::string_view out) {
        // Finds the piece whose output covers the offset: for "a&cr;b", prepared as "a&#10;b",
        // offsets 1 to 5 map to file offset 1 and offset 6 maps to 5.
        if (prepared_offset < produced + out.size()) {
            found = begin;
            return false;
        }
        produced += out.size();
        return true;
    });
    return found;
}

std::string wide_to_windows1251_with_references(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        const int byte = char_to_windows1251(c);
        // A negative answer means the code page lacks the character; it is written as its decimal
        // code, U+3042 as "&#12354;".
        if (byte >= 0)
            out += static_cast<char>(byte);
        else
            out += "&#" + std::to_string(static_cast<std::uint32_t>(c)) + ";";
    }
    return out;
}

bool fits_windows1251(std::string_view text)
{
    const std::wstring wide = Kit::StringToWString(std::string(text));
    // Goes through wide text, so each character is tested, not each byte.
    return std::all_of(wide.begin(), wide.end(), [](wchar_t c) { return char_to_windows1251(c) >= 0; });
}

std::string utf8_to_windows1251(std::string_view text)
{
    return wide_to_windows1251_with_references(Kit::StringToWString(std::string(text)));
}

}  // namespace velto::kit::xml::detail
