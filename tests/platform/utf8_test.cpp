/*
 * Checks that append_utf8 writes one to four bytes per code point and, for surrogates and values
 * past U+10FFFF, writes nothing and returns false, and that read_utf8 decodes the first sequence
 * and reports its length. Broken input is reported as invalid, with a length that covers the bytes
 * up to where the sequence breaks.
 */
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(Utf8, EncodesEachLengthAndRefusesWhatHasNoForm)
{
    struct Case {
        char32_t character;
        std::string bytes;  // empty: no UTF-8 form
    };
    // The cases sit on each length boundary: 0x7FF is the last two-byte value and 0x800 the first
    // three-byte one.
    const Case cases[] = {
        {U'A', "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0xD800, ""},
        {0xDFFF, ""},
        {0x110000, ""},
    };
    for (const Case& c : cases) {
        // Starting from "x" checks that appending keeps what is already there and adds nothing on
        // a refusal.
        std::string out = "x";
        EXPECT_EQ(platform::append_utf8(out, c.character), !c.bytes.empty())
            << std::hex << static_cast<std::uint32_t>(c.character);
        EXPECT_EQ(out, "x" + c.bytes) << std::hex << static_cast<std::uint32_t>(c.character);
        if (c.bytes.empty())
            continue;
        // The "tail" makes read_utf8 stop at the end of the sequence rather than at the end of the
        // string.
        const platform::Utf8Read back = platform::read_utf8(c.bytes + "tail");
        EXPECT_TRUE(back.valid);
        EXPECT_EQ(back.character, c.character);
        EXPECT_EQ(back.length, c.bytes.size());
    }
}

TEST(Utf8, BrokenSequencesTakeTheBytesUpToTheBreak)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t length;
    };
    // A lead byte that can only begin an overlong or out-of-range form is rejected alone (length
    // 1). A sequence that is cut off or interrupted takes the bytes before the break (2). A
    // complete sequence that decodes to an overlong form, a surrogate or a value past U+10FFFF
    // takes all of its bytes.
    const Case cases[] = {
        {"stray continuation byte", "\x80z", 1},
        {"C0 lead (overlong only)", "\xC0\x80", 1},
        {"F5 lead (past U+10FFFF only)", "\xF5\x80\x80\x80", 1},
        {"lead cut off by the end", "\xE2\x82", 2},
        {"lead followed by a plain byte", "\xE2\x82z", 2},
        {"overlong three-byte form", "\xE0\x80\x80", 3},
        {"surrogate", "\xED\xA0\x80", 3},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 4},
    };
    for (const Case& c : cases) {
        const platform::Utf8Read read = platform::read_utf8(c.bytes);
        EXPECT_FALSE(read.valid) << c.name;
        EXPECT_EQ(read.length, c.length) << c.name;
    }
}

}  // namespace
