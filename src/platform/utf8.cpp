/*
 * Encodes one code point as UTF-8 and decodes the code point that starts a text. Surrogates and
 * values past U+10FFFF are refused both ways, and overlong forms are refused on reading.
 */
#include "platform/utf8.h"

namespace platform {

bool append_utf8(std::string& out, char32_t c)
{
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return false;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // Two bytes carry 11 bits. For U+00E9 this gives 0xC0|(0xE9>>6)=0xC3, then
        // 0x80|(0xE9&0x3F)=0xA9.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return true;
}

Utf8Read read_utf8(std::string_view text)
{
    if (text.empty())
        return {};
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80)
        return {lead, 1, true};
    // C0, C1 and F5 to FF start no sequence: they could only give overlong forms or values past U+10FFFF.
    const std::size_t extra = lead >= 0xC2 && lead <= 0xDF   ? 1
                              : lead >= 0xE0 && lead <= 0xEF ? 2
                              : lead >= 0xF0 && lead <= 0xF4 ? 3
                                                             : 0;
    if (extra == 0)
        return {lead, 1, false};
    // The lead byte keeps 5, 4 or 3 payload bits for one, two or three continuation bytes, through
    // the masks 0x1F, 0x0F and 0x07.
    char32_t c = lead & (0x3F >> extra);
    std::size_t length = 1;
    for (; length <= extra; ++length) {
        // When the text ends or a byte is not 10xxxxxx, length counts the lead plus the
        // continuation bytes already read. So "\xC3A" takes one byte and decoding resumes at 'A'.
        if (length >= text.size())
            return {0, length, false};
        const auto next = static_cast<unsigned char>(text[length]);
        if ((next & 0xC0) != 0x80)
            return {0, length, false};
        c = (c << 6) | (next & 0x3F);
    }
    // This is the smallest value each length may carry. E0 80 80 decodes to 0, which is below
    // 0x800, so it is overlong and invalid with length 3.
    const char32_t least = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
    const bool valid = c >= least && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
    return {valid ? c : 0, length, valid};
}

}  // namespace platform
