/*
 * Checks the Windows-1251 conversions against the C library's iconv for every byte but 0x98, then
 * round-trips all 256 bytes through wide text and checks how characters without a byte are
 * replaced. Also checks which encoding names count as Windows-1251 and how the encoding value is
 * read from XML declaration text. Each iconv comparison opens and closes its own converter for one
 * byte.
 */
#include "velto/text/code_page_1251.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace {

// The C library's own conversion of one byte, 0 when it has none.
char32_t iconv_char(unsigned char byte)
{
    iconv_t cd = iconv_open("UTF-32LE", "CP1251");
    // iconv_open returns (iconv_t)-1 on failure, here mapped to 0 like a failed conversion.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return 0;
    char in[1] = {static_cast<char>(byte)};
    unsigned char out[4] = {};
    char* in_p = in;
    char* out_p = reinterpret_cast<char*>(out);
    std::size_t in_left = 1, out_left = 4;
    const bool ok = iconv(cd, &in_p, &in_left, &out_p, &out_left) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    // The four UTF-32LE output bytes are assembled little end first into one code point.
    return ok ? static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24) : 0;
}

TEST(CodePage1251, AgreesWithTheCLibraryForEveryAssignedByte)
{
    // A C library without CP1251 fails even for 'A', and the test is skipped rather than failed.
    if (iconv_char('A') != U'A')
        GTEST_SKIP() << "no CP1251 in this C library";
    for (int byte = 0; byte < 256; ++byte) {
        if (byte == 0x98)
            continue;  // unassigned
        const char32_t expected = iconv_char(static_cast<unsigned char>(byte));
        EXPECT_EQ(static_cast<char32_t>(velto::windows1251_to_char(static_cast<unsigned char>(byte))), expected)
            << "byte " << byte;
    }
}

TEST(CodePage1251, EveryByteRoundTripsAndOtherCharactersAreReplaced)
{
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all += static_cast<char>(byte);
    // One wide character per byte, 0x98 included, so every byte comes back unchanged.
    const std::wstring wide = velto::windows1251_to_wide(all);
    ASSERT_EQ(wide.size(), 256u);
    EXPECT_EQ(velto::wide_to_windows1251(wide), all);

    // Zhe maps to 0xC6 and the euro sign to 0x88; e-acute and the flower have no byte and each
    // becomes the default '?'.
    EXPECT_EQ(velto::wide_to_windows1251(L"\u0416\u00E9\u20AC\U0001F338x"), "\xC6?\x88?x");
    EXPECT_EQ(velto::wide_to_windows1251(L"\u00E9", '#'), "#");
    // A character with no byte gives -1 rather than a replacement.
    EXPECT_EQ(velto::char_to_windows1251(L'\u2116'), 0xB9);
    EXPECT_EQ(velto::char_to_windows1251(L'\u00C0'), -1);
}

TEST(CodePage1251, EncodingNamesAndDeclarations)
{
    // Names match case-insensitively, and cp1251 is accepted too.
    EXPECT_TRUE(velto::is_windows1251_name("windows-1251"));
    EXPECT_TRUE(velto::is_windows1251_name("WINDOWS-1251"));
    EXPECT_TRUE(velto::is_windows1251_name("cp1251"));
    EXPECT_FALSE(velto::is_windows1251_name("windows-1252"));
    EXPECT_FALSE(velto::is_windows1251_name(""));

    struct Case {
        const char* declaration;
        const char* encoding;
    } cases[] = {
        {" version=\"1.0\" encoding=\"windows-1251\"", "windows-1251"},
        {" version='1.0' encoding = 'utf-8' standalone='yes'", "utf-8"},
        {" version=\"1.0\"", ""},
        {" myencoding=\"x\" encoding=\"y\"", "y"},
        {" encoding=\"unterminated", ""},
        {" encoding", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(velto::declared_encoding(c.declaration), c.encoding) << c.declaration;
}

}  // namespace
