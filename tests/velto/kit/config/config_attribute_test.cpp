/*
 * ConfigAttribute must convert text strictly to int, unsigned and float. Malformed or out-of-range
 * text throws std::domain_error with a message naming the target type. Numbers must be written
 * back as text that reads back to the same value, and only "true" or "1" may count as true.
 * error_of turns a failed conversion into its message, so each bad input is checked against the
 * exact text.
 */
#include "velto/kit/config/config_attribute.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

using velto::kit::ConfigAttribute;

// error_of builds the attribute, casts it to T and throws the result away. It returns the
// domain_error message, or "no error" when the cast succeeds. Any other exception escapes and
// fails the test.
template <typename T>
std::string error_of(const std::string& text)
{
    try {
        static_cast<void>(static_cast<T>(ConfigAttribute(text)));
    } catch (const std::domain_error& e) {
        return e.what();
    }
    return "no error";
}

TEST(ConfigAttribute, IntConversions)
{
    const struct {
        const char* text;
        int value;
    } good[] = {{"0", 0},
                {"42", 42},
                {"-17", -17},
                {"+8", 8},
                {"007", 7},
                {"2147483647", 2147483647},
                {"-2147483648", std::numeric_limits<int>::min()}};
    for (const auto& c : good)
        EXPECT_EQ(static_cast<int>(ConfigAttribute(c.text)), c.value) << c.text;
    // Whitespace, trailing characters, decimals, hex, bare or doubled signs and "2147483648" (one
    // above the int maximum) are all rejected.
    for (const char* bad : {"", " 1", "1 ", "12a", "1.5", "0x10", "+", "-", "++1", "+-1", "2147483648", "true"})
        EXPECT_EQ(error_of<int>(bad), "Cannot convert value to Int") << bad;
}

// A minus sign on unsigned text wraps the magnitude modulo 2^32. So "-1" gives 4294967295 and
// "-4294967295" gives 1, while any magnitude above 4294967295 fails with either sign.
TEST(ConfigAttribute, UnsignedConversionsNegateModulo2To32)
{
    const struct {
        const char* text;
        unsigned value;
    } good[] = {{"0", 0u}, {"4294967295", 4294967295u}, {"-1", 4294967295u}, {"-4294967295", 1u}, {"+3", 3u},
                {"-0", 0u}};
    for (const auto& c : good)
        EXPECT_EQ(static_cast<unsigned>(ConfigAttribute(c.text)), c.value) << c.text;
    for (const char* bad : {"", "12a", "4294967296", "-4294967296", "--1", "-+1", " 5", "1e3"})
        EXPECT_EQ(error_of<unsigned>(bad), "Cannot convert value to UInt") << bad;
}

// Forms like ".5", "5." and exponents are accepted. "0.0320000015" must give the same float as
// 0.032f, which is the text written for it below.
TEST(ConfigAttribute, FloatConversions)
{
    const struct {
        const char* text;
        float value;
    } good[] = {{"0.032", 0.032f}, {"-1.5", -1.5f},  {"+2", 2.0f},      {".5", 0.5f},
                {"5.", 5.0f},      {"1e3", 1000.0f}, {"2.5E-1", 0.25f}, {"0.0320000015", 0.032f}};
    for (const auto& c : good)
        EXPECT_EQ(static_cast<float>(ConfigAttribute(c.text)), c.value) << c.text;
    EXPECT_TRUE(std::isnan(static_cast<float>(ConfigAttribute("nan"))));
    EXPECT_EQ(static_cast<float>(ConfigAttribute("-inf")), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(static_cast<float>(ConfigAttribute("Infinity")), std::numeric_limits<float>::infinity());
    // "1e40" overflows float and is rejected, although "inf" text is accepted. Hex floats and a
    // suffix like "0.5f" are rejected as well.
    for (const char* bad : {"", "1,5", "0.5f", " 1", "1 ", "abc", "--1", "1e", "0x1p3", "1e40"})
        EXPECT_EQ(error_of<float>(bad), "Cannot convert value to float") << bad;
}

TEST(ConfigAttribute, NumbersAsText)
{
    ConfigAttribute a;
    const struct {
        float value;
        const char* text;
    } floats[] = {{0.032f, "0.0320000015"},
                  {1.0f, "1"},
                  {-2.5f, "-2.5"},
                  {1e20f, "1.00000002e+20"},
                  {std::numeric_limits<float>::infinity(), "inf"},
                  {-std::numeric_limits<float>::infinity(), "-inf"},
                  {std::numeric_limits<float>::quiet_NaN(), "nan"},
                  {-std::numeric_limits<float>::quiet_NaN(), "-nan"}};
    // Floats are written with enough digits to identify them (0.032f becomes "0.0320000015").
    // Whole values drop the decimal point, and the sign of NaN is kept.
    for (const auto& c : floats) {
        a = c.value;
        EXPECT_EQ(a.text(), c.text);
    }
    a = -7;
    EXPECT_EQ(a.text(), "-7");
    a = 4294967295u;
    EXPECT_EQ(a.text(), "4294967295");
    // Every float text reads back to the same float.
    for (float f : {0.1f, 3.14159274f, -1e-30f, 123456.789f, std::numeric_limits<float>::max()}) {
        a = f;
        EXPECT_EQ(static_cast<float>(a), f) << a.text();
    }
}

// Only lowercase "true" and exactly "1" are true. Every other text, including "2", "TRUE" and the
// empty string, gives false rather than an error. from_bool writes the words, not digits.
TEST(ConfigAttribute, TruthIsExactlyTrueOrOne)
{
    for (const char* text : {"true", "1"})
        EXPECT_TRUE(ConfigAttribute(text).to_bool()) << text;
    for (const char* text : {"false", "0", "TRUE", "True", "yes", "", " true", "2"})
        EXPECT_FALSE(ConfigAttribute(text).to_bool()) << text;
    EXPECT_EQ(ConfigAttribute::from_bool(true).text(), "true");
    EXPECT_EQ(ConfigAttribute::from_bool(false).text(), "false");
}

}  // namespace
