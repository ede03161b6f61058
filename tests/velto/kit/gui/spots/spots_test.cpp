// The spot base's rectangle and hooks, and the string, string-table and image spots.
#include "velto/kit/gui/spots/basic_spot.h"
#include "velto/kit/gui/spots/image_spot.h"
#include "velto/kit/gui/spots/string_spot.h"
#include "velto/kit/gui/spots/string_table_spot.h"
#include "velto/kit/gui/widget_test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace velto::kit;
using gui_test::close_to;
using gui_test::pixel;
using gui_test::solid_image;
using gui_test::TestFont;

namespace {

// Records each hook call as a word, in order, so a test can read which hooks one call fired; take
// returns the record and empties it.
class HookSpot : public BasicSpot {
public:
    void on_position_changed() override { calls += "moved "; }
    void on_dimensions_changed() override { calls += "resized "; }
    std::string take()
    {
        std::string result = calls;
        calls.clear();
        return result;
    }
    std::string calls;
};

TEST(BasicSpot, HooksRunOnlyForWhatChanged)
{
    HookSpot spot;
    // set_rect takes left, top, right and bottom. The size is right - left by bottom - top, here
    // 30 x 40, and setting it from the start fires both hooks.
    spot.set_rect(10, 20, 40, 60);
    EXPECT_EQ(spot.take(), "moved resized ");

    struct Case {
        SpotRect rect;
        const char* hooks;
    };
    // Moving all four edges by 5 keeps the size, so only the move hook fires. Changing one far
    // edge changes only the size.
    const Case cases[] = {
        {{10, 20, 40, 60}, ""},              // nothing changed
        {{10, 20, 50, 60}, "resized "},      // only the right edge
        {{10, 20, 50, 70}, "resized "},      // only the bottom edge
        {{15, 25, 55, 75}, "moved "},        // moved, same size
        {{0, 0, 10, 10}, "moved resized "},  // both
    };
    for (const Case& c : cases) {
        spot.set_rect(c.rect.left, c.rect.top, c.rect.right, c.rect.bottom);
        EXPECT_EQ(spot.take(), c.hooks) << c.rect.left << "," << c.rect.top << "," << c.rect.right << ","
                                        << c.rect.bottom;
        EXPECT_EQ(spot.get_rect(), c.rect);
    }

    // The same position still tells the spot; the same size does not.
    spot.set_position({0, 0});
    EXPECT_EQ(spot.take(), "moved ");
    // 10 x 10 is the size the spot already has, so no hook fires.
    spot.set_dimensions({10, 10});
    EXPECT_EQ(spot.take(), "");
    spot.set_position({5, 7});
    // set_position moves the rectangle and keeps its size.
    EXPECT_EQ(spot.get_rect(), (SpotRect{5, 7, 15, 17}));
    EXPECT_EQ(spot.get_position(), (velto::math::Point2<int>{5, 7}));
    spot.set_dimensions({3, 4});
    // set_dimensions keeps the top-left corner and moves the far edges.
    EXPECT_EQ(spot.get_rect(), (SpotRect{5, 7, 8, 11}));
    EXPECT_EQ(spot.take(), "moved resized ");
}

TEST(BasicSpot, AHiddenSpotDrawsNothingButStillCalculates)
{
    class Counting : public BasicSpot {
    public:
        void on_draw(Kit::Graphics*) override { ++draws; }
        // Returns true on every step. The test shows calculate passing this result back to its
        // caller.
        bool on_calculate(float) override { return ++steps > 0; }
        int draws = 0, steps = 0;
    } spot;
    Kit::Graphics g;
    spot.hide();
    spot.draw(&g);
    // calculate still runs the hook while the spot is hidden; only draw is skipped.
    EXPECT_TRUE(spot.calculate(0.1f));
    EXPECT_EQ(spot.draws, 0);
    EXPECT_EQ(spot.steps, 1);
    spot.set_visible(true);
    spot.draw(&g);
    EXPECT_EQ(spot.draws, 1);
}

// The font paints each string as a block in its colour: the text image of "OK" in red is 20
// pixels of red between margins of 10.
TEST(StringSpot, MeasuresWithMarginsAndCutsToTheSpotsWidth)
{
    auto font = boost::make_shared<TestFont>();
    StringSpot spot;
    // Without a font or text the measured size is 0 x 0.
    EXPECT_EQ(spot.get_text_dimensions(), (velto::math::Dimensions2<int>{0, 0}));
    spot.set_font(font);
    spot.set_text(L"OK");
    // 10 margin + 20 text + 10 margin = 40 wide, and the font gives 20 high.
    EXPECT_EQ(spot.get_text_dimensions(), (velto::math::Dimensions2<int>{40, 20}));
    spot.set_color(Kit::Color(255, 0, 0));

    Kit::MemoryImage target;
    target.Create(60, 30);
    Kit::Graphics g(&target);
    spot.set_rect(5, 2, 20, 22);  // 15 wide: the margin and the first 5 pixels of the text
    spot.draw(&g);
    // Pixel 4 lies left of the spot.
    EXPECT_EQ(pixel(target, 4, 5) >> 24, 0u);
    EXPECT_EQ(pixel(target, 14, 5) >> 24, 0u);                  // the left margin
    EXPECT_PRED2(close_to, pixel(target, 15, 5), 0xFFFF0000u);  // the text begins after the margin
    EXPECT_PRED2(close_to, pixel(target, 19, 5), 0xFFFF0000u);
    EXPECT_EQ(pixel(target, 20, 5) >> 24, 0u);  // cut at the spot's right edge
    // The first draw renders the text image once through the font.
    ASSERT_EQ(font->calls.size(), 1u);

    // Same colour again: the cached image stays; a new colour renders again.
    spot.set_color(Kit::Color(255, 0, 0));
    spot.draw(&g);
    EXPECT_EQ(font->calls.size(), 1u);
    spot.set_color(Kit::Color(0, 0, 255));
    spot.draw(&g);
    EXPECT_EQ(font->calls.size(), 2u);
}

TEST(StringSpot, ACentredSpotIsCentredOnItsLeftEdge)
{
    StringSpot spot;
    spot.set_font(boost::make_shared<TestFont>());
    spot.set_text(L"OK");
    // Centring makes the rectangle's left edge the middle of the text image: 30 - 40 / 2 = 10.
    spot.set_centered();
    spot.set_rect(30, 0, 130, 20);
    Kit::MemoryImage target;
    target.Create(100, 20);
    Kit::Graphics g(&target);
    spot.draw(&g);
    // The 40-pixel image spans 10 .. 49, its text 20 .. 39.
    EXPECT_EQ(pixel(target, 19, 5) >> 24, 0u);
    // With no colour set the text draws black.
    EXPECT_PRED2(close_to, pixel(target, 20, 5), 0xFF000000u);
    EXPECT_PRED2(close_to, pixel(target, 39, 5), 0xFF000000u);
    EXPECT_EQ(pixel(target, 40, 5) >> 24, 0u);
}

TEST(StringTableSpot, ResizeKeepsExistingRowsAndTheirCells)
{
    auto first_font = boost::make_shared<TestFont>();
    auto second_font = boost::make_shared<TestFont>();
    StringTableSpot table;
    table.set_font(first_font);
    // One row of two cells.
    table.resize(1, 2);
    // Column index -1 sets the width of every existing cell to 50. Cells added later get none of
    // it.
    table.set_column_setting(-1, 50);
    // Row 0 is 30 pixels high. This moves every later row down.
    table.set_row_setting(0, 30);
    table.set_text(0, 1, L"ab");
    table.set_font(second_font);  // only later cells take it
    table.resize(2, 3);
    // Growing keeps row 0 at its two columns, and only the new row gets three.
    EXPECT_EQ(table.get_column_count(0), 2);
    EXPECT_EQ(table.get_column_count(1), 3);
    table.set_text(1, 2, L"c");

    Kit::MemoryImage target;
    target.Create(200, 100);
    Kit::Graphics g(&target);
    table.set_rect(5, 6, 200, 100);
    table.draw(&g);
    // Every cell is drawn through its own font, even an empty one: row 0's two cells went to the
    // first font, and row 1's three to the second.
    ASSERT_EQ(first_font->calls.size(), 2u);
    EXPECT_EQ(first_font->calls[1].text, L"ab");
    EXPECT_EQ(first_font->calls[1].x, 55);      // after the first cell's 50 pixels
    EXPECT_EQ(first_font->calls[1].y, 6 + 15);  // the font's ascent below the top
    ASSERT_EQ(second_font->calls.size(), 3u);
    EXPECT_EQ(second_font->calls[2].text, L"c");
    EXPECT_EQ(second_font->calls[2].x, 5);            // the new row's cells have width 0
    EXPECT_EQ(second_font->calls[2].y, 6 + 30 + 15);  // below the first row's height

    table.resize(1, 1);
    // Shrinking drops row 1 but does not trim row 0's columns.
    EXPECT_EQ(table.get_row_count(), 1);
    EXPECT_EQ(table.get_column_count(0), 2);
}

TEST(StringTableSpot, AlignmentsPlaceTheTextInItsCell)
{
    auto font = boost::make_shared<TestFont>();
    StringTableSpot table;
    table.set_font(font);
    table.resize(1, 3);
    table.set_column_setting(-1, 100);
    for (int column = 0; column < 3; ++column) {
        table.set_text(0, column, L"abc");  // 30 wide
        // Row -1 applies the setting to every row. The value is the alignment: 0 left, 1 centred,
        // 2 right, one per column here.
        table.set_cell_setting(-1, column, column);
    }
    Kit::MemoryImage target;
    target.Create(300, 30);
    Kit::Graphics g(&target);
    table.draw(&g);
    ASSERT_EQ(font->calls.size(), 3u);
    EXPECT_EQ(font->calls[0].x, 0);
    EXPECT_EQ(font->calls[1].x, 100 + 35);  // centred: (100 - 30) / 2 into the cell
    // Right-aligned: 100 - 30 = 70 into the third cell.
    EXPECT_EQ(font->calls[2].x, 200 + 70);
}

TEST(StringTableSpot, IndicesOutsideTheTableAreRefused)
{
    StringTableSpot table;
    // Without rows the settings do nothing.
    EXPECT_NO_THROW(table.set_column_setting(3, 10));
    EXPECT_NO_THROW(table.set_row_setting(3, 10));
    EXPECT_NO_THROW(table.set_cell_setting(3, 3, 1));
    table.resize(2, 2);
    // Each call names a row or column outside the 2 x 2 table and throws std::out_of_range. Row -1
    // is refused by set_text, and "all" rows does not excuse a column that is out of range.
    const std::function<void()> calls[] = {
        [&] { table.set_text(2, 0, L"x"); },       [&] { table.set_text(0, 2, L"x"); },
        [&] { table.set_text(-1, 0, L"x"); },      [&] { table.set_column_setting(2, 10); },
        [&] { table.set_row_setting(2, 10); },     [&] { table.set_cell_setting(0, 5, 1); },
        [&] { table.set_cell_setting(-1, 2, 1); },
    };
    for (const auto& call : calls) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "invalid vector<T> subscript");
        }
    }
}

TEST(ImageSpot, ScaleOneClipsAndOtherScalesDrawTheWholeImageAboutItsCentre)
{
    ImageSpot spot;
    spot.set_image(solid_image(20, 10, 0xFF00FF00));
    EXPECT_EQ(spot.get_image_dimensions(), (velto::math::Dimensions2<int>{20, 10}));
    EXPECT_EQ(spot.get_dimensions(), (velto::math::Dimensions2<int>{0, 0}));  // the host sizes it
    // The spot is 8 x 5 at (2, 3). At scale 1 the 20 x 10 image is clipped to it.
    spot.set_rect(2, 3, 10, 8);

    Kit::MemoryImage target;
    target.Create(40, 40);
    Kit::Graphics g(&target);
    spot.draw(&g);
    EXPECT_PRED2(close_to, pixel(target, 2, 3), 0xFF00FF00u);
    EXPECT_PRED2(close_to, pixel(target, 9, 7), 0xFF00FF00u);
    EXPECT_EQ(pixel(target, 10, 7) >> 24, 0u);
    EXPECT_EQ(pixel(target, 9, 8) >> 24, 0u);

    Kit::MemoryImage scaled;
    scaled.Create(40, 40);
    Kit::Graphics sg(&scaled);
    // At half scale the 10 x 5 image is centred where the full-size image's centre would be: 20/2
    // - 10/2 = 5 across, and 10/2 - 5/2 = 2.5 down, drawn at row 6.
    spot.set_scale(0.5f);
    spot.draw(&sg);
    // 10 x 5 at (2 + 5, 3 + 3): not clipped to the 8 x 5 spot.
    EXPECT_PRED2(close_to, pixel(scaled, 7, 6), 0xFF00FF00u);
    EXPECT_PRED2(close_to, pixel(scaled, 16, 10), 0xFF00FF00u);
    EXPECT_EQ(pixel(scaled, 6, 6) >> 24, 0u);
    EXPECT_EQ(pixel(scaled, 17, 10) >> 24, 0u);
    EXPECT_EQ(pixel(scaled, 16, 11) >> 24, 0u);
}

TEST(ImageSpot, OnlyANonWhiteColourTouchesTheGraphicsColour)
{
    ImageSpot spot;
    spot.set_image(solid_image(4, 4, 0xFFFFFFFF));
    spot.set_rect(0, 0, 4, 4);
    Kit::MemoryImage target;
    target.Create(4, 4);
    Kit::Graphics g(&target);
    g.SetColor(Kit::Color(1, 2, 3, 4));
    // A white spot colour leaves the graphics colour and the colourise flag untouched.
    spot.draw(&g);
    EXPECT_EQ(g.GetColor(), Kit::Color(1, 2, 3, 4));
    EXPECT_FALSE(g.GetColorizeImages());
    EXPECT_PRED2(close_to, pixel(target, 1, 1), 0xFFFFFFFFu);

    spot.set_color(Kit::Color(255, 0, 0));
    spot.draw(&g);
    // The white image times the red spot colour gives red. Afterwards the graphics colour and flag
    // are restored.
    EXPECT_PRED2(close_to, pixel(target, 1, 1), 0xFFFF0000u);  // colourised while drawing
    EXPECT_EQ(g.GetColor(), Kit::Color(1, 2, 3, 4));
    EXPECT_FALSE(g.GetColorizeImages());
}

TEST(ImageSpot, ACentredMirroredImageIsFlippedInPlace)
{
    auto image = solid_image(4, 2, 0xFFFF0000);
    // Pixels 0 and 4 are the first column of rows 0 and 1 in the 4-wide image.
    image->GetBits()[0] = image->GetBits()[4] = 0xFF0000FF;  // the left column is blue
    image->BitsChanged();
    ImageSpot spot;
    spot.set_image(image);
    spot.set_rect(0, 0, 8, 4);
    // Centred in the 8 x 4 rectangle: (8 - 4) / 2 = 2 across, (4 - 2) / 2 = 1 down.
    spot.set_centered(true);
    spot.set_mirror(true);
    Kit::MemoryImage target;
    target.Create(8, 4);
    Kit::Graphics g(&target);
    spot.draw(&g);
    // At (2, 1); the blue column is now on the right.
    EXPECT_PRED2(close_to, pixel(target, 2, 1), 0xFFFF0000u);
    EXPECT_PRED2(close_to, pixel(target, 5, 1), 0xFF0000FFu);
    EXPECT_PRED2(close_to, pixel(target, 5, 2), 0xFF0000FFu);
    EXPECT_EQ(pixel(target, 1, 1) >> 24, 0u);
    EXPECT_EQ(pixel(target, 6, 1) >> 24, 0u);
}

TEST(ImageSpot, TheSourceRectangleIsReportedOnly)
{
    ImageSpot spot;
    spot.set_image(solid_image(20, 10, 0xFF00FF00));
    // With no source rectangle set, the whole image is reported.
    EXPECT_EQ(spot.get_source_rect(), Kit::Rect(0, 0, 20, 10));
    spot.set_source_rect(Kit::Rect(1, 2, 3, 4));
    EXPECT_EQ(spot.get_source_rect(), Kit::Rect(1, 2, 3, 4));
    spot.clear_source_rect();
    // Clearing goes back to reporting the whole image.
    EXPECT_EQ(spot.get_source_rect(), Kit::Rect(0, 0, 20, 10));
}

}  // namespace
