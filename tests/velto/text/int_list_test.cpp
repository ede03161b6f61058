// Integer lists with one separator character between the numbers.
#include "velto/text/int_list.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* text;
    std::size_t limit;
    std::vector<int> expected;
};

TEST(IntList, ReadsOneSeparatorCharacterAfterEachNumber)
{
    const std::size_t all = static_cast<std::size_t>(-1);
    // After each number, spaces are skipped and one character is taken as the separator, whatever
    // it is: in "10 20" the '2' is consumed, leaving 0.
    const Case cases[] = {
        {"10; 20", all, {10, 20}},
        {"10;20", all, {10, 20}},
        {"10,20", all, {10, 20}},
        {"10 ; 20", all, {10, 20}},
        {"10, 20", all, {10, 20}},
        {"10 20", all, {10, 0}},
        {"-3;+4", all, {-3, 4}},
        {"  7", all, {7}},
        {"", all, {}},
        {"abc", all, {}},
        {"1;x;3", all, {1}},
        {"1;2;3;4;5;6", 3, {1, 2, 3}},
        {"99999999999;1", all, {}},
        {"255; 0; 0; 128", 5, {255, 0, 0, 128}},
    };
    for (const Case& c : cases) {
        // The 42 must be gone from every result, so parsing replaces the list; an overflowing
        // number empties it entirely.
        std::vector<int> values{42};
        velto::parse_int_list(values, c.text, c.limit);
        EXPECT_EQ(values, c.expected) << '"' << c.text << '"';
    }
}

}  // namespace
