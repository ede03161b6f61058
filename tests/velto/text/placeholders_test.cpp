#include "velto/text/placeholders.h"

#include "velto/io/stream_fixtures.h"

#include <gtest/gtest.h>

namespace {

using velto::PlaceholderMap;
using velto::WPlaceholderMap;

TEST(Placeholders, ReplacementTable)
{
    struct Case {
        PlaceholderMap map;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {{}, "%a% stays", "%a% stays"},
        {{{"%gold%", "12"}}, "no key here", "no key here"},
        {{{"%gold%", "12"}}, "%gold%+%gold%=%gold%", "12+12=12"},
        // A sorts before B: B's value is put in after A was applied, so it stays.
        {{{"%a%", "x"}, {"%b%", "%a%"}}, "[%b%]", "[%a%]"},
        // B sorts after A: A's value holding B is filled in turn.
        {{{"%a%", "%b%"}, {"%b%", "y"}}, "[%a%]", "[y]"},
        // The search goes on from the text's start, so pieces joined by a replacement count.
        {{{"ab", "b"}}, "aaab", "b"},
        // A value holding its own key is put in once per occurrence.
        {{{"%n%", "<%n%>"}}, "%n% and %n%", "<%n%> and <%n%>"},
        {{{"a", "aa"}}, "aba", "aabaa"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        velto::apply_placeholders(c.map, text);
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

TEST(Placeholders, WideValuesAndNumbers)
{
    WPlaceholderMap map;
    velto::set_placeholder(map, L"%score%", std::int32_t(-1500));
    velto::set_placeholder(map, L"%max%", std::int32_t(2147483647));
    velto::set_placeholder(map, L"%name%", L"Анна");
    velto::set_placeholder(map, L"%name%", std::wstring(L"Ива"));  // replaces
    std::wstring text = L"%name%: %score% / %max%";
    velto::apply_placeholders(map, text);
    EXPECT_EQ(text, L"Ива: -1500 / 2147483647");

    PlaceholderMap narrow;
    velto::set_placeholder(narrow, "%k%", static_cast<const char*>(nullptr));
    velto::set_placeholder(narrow, "%j%", "v");
    EXPECT_EQ(narrow, (PlaceholderMap{{"%k%", ""}, {"%j%", "v"}}));
}

TEST(Placeholders, ReadStringMapReplacesTheMapAndKeepsPairsBeforeAFailure)
{
    using stream_fixtures::Bytes;
    const std::string whole = Bytes().u32(2).counted("%a%").counted("1").counted("%b%").counted("2");
    PlaceholderMap map{{"old", "gone"}};
    {
        std::stringbuf buffer(whole, std::ios_base::in | std::ios_base::binary);
        velto::io::IStream in(&buffer);
        velto::read_string_map(in, map);
        EXPECT_TRUE(in);
    }
    EXPECT_EQ(map, (PlaceholderMap{{"%a%", "1"}, {"%b%", "2"}}));

    // Cut inside the second pair's value.
    std::stringbuf cut(whole.substr(0, whole.size() - 1), std::ios_base::in | std::ios_base::binary);
    velto::io::IStream in(&cut);
    velto::read_string_map(in, map);
    EXPECT_FALSE(in);
    EXPECT_EQ(map, (PlaceholderMap{{"%a%", "1"}}));
}

}  // namespace
