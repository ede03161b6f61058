/*
 * Checks how a context passes text to its font: plain strings, caret colour escapes, justification
 * and character ranges, and word wrapping with line heights, clip bands and character limits. A
 * RecordingFont, 10 pixels per character with fixed metrics, records every DrawString call. The
 * fixture installs it on a context over a 400 x 300 recording target. Every expected position,
 * width and height follows from those fixed numbers.
 */
#include "kit/graphics/graphics.h"
#include "kit/graphics/recording_image.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// Every character 10 pixels wide; records each string it is asked to draw.
class RecordingFont : public Kit::Font {
public:
    // From these metrics, the first wrapped line sits at ascent minus padding, 8 - 2 = 6. One line
    // is 6 + (12 - 8) = 10 high, and the line spacing is 12 + 3 = 15.
    RecordingFont()
    {
        mAscent = 8;
        mAscentPadding = 2;
        mHeight = 12;
        mLineSpacingOffset = 3;
    }
    int StringWidth(const std::wstring& text) override { return 10 * static_cast<int>(text.size()); }
    void DrawString(Kit::Graphics*, int x, int y, const std::wstring& text, const Kit::Color& color,
                    const Kit::Rect&) override
    {
        draws.push_back({x, y, text, color});
    }
    // The copy takes the recorded draws along with the metrics.
    Font* Duplicate() override { return new RecordingFont(*this); }

    struct Draw {
        int x, y;
        std::wstring text;
        Kit::Color color = Kit::Color();
        // Draws compare by position, text and colour. The word-wrap test resets the colour to the
        // default before comparing, so only position and text count there.
        bool operator==(const Draw& o) const { return x == o.x && y == o.y && text == o.text && color == o.color; }
    };
    std::vector<Draw> draws;
};

class GraphicsTextTest : public ::testing::Test {
protected:
    GraphicsTextTest() : target(400, 300), g(&target)
    {
        font = boost::make_shared<RecordingFont>();
        g.SetFont(font);
    }
    // The texts drawn, joined by "|", empty segments left out.
    std::wstring Texts()
    {
        // Empty texts are skipped because escapes and line ends can leave empty DrawString calls.
        std::wstring out;
        for (const auto& d : font->draws)
            if (!d.text.empty())
                out += (out.empty() ? L"" : L"|") + d.text;
        return out;
    }
    kit_test::RecordingImage target;
    Kit::Graphics g;
    boost::shared_ptr<RecordingFont> font;
};

const Kit::Color kGrey(50, 60, 70, 200);
const Kit::Color kRed(255, 0, 0, 200);

TEST_F(GraphicsTextTest, DrawStringHandsTheStringToTheFont)
{
    g.SetColor(kGrey);
    g.DrawString(L"hi", 3, 4);
    ASSERT_EQ(font->draws.size(), 1u);
    EXPECT_EQ(font->draws[0], (RecordingFont::Draw{3, 4, L"hi", kGrey}));
    g.SetFont(Kit::FontPtr());
    g.DrawString(L"hi", 3, 4);  // no font: nothing
    EXPECT_EQ(font->draws.size(), 1u);
}

TEST_F(GraphicsTextTest, ColourEscapesChangeTheColourForTheRest)
{
    g.SetColor(kGrey);
    // "ab" is 20 wide, so "cd" starts at 5 + 20 = 25 in red, and the total width is 40.
    EXPECT_EQ(g.WriteString(L"ab^FF0000^cd", 5, 7), 40);
    EXPECT_EQ(font->draws, (std::vector<RecordingFont::Draw>{{5, 7, L"ab", kGrey}, {25, 7, L"cd", kRed}}));
    EXPECT_EQ(g.GetColor(), kRed);  // not restored

    struct Case {
        const wchar_t* text;
        bool escapes;
        int width;
        const wchar_t* drawn;
        Kit::Color last;
    } cases[] = {
        {L"a^^b", true, 30, L"a^b", kGrey},
        {L"a^^b", false, 40, L"a^^b", kGrey},
        {L"x^FF00", true, 10, L"x", kGrey},                               // a cut-off escape ends the output
        {L"a^00ff7f?b", true, 20, L"a|b", Kit::Color(0, 255, 127, 200)},  // lower case, any eighth character
        {L"a^zz0g00!b", true, 20, L"a|b", Kit::Color(0, 0, 0, 200)},      // other characters count as 0
        {L"a^other!!b", true, 20, L"a|b", Kit::Color(0, 0, 0, 200)},
        {L"^112233^a^oldclr^b", true, 20, L"a|b", kGrey},
    };
    for (const Case& c : cases) {
        font->draws.clear();
        g.SetColor(kGrey);
        g.mWriteColoredString = c.escapes;
        EXPECT_EQ(g.WriteString(c.text, 0, 0), c.width) << c.text;
        EXPECT_EQ(Texts(), c.drawn) << c.text;
        EXPECT_EQ(g.GetColor(), c.last) << c.text;
    }
}

// The kept colour is clamped per component: 300 becomes 255 and -5 becomes 0.
TEST_F(GraphicsTextTest, TheOldColourIsPackedWithinRange)
{
    // Components outside 0..255 do not spill into their neighbours when the colour is kept.
    g.SetColor(Kit::Color(300, -5, 20, 255));
    g.WriteString(L"^000000^a^oldclr^b", 0, 0);
    EXPECT_EQ(font->draws.back().color, Kit::Color(255, 0, 20, 255));
}

TEST_F(GraphicsTextTest, JustificationRangesAndMeasuring)
{
    // In a 100-wide box at x = 10, the 40-wide text goes to 10 + 100 - 40 = 70 when
    // right-justified, 10 + 60 / 2 = 40 when centred, and 10 when left-justified. The two extra
    // arguments give a start and a length: (2, 3) gives "cde" and (4, 99) gives "ef".
    g.WriteString(L"abcd", 10, 0, 100, 1);
    g.WriteString(L"abcd", 10, 0, 100, 0);
    g.WriteString(L"abcd", 10, 0, 100, -1);
    g.WriteString(L"abcdef", 10, 0, 100, -1, true, 2, 3);
    g.WriteString(L"abcdef", 10, 0, 100, -1, true, 4, 99);
    // The largest length also means "to the end".
    EXPECT_EQ(g.WriteString(L"abcdef", 10, 0, 100, -1, true, 3, INT_MAX), 30);
    std::vector<int> xs;
    for (const auto& d : font->draws)
        xs.push_back(d.x);
    EXPECT_EQ(xs, (std::vector<int>{70, 40, 10, 10, 10, 10}));
    EXPECT_EQ(Texts(), L"abcd|abcd|abcd|cde|ef|def");
    font->draws.clear();
    g.SetColor(kGrey);
    // With drawing off, the call only measures. It still returns 40, records nothing, and applies
    // no escape.
    EXPECT_EQ(g.WriteString(L"ab^FF0000^cd", 0, 0, 100, 0, false), 40);
    EXPECT_TRUE(font->draws.empty());
    EXPECT_EQ(g.GetColor(), kGrey);  // measuring leaves the colour alone
}

TEST_F(GraphicsTextTest, WordWrapBreaksLinesAndMeasuresTheHeight)
{
    // One line: ascent - padding + descent; each further line adds the spacing (15).
    struct Case {
        const wchar_t* text;
        int width;
        std::vector<RecordingFont::Draw> lines;  // x, y, text
        int height, widest, last;
    } cases[] = {
        // A line that ends at a break counts the width up to the character that overflowed.
        {L"aaa bbb", 50, {{0, 6, L"aaa"}, {0, 21, L"bbb"}}, 25, 60, 30},
        {L"aaa   bbb", 50, {{0, 6, L"aaa  "}, {0, 21, L"bbb"}}, 25, 60, 30},
        {L"abcdefg", 30, {{0, 6, L"abc"}, {0, 21, L"def"}, {0, 36, L"g"}}, 40, 30, 10},
        {L"abc", 5, {{0, 6, L"a"}, {0, 21, L"b"}, {0, 36, L"c"}}, 40, 10, 10},
        {L"line\n", 100, {{0, 6, L"line"}}, 25, 111, 0},
        {L"one\ntwo", 100, {{0, 6, L"one"}, {0, 21, L"two"}}, 25, 111, 30},
        {L"a^FF0000^b c", 20, {{0, 6, L"a"}, {10, 6, L"b"}, {0, 21, L"c"}}, 25, 30, 10},
        {L"short", 100, {{0, 6, L"short"}}, 10, 50, 50},
    };
    for (const Case& c : cases) {
        font->draws.clear();
        // widest starts at -1 and is expected to come back as the largest line width. last is
        // expected to come back as the width of the final line.
        int widest = -1, last = 0;
        EXPECT_EQ(g.WriteWordWrapped(Kit::Rect(0, 0, c.width, 0), c.text, -1, -1, &widest, -1, &last), c.height)
            << c.text;
        std::vector<RecordingFont::Draw> lines;
        for (auto d : font->draws) {
            if (d.text.empty())
                continue;
            d.color = Kit::Color();
            lines.push_back(d);
        }
        EXPECT_EQ(lines, c.lines) << c.text;
        EXPECT_EQ(widest, c.widest) << c.text;
        EXPECT_EQ(last, c.last) << c.text;
        // Measuring the height alone must agree with the height the drawing call returns.
        EXPECT_EQ(g.GetWordWrappedHeight(c.width, c.text), c.height) << c.text;
    }
}

TEST_F(GraphicsTextTest, WordWrapIndentsTheFirstLineAndRestoresTheColour)
{
    g.SetColor(kGrey);
    int last = 20;  // the text continues a line that already holds 20 pixels
    // The third argument sets the line spacing to 10, so the second line sits at 106 + 10 = 116.
    // The incoming last value of 20 moves the first line to 5 + 20 = 25.
    EXPECT_EQ(g.WriteWordWrapped(Kit::Rect(5, 100, 60, 0), L"ab^FF0000^cd ef", 10, -1, nullptr, -1, &last), 20);
    EXPECT_EQ(font->draws, (std::vector<RecordingFont::Draw>{
                               {25, 106, L"ab", kGrey}, {45, 106, L"cd", kRed}, {5, 116, L"ef", kRed}}));
    EXPECT_EQ(last, 20);
    EXPECT_EQ(g.GetColor(), kGrey);
}

TEST_F(GraphicsTextTest, WordWrapWritesLinesEndingAtABreakOnlyInsideTheClipBand)
{
    g.ClipRect(0, 30, 400, 20);
    // The lines fall on rows 6, 21, 36, 51 and 66. Rows 36 and 51 lie in the band 30..64, so "cc"
    // and "dd" are written, and "ee" goes out as the last line.
    g.WriteWordWrapped(Kit::Rect(0, 0, 30, 0), L"aa bb cc dd ee", 15);
    // Rows 6, 21, 36, 51, 66: the band is 30 <= row < 30 + 20 + 15; the last line always goes.
    EXPECT_EQ(Texts(), L"cc|dd|ee");
}

TEST_F(GraphicsTextTest, MaximumCharactersCutsTheText)
{
    // The sixth argument limits the output to 5 characters even though the whole text fits on one
    // 100-pixel line.
    g.WriteWordWrapped(Kit::Rect(0, 0, 100, 0), L"abcdefgh", -1, -1, nullptr, 5);
    EXPECT_EQ(Texts(), L"abcde");
}

}  // namespace
