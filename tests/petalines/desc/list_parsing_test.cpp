// The levels document's list attributes: numbers with one separator character between them and
// names separated by semicolons.
#include "petalines/desc/list_parsing.h"

#include <gtest/gtest.h>

namespace {

using velto::petalines::parse_int_list;
using velto::petalines::split_list;

TEST(ParseIntList, OneSeparatorCharacterBetweenNumbers)
{
    struct Case {
        const char* text;
        std::vector<std::int32_t> numbers;
    };
    const Case cases[] = {
        {"1,2,3", {1, 2, 3}}, {" 1 , -2 ,3 ", {1, -2, 3}},
        {"4;5x6", {4, 5, 6}},  // any character separates
        {"1 2 3", {1, 3}},     // blanks alone: the 2 is taken as the separator
        {"10 20", {10, 0}},    // "2" separates, "0" is read
        {"5,7,x,9", {5, 7}},   // stops at a number that cannot be read
        {"5,,6", {5}},         // the second "," is no number
        {"8,", {8}},          {"", {}},
        {"abc", {}},          {"99999999999,1", {}},  // a number out of range cannot be read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::int32_t> numbers{42};
        parse_int_list(c.text, numbers);
        EXPECT_EQ(numbers, c.numbers);
    }
}

TEST(SplitList, SemicolonsSeparateTrimmedPieces)
{
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"forest; lake", {"forest", "lake"}},
        {"  forest  ;\t lake  ", {"forest", "lake"}},
        {"cut;", {"cut"}},  // no empty last piece
        {"cut; \t", {"cut"}},
        {"a;;b", {"a", "", "b"}},
        {"a; ;b", {"a", "", "b"}},
        {"single", {"single"}},
        {"   ", {""}},
        {"", {}},
        {";", {""}},
        {"grün; blüte", {"grün", "blüte"}},  // UTF-8 bytes pass untouched
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> pieces{"left over"};
        split_list(c.text, pieces);
        EXPECT_EQ(pieces, c.pieces);
    }
}

}  // namespace
