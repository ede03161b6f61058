/*
 * Tests string helpers that parse numbers, format printf-style patterns, group digits, convert
 * between UTF-8 and wide text, change case and trim. In the cases here a parser returns false on
 * any stray character and leaves 0 in its output. Formatting and parsing use '.' as the decimal
 * point whatever the process locale is. Wide formatting follows the Windows meaning of %s, %S, %c
 * and %C.
 */
#include "kit/util/string_util.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

TEST(StringUtil, NumberParsing)
{
    struct Case {
        const char* text;
        bool ok;
        int value;
    } cases[] = {
        {"-12", true, -12},       {"0x1f", true, 31}, {"0X1F", true, 31},       {"42", true, 42},  {"0", true, 0},
        {"1x2", false, 0},        {"", false, 0},     {"-0x1", false, 0},       {"12a", false, 0}, {" 1", false, 0},
        {"-", false, 0},          {"0x", false, 0},   {"4294967295", true, -1},  // 32-bit wrap-around
        {"0xFFFFFFFF", true, -1},
    };
    // The narrow and wide parsers run on each case. Hex needs a 0x or 0X prefix and takes no sign.
    // 4294967295 and 0xFFFFFFFF both read as -1.
    for (const Case& c : cases) {
        int v = 99, w = 99;
        EXPECT_EQ(Kit::StringToInt(c.text, &v), c.ok) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
        std::string s = c.text;
        EXPECT_EQ(Kit::WideStringToInt(std::wstring(s.begin(), s.end()), &w), c.ok) << c.text;
        EXPECT_EQ(w, c.value) << c.text;
    }
}

TEST(StringUtil, DoublesAndHexAndLists)
{
    struct Case {
        const wchar_t* text;
        bool ok;
        double value;
    } cases[] = {
        {L"-2.25", true, -2.25}, {L"3", true, 3},      {L"0.5", true, 0.5}, {L"1e3", false, 0},
        {L"", false, 0},         {L"1.2.3", false, 0}, {L"1,5", false, 0},  {L".5", true, 0.5},
    };
    // Only digits with at most one '.' are accepted, with no exponent and no comma. The leading
    // digit may be left out, as in '.5'.
    for (const Case& c : cases) {
        double v = 99;
        EXPECT_EQ(Kit::WideStringToDouble(c.text, &v), c.ok);
        EXPECT_DOUBLE_EQ(v, c.value);
    }

    std::uint32_t u = 5;
    // HexStringToUInt takes digits in either case and no prefix. An empty string succeeds and
    // gives 0.
    EXPECT_TRUE(Kit::HexStringToUInt("DeadBeef", &u));
    EXPECT_EQ(u, 0xDEADBEEFu);
    EXPECT_TRUE(Kit::HexStringToUInt("", &u));
    EXPECT_EQ(u, 0u);
    EXPECT_FALSE(Kit::HexStringToUInt("0x1", &u));
    EXPECT_EQ(u, 0u);

    std::vector<int> list{7};
    // Items are split on commas and the spaces around them are ignored. '3x' keeps its leading 3,
    // and the old contents of the list are replaced.
    Kit::WideStringToIntList(L"1, -2,3x ,  44", &list);
    EXPECT_EQ(list, (std::vector<int>{1, -2, 3, 44}));
    Kit::WideStringToIntList(L"", &list);
    // An empty string still yields one 0.
    EXPECT_EQ(list, (std::vector<int>{0}));
}

TEST(StringUtil, NumbersIgnoreTheProcessLocale)
{
    // A locale with a decimal comma, when the system has one.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because a later setlocale call may overwrite the buffer that old points
    // to.
    std::string saved = old ? old : "C";
    // setlocale returns null for a locale that is not installed, so comma tells whether either
    // decimal-comma locale took effect.
    bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    EXPECT_EQ(Kit::StringPrintf("%.2f", 1.5), "1.50");
    EXPECT_EQ(Kit::WStringPrintf(L"%.1f", 2.25), L"2.2");
    double v = 0;
    EXPECT_TRUE(Kit::WideStringToDouble(L"1.5", &v));
    EXPECT_DOUBLE_EQ(v, 1.5);
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!comma)
        GTEST_LOG_(INFO) << "no decimal-comma locale installed; checked in the C locale only";
}

TEST(StringUtil, GroupThousands)
{
    struct Case {
        int value;
        const wchar_t* text;
    } cases[] = {
        {0, L"0"},
        {999, L"999"},
        {1000, L"1,000"},
        {1234567, L"1,234,567"},
        {100000, L"100,000"},
        {2147483647, L"2,147,483,647"},
        {-5, L""},
    };
    // Commas go every three digits from the right. A negative value gives an empty string.
    for (const Case& c : cases)
        EXPECT_EQ(Kit::GroupThousands(c.value), c.text) << c.value;
}

TEST(StringUtil, PrintfGrowsItsBuffer)
{
    EXPECT_EQ(Kit::StringPrintf("%d-%s", 7, "x"), "7-x");
    std::string s160(160, 'a'), s500(500, 'b');
    // Results of 160 and 501 characters must come out whole rather than truncated.
    EXPECT_EQ(Kit::StringPrintf("%s", s160.c_str()), s160);
    EXPECT_EQ(Kit::StringPrintf("%s!", s500.c_str()), s500 + "!");
    std::wstring w500(500, L'w');
    EXPECT_EQ(Kit::WStringPrintf(L"%s", w500.c_str()), w500);
}

TEST(StringUtil, WideFormatsTakeTheWindowsMeaning)
{
    // In the wide formatter %s and %c take wide arguments and %S and %C take narrow ones. %hs
    // forces narrow and %ls forces wide.
    EXPECT_EQ(Kit::WStringPrintf(L"%s|%S|%hs|%ls|%c|%C|%5d|%%", L"wide", "narrow", "h", L"l", L'W', 'n', 42),
              L"wide|narrow|h|l|W|n|   42|%");
    // %I64d reads a 64-bit argument, so 1 << 40 prints as 1099511627776. %-4s pads 'ab' on the
    // right to four characters.
    EXPECT_EQ(Kit::WStringPrintf(L"%I64d %-4s|", 1LL << 40, L"ab"), L"1099511627776 ab  |");
}

TEST(StringUtil, ConversionCaseAndTrim)
{
    EXPECT_EQ(Kit::StringToWString("abc"), L"abc");
    // Two-, three- and four-byte UTF-8 sequences become é, the euro sign and a code point above
    // 0xFFFF.
    EXPECT_EQ(Kit::StringToWString("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8C\xB8"), L"caf\u00E9 \u20AC \U0001F338");
    // Bytes that form no UTF-8 sequence keep their value.
    EXPECT_EQ(Kit::StringToWString("\xE9t\xC3"), std::wstring(L"\u00E9t\u00C3"));
    EXPECT_EQ(Kit::WStringToString(L"caf\u00E9 \U0001F338"), "caf\xC3\xA9 \xF0\x9F\x8C\xB8");
    // A lone surrogate has no UTF-8 form, and the whole result comes back empty.
    EXPECT_EQ(Kit::WStringToString(std::wstring(1, static_cast<wchar_t>(0xD800))), "");
    EXPECT_EQ(Kit::StringToUpper(L"abC1"), L"ABC1");
    // Case changes touch only ASCII letters, so the UTF-8 bytes of 'É' stay as they are.
    EXPECT_EQ(Kit::StringToLower("AbC\xC3\x89"), "abc\xC3\x89");
    EXPECT_EQ(Kit::Trim(" \t a b \r\n"), "a b");
    EXPECT_EQ(Kit::Trim(" \t "), "");
    // Known HRESULT codes map to their names, and any other code maps to 'Unknown'.
    EXPECT_EQ(Kit::GetDXErrorString(static_cast<HRESULT>(0x88760868u)), "D3DERR_DEVICELOST");
    EXPECT_EQ(Kit::GetDXErrorString(static_cast<HRESULT>(0x8876086Cu)), "D3DERR_INVALIDCALL");
    EXPECT_EQ(Kit::GetDXErrorString(static_cast<HRESULT>(0x12345)), "Unknown");
}

}  // namespace
