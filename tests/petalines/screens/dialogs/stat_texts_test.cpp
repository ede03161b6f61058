// The numbers and play times of the statistics tables.
#include "petalines/screens/dialogs/stat_texts.h"

#include <gtest/gtest.h>

#include <limits>

using namespace velto::petalines;

namespace {

// Minutes and seconds always take two digits. The hours field appears from 3600 s on; it is padded
// to two digits and grows past them, so 360000 s reads "100:00:00". Fractions are cut off: 59.9 s
// stays "00:59" and 3599.9 s stays "59:59".
TEST(StatTexts, PlayTimeShowsHoursOnlyFromOneHourAndPadsEveryField)
{
    struct Case {
        float seconds;
        const wchar_t* text;
    };
    const Case cases[] = {
        {0.0f, L"00:00"},       {0.5f, L"00:00"},       {9.99f, L"00:09"},       {59.9f, L"00:59"},
        {60.0f, L"01:00"},      {599.0f, L"09:59"},     {600.0f, L"10:00"},      {3599.9f, L"59:59"},
        {3600.0f, L"01:00:00"}, {3725.0f, L"01:02:05"}, {36000.0f, L"10:00:00"}, {360000.0f, L"100:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(format_play_time(c.seconds), c.text) << c.seconds;
}

// NaN and infinity both give the zero time. A huge finite value must still give some text.
TEST(StatTexts, PlayTimeOfADamagedValueStaysAText)
{
    EXPECT_EQ(format_play_time(std::numeric_limits<float>::quiet_NaN()), L"00:00");
    EXPECT_EQ(format_play_time(std::numeric_limits<float>::infinity()), L"00:00");
    EXPECT_FALSE(format_play_time(3e38f).empty());
}

TEST(StatTexts, NumbersArePlainDecimals)
{
    EXPECT_EQ(format_number(0), L"0");
    EXPECT_EQ(format_number(1234567), L"1234567");
    EXPECT_EQ(format_number(-35), L"-35");
    // The most negative 32-bit value, whose negation overflows, still prints in full.
    EXPECT_EQ(format_number(std::numeric_limits<std::int32_t>::min()), L"-2147483648");
}

}  // namespace
