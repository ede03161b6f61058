/*
 * Converts between windows-1251 bytes and wide characters. Bytes below 0x80 map to themselves and
 * 0xC0..0xFF to one contiguous Cyrillic block by arithmetic. 0x80..0xBF go through a 64-entry
 * table, whose inverse is sorted once for binary search. Strings convert one character at a time,
 * and unmappable characters take a replacement byte. Two helpers recognise the code page's names
 * and pull the encoding value out of an XML declaration's text.
 */
#include "velto/text/code_page_1251.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace velto {

namespace {

// Bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F in order.
constexpr std::array<char16_t, 64> upper_half = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

// (character, byte) pairs of 0x80..0xBF sorted by character, for the way back.
const std::array<std::pair<char16_t, unsigned char>, 64>& reverse_table()
{
    // A function-local static, so the table is built on the first call only.
    static const auto table = [] {
        std::array<std::pair<char16_t, unsigned char>, 64> pairs{};
        for (std::size_t i = 0; i < upper_half.size(); ++i)
            pairs[i] = {upper_half[i], static_cast<unsigned char>(0x80 + i)};
        // Pairs sort by character, then by byte, which is the order lower_bound below relies on.
        std::sort(pairs.begin(), pairs.end());
        return pairs;
    }();
    return table;
}

bool equal_ignoring_case(std::string_view a, std::string_view b)
{
    // The sizes are compared first so that std::equal never reads past the end of b; each char
    // goes through unsigned char because std::tolower is undefined for negative values other than
    // EOF.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

wchar_t windows1251_to_char(unsigned char byte)
{
    if (byte < 0x80)
        return byte;
    // Example: 0xC5 gives 0x0410 + 5 = U+0415.
    if (byte >= 0xC0)
        return static_cast<wchar_t>(0x0410 + (byte - 0xC0));
    // Only 0x80..0xBF reach this line, so the index is 0..63.
    return upper_half[byte - 0x80];
}

int char_to_windows1251(wchar_t c)
{
    // wchar_t can be signed, so a negative value must not slip into the ASCII case.
    if (c >= 0 && c < 0x80)
        return static_cast<int>(c);
    // The inverse of the arithmetic above: U+0415 gives 0xC0 + 5 = 0xC5.
    if (c >= 0x0410 && c <= 0x044F)
        return 0xC0 + static_cast<int>(c - 0x0410);
    // Values above 0xFFFF would be truncated by the char16_t cast below and could match an
    // unrelated entry.
    if (c < 0 || c > 0xFFFF)
        return -1;
    const auto& table = reverse_table();
    // With byte 0 as the key, lower_bound lands on the first pair whose character is not less than
    // c; only an equal character counts as found.
    const auto it = std::lower_bound(table.begin(), table.end(),
                                     std::make_pair(static_cast<char16_t>(c), static_cast<unsigned char>(0)));
    return it != table.end() && it->first == static_cast<char16_t>(c) ? it->second : -1;
}

std::wstring windows1251_to_wide(std::string_view bytes)
{
    std::wstring out;
    out.reserve(bytes.size());
    // One byte always gives one character, so the reserve above is exact.
    for (char b : bytes)
        out += windows1251_to_char(static_cast<unsigned char>(b));
    return out;
}

std::string wide_to_windows1251(std::wstring_view text, char replacement)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        const int byte = char_to_windows1251(c);
        // A negative result means the code page has no byte for c.
        out += byte < 0 ? replacement : static_cast<char>(byte);
    }
    return out;
}

bool is_windows1251_name(std::string_view name)
{
    return equal_ignoring_case(name, "windows-1251") || equal_ignoring_case(name, "cp1251");
}

std::string_view declared_encoding(std::string_view declaration)
{
    constexpr std::string_view key = "encoding";
    // Each occurrence of the key is tried in turn; a rejected one resumes the search one character
    // later.
    for (std::size_t at = declaration.find(key); at != std::string_view::npos; at = declaration.find(key, at + 1)) {
        // A whole pseudo-attribute name, not the tail of another word.
        if (at > 0 && !std::isspace(static_cast<unsigned char>(declaration[at - 1])))
            continue;
        std::size_t i = at + key.size();
        while (i < declaration.size() && std::isspace(static_cast<unsigned char>(declaration[i])))
            ++i;
        // Spaces may surround '='; a key without '=' after it, such as the word in other text, is
        // skipped.
        if (i >= declaration.size() || declaration[i] != '=')
            continue;
        ++i;
        while (i < declaration.size() && std::isspace(static_cast<unsigned char>(declaration[i])))
            ++i;
        // Only a quoted value counts.
        if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\''))
            continue;
        const char quote = declaration[i];
        const std::size_t end = declaration.find(quote, i + 1);
        // An unclosed quote ends the search with an empty result rather than trying later
        // occurrences.
        if (end == std::string_view::npos)
            return {};
        // For `encoding = "utf-8"` the view spans utf-8 between the quotes; it points into the
        // caller's text and is valid only as long as that text is.
        return declaration.substr(i + 1, end - i - 1);
    }
    return {};
}

}  // namespace velto
