// The text spot: escapes, the layout of lines, alignment, the full-colour and fading characters,
// and fitting the spot to its text. The test font makes every character 10 pixels wide ('i' 4).
#include "velto/kit/gui/spots/text_spot.h"

#include "velto/kit/gui/widget_test_support.h"

#include <gtest/gtest.h>

using namespace velto::kit;
using gui_test::TestFont;
using velto::math::Dimensions2;
using velto::math::Point2;

namespace {

struct LaidOut {
    std::wstring text;
    int x, gap;
    bool operator==(const LaidOut&) const = default;
};

std::ostream& operator<<(std::ostream& out, const LaidOut& line)
{
    return out << "\"" << std::string(line.text.begin(), line.text.end()) << "\" " << line.x << "," << line.gap;
}

std::vector<LaidOut> lines_of(TextSpot& spot)
{
    std::vector<LaidOut> lines;
    for (int i = 0; i < spot.get_line_count(); ++i) {
        const Point2<int> offset = spot.get_line_offset(i);
        lines.push_back({spot.get_line(i), offset.x, offset.y});
    }
    return lines;
}

class TextSpotTest : public ::testing::Test {
protected:
    TextSpotTest()
    {
        spot.set_font(font);
        spot.set_rect(0, 0, 100, 200);
    }

    std::vector<TestFont::Call> draw()
    {
        font->calls.clear();
        Kit::MemoryImage target;
        target.Create(200, 200);
        Kit::Graphics g(&target);
        spot.draw(&g);
        return font->calls;
    }

    boost::shared_ptr<TestFont> font = boost::make_shared<TestFont>();
    TextSpot spot;
};

TEST_F(TextSpotTest, EscapesBecomeCharactersAndTheVisibleCountCountsTheGivenText)
{
    int changes = 0;
    spot.set_on_text_changed([&] { ++changes; });
    const std::wstring given = L"a\\nb &quot;c&quot;\\td";
    spot.set_text(given);
    EXPECT_EQ(spot.get_text(), L"a\nb \"c\" d");
    EXPECT_EQ(spot.get_visible_count(), static_cast<int>(given.size()));
    EXPECT_EQ(changes, 1);

    // The same text again keeps a changed visible count and calls nobody.
    spot.set_text(L"plain");
    spot.set_visible_count(2);
    spot.set_text(L"plain");
    EXPECT_EQ(spot.get_visible_count(), 2);
    EXPECT_EQ(changes, 2);
}

// A plain text (one naming a file) is shown as it stands: the characters the stored texts escape
// with stay, its own line feeds still break lines, and its visible count is its length.
TEST_F(TextSpotTest, APlainTextKeepsTheEscapesOfTheStoredTexts)
{
    int changes = 0;
    spot.set_on_text_changed([&] { ++changes; });
    spot.set_rect(0, 0, 1000, 200);
    const std::wstring given = L"a\\nb &quot;c&quot;\\td\\\nnext";
    spot.set_plain_text(given);
    EXPECT_EQ(spot.get_text(), given);
    EXPECT_EQ(spot.get_visible_count(), static_cast<int>(given.size()));
    EXPECT_EQ(lines_of(spot), (std::vector<LaidOut>{{L"a\\nb &quot;c&quot;\\td\\", 0, 0}, {L"next", 0, 0}}));
    EXPECT_EQ(changes, 1);
    spot.set_visible_count(2);
    spot.set_plain_text(given);
    EXPECT_EQ(spot.get_visible_count(), 2);
    EXPECT_EQ(changes, 1);
}

TEST_F(TextSpotTest, LayoutTable)
{
    struct Case {
        const wchar_t* text;
        int width;
        bool break_long_words;
        std::vector<LaidOut> lines;
    };
    const Case cases[] = {
        // Breaks at the last space; the space belongs to neither line.
        {L"aaa bbb ccc", 75, true, {{L"aaa bbb", 0, 0}, {L"ccc", 0, 0}}},
        {L"aaa bbb ccc", 35, true, {{L"aaa", 0, 0}, {L"bbb", 0, 0}, {L"ccc", 0, 0}}},
        // A trailing space that still fits stays.
        {L"ab ", 100, true, {{L"ab ", 0, 0}}},
        // A long word is cut between characters, or grows beyond the width until a space.
        {L"abcdefgh", 35, true, {{L"abc", 0, 0}, {L"def", 0, 0}, {L"gh", 0, 0}}},
        {L"abcdefgh xy", 35, false, {{L"abcdefgh", 0, 0}, {L"xy", 0, 0}}},
        {L"abcdefgh", 35, false, {{L"abcdefgh", 0, 0}}},
        // Narrower than one character: an empty first line, then one character per line.
        {L"abc", 5, true, {{L"", 0, 0}, {L"a", 0, 0}, {L"b", 0, 0}, {L"c", 0, 0}}},
        // A closing line feed makes no empty line; line feeds in a row make empty lines.
        {L"abc\n", 100, true, {{L"abc", 0, 0}}},
        {L"\n\nz", 100, true, {{L"", 0, 0}, {L"", 0, 0}, {L"z", 0, 0}}},
        {L"ab\ncd", 100, true, {{L"ab", 0, 0}, {L"cd", 0, 0}}},
    };
    for (const Case& c : cases) {
        spot.set_rect(0, 0, c.width, 200);
        spot.set_break_long_words(c.break_long_words);
        spot.set_text(c.text);
        spot.set_font(font);  // lays out again with the new setting
        EXPECT_EQ(lines_of(spot), c.lines) << std::string(c.text, c.text + wcslen(c.text)) << " in " << c.width;
    }
}

TEST_F(TextSpotTest, ParagraphsStartIndentedBelowTheGapAndWrappedLinesDoNot)
{
    spot.set_paragraph_indent(20, 7);
    spot.set_rect(0, 0, 70, 200);
    spot.set_text(L"ab cd ef\n\nx");
    EXPECT_EQ(lines_of(spot), (std::vector<LaidOut>{{L"ab cd", 20, 0}, {L"ef", 0, 0}, {L"", 20, 7}, {L"x", 20, 7}}));
    // Height: four lines of 20 + 2 spacing, less one spacing, plus two gaps; the widest line is
    // the first with its indent.
    EXPECT_EQ(spot.get_text_block_size(), (Dimensions2<int>{70, 4 * 22 - 2 + 14}));
}

TEST_F(TextSpotTest, FitToTextTakesTheBlocksSizeAndLaysOutAgain)
{
    spot.set_text(L"abcd\nab");
    spot.fit_to_text();
    EXPECT_EQ(spot.get_dimensions(), (Dimensions2<int>{40, 42}));
    EXPECT_EQ(lines_of(spot), (std::vector<LaidOut>{{L"abcd", 0, 0}, {L"ab", 0, 0}}));
}

TEST_F(TextSpotTest, VisibleCharactersInFullColourThenFadingOnesWithTheWholeStringsKerning)
{
    spot.set_color(Kit::Color(10, 20, 30, 200));
    spot.set_text(L"AVAVA");
    spot.set_visible_count(3);
    spot.set_fade(2, 0.5f);
    const auto calls = draw();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].text, L"AVA");
    EXPECT_EQ(calls[0].x, 0);
    EXPECT_EQ(calls[0].y, 15);
    EXPECT_EQ(calls[0].color, Kit::Color(10, 20, 30, 200));
    EXPECT_EQ(calls[1].text, L"VA");
    // "AVA" is 27 wide; the 'V' after the 'A' moves 3 closer.
    EXPECT_EQ(calls[1].x, 27 - 3);
    EXPECT_EQ(calls[1].color, Kit::Color(10, 20, 30, 100));
}

TEST_F(TextSpotTest, TheRevealRunsOverLines)
{
    spot.set_rect(0, 10, 100, 200);
    spot.set_text(L"abc\ndefg\nhij");
    spot.set_visible_count(5);
    spot.set_fade(4, 0.25f);
    const auto calls = draw();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].text, L"abc");
    EXPECT_EQ(calls[1].text, L"de");
    EXPECT_EQ(calls[1].y, 10 + 15 + 22);
    EXPECT_EQ(calls[2].text, L"fg");
    EXPECT_EQ(calls[2].x, 20);
    EXPECT_EQ(calls[3].text, L"hi");
    EXPECT_EQ(calls[3].y, 10 + 15 + 44);
    EXPECT_EQ(calls[3].color.mAlpha, 63);

    // A negative visible count draws nothing.
    spot.set_visible_count(-1);
    EXPECT_TRUE(draw().empty());
}

TEST_F(TextSpotTest, AlignmentTable)
{
    spot.set_text(L"abcd\nab");  // block 40 wide, 42 high
    struct Case {
        int line, block, vertical;
        int first_x, second_x, first_y;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, 15},   {0, 1, 0, 30, 30, 15},    {0, 2, 0, 60, 60, 15},     {1, 0, 0, 30, 40, 15},
        {2, 2, 0, 60, 80, 15}, {0, 0, 1, 0, 0, 15 + 79}, {0, 0, 2, 0, 0, 15 + 158},
    };
    for (const Case& c : cases) {
        spot.set_line_alignment(c.line);
        spot.set_block_alignment(c.block);
        spot.set_vertical_alignment(c.vertical);
        const auto calls = draw();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].x, c.first_x) << c.line << c.block << c.vertical;
        EXPECT_EQ(calls[1].x, c.second_x) << c.line << c.block << c.vertical;
        EXPECT_EQ(calls[0].y, c.first_y) << c.line << c.block << c.vertical;
    }

    // A block taller than the spot starts above the spot's top when centred.
    spot.set_rect(0, 0, 100, 20);
    spot.set_vertical_alignment(1);
    EXPECT_EQ(draw().at(0).y, 15 + (20 - 42) / 2);
}

TEST_F(TextSpotTest, WithoutFontOrTextNothingIsDrawnOrLaidOut)
{
    spot.set_text(L"abc");
    spot.set_font(Kit::FontPtr());
    EXPECT_EQ(spot.get_line_count(), 0);
    EXPECT_EQ(spot.get_text_block_size(), (Dimensions2<int>{0, 0}));
    spot.set_font(font);
    spot.hide();
    EXPECT_TRUE(draw().empty());
}

}  // namespace
