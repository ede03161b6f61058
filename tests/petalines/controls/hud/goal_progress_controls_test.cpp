// The goal gauges: the clear kinds' gauge filling from the bottom (empty for a total of 0), the
// spider's number, limit report and tooltip, and the puzzle sample in miniature.
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "petalines/controls/hud/covered_cells_progress_control.h"
#include "petalines/controls/hud/dead_limit_control.h"
#include "petalines/controls/hud/puzzle_sample_control.h"
#include "petalines/desc/level_desc.h"
#include "petalines/fixture/hud_fixture.h"
#include "petalines/fixture/skin_fixture.h"
#include "petalines/view/cell_skin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace velto::petalines;
using velto::math::Point2;

// The back and fill images are each drawn in a single colour; their green bytes fall on opposite
// sides of the thresholds in drawn_fill_rows.
constexpr std::uint32_t back_pixel = 0xFF102030;
constexpr std::uint32_t fill_pixel = 0xFF40C040;

petalines_fixture::SkinExtras goal_skin()
{
    petalines_fixture::SkinExtras extras;
    // Every gauge image is 6 x 20, the size of the gauge drawn below; the fore has every pixel 0.
    extras.images = {{"root/gathered_petalines_control/back", 6, 20, back_pixel},
                     {"root/gathered_petalines_control/fill", 6, 20, fill_pixel},
                     {"root/gathered_petalines_control/fore", 6, 20, 0},
                     {"root/dead_limit_control/spider", 30, 30, 0xFF000000}};
    extras.fonts = {"root/dead_limit_control/font"};
    // The skin gives the flower icon size 4 x 6 and the number's position 15, 20; the hint
    // template yields texts such as "0/2:2".
    extras.skin_xml = "<web_progress><flower_image dimensions=\"4,6\"/></web_progress>"
                      "<dead_limit_control><numbers position=\"15,20\" color=\"255,0,0\"/></dead_limit_control>";
    extras.texts_xml = "<tooltips dead_limit_hint=\"%current%/%total%:%left%\"/>";
    return extras;
}

// A stretched drawing may round each channel by a step.
::testing::AssertionResult near(std::uint32_t actual, std::uint32_t expected)
{
    // Each of the four 8-bit channels may differ by at most 2; any wider gap fails with both
    // values in hex.
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>(actual >> shift & 0xFF), e = static_cast<int>(expected >> shift & 0xFF);
        if (a - e > 2 || e - a > 2)
            return ::testing::AssertionFailure() << std::hex << actual << " is not near " << expected;
    }
    return ::testing::AssertionSuccess();
}

// The number of bottom rows of the drawn gauge that show the fill.
int drawn_fill_rows(RemoveSpecCellsProgressControl& gauge)
{
    Kit::MemoryImage target;
    // The target matches the gauge's 6 x 20 size; column 3 is sampled in each row.
    target.Create(6, 20);
    Kit::Graphics g(&target);
    gauge.on_draw(&g);
    int rows = 0;
    for (int y = 0; y < 20; ++y) {
        // The transparent fore may round the colours by one step: the green channel tells them apart.
        const std::uint32_t green = target.GetBits()[y * 6 + 3] >> 8 & 0xFF;
        // Each row must read clearly as fill or back, so a partly filled row fails.
        EXPECT_TRUE(green >= 0xB0 || green <= 0x30) << y;
        rows += green >= 0xB0;
    }
    return rows;
}

TEST(RemoveSpecCellsProgressControl, FillsFromTheBottomInProportionAndEmptyWithoutATotal)
{
    petalines_fixture::SkinFixture files(goal_skin());
    struct Case {
        int total, current, rows;
    };
    // Rows = 20 x current / total + 0.5, truncated.
    for (const Case& c :
         {Case{10, 0, 0}, Case{10, 10, 20}, Case{8, 3, 8}, Case{3, 1, 7}, Case{0, 0, 0}, Case{0, 5, 0}}) {
        RemoveSpecCellsProgressControl gauge("root/web_progress");
        gauge.set_total(c.total);
        gauge.set_current(c.current);
        EXPECT_EQ(gauge.fill_rows(), c.rows) << c.current << "/" << c.total;
        EXPECT_EQ(drawn_fill_rows(gauge), c.rows) << c.current << "/" << c.total;
    }
    RemoveSpecCellsProgressControl gauge("root/web_progress");
    // The icon centre is the middle of the 6 x 20 gauge; its size comes from the skin.
    EXPECT_EQ(gauge.icon_center(), (Point2<int>{3, 10}));
    EXPECT_EQ(gauge.icon_size(), (velto::math::Dimensions2<int>{4, 6}));
    gauge.set_total(1);
    gauge.increment();
    gauge.increment();
    EXPECT_EQ(gauge.current(), 2) << "no upper bound";
}

TEST(DeadLimitControl, ShowsTheDeathsLeftAndReportsTheLimit)
{
    petalines_fixture::SkinFixture files(goal_skin());
    hud_fixture::Caught caught;
    struct Case {
        int limit, dead;
        std::wstring number;
        bool reached;
    };
    // Limit 5 with 2 dead shows 3 left; 7 dead against 3 shows 0, not a negative count; a limit of
    // 0 is reached at once. Each construction reports one tooltip text.
    for (const Case& c : {Case{5, 2, L"3", false}, Case{3, 7, L"0", true}, Case{0, 0, L"0", true}}) {
        caught.tooltip_texts.clear();
        DeadLimitControl spider("root/dead_limit_control", c.limit, c.dead);
        EXPECT_EQ(spider.number().get_text(), c.number) << c.limit << " " << c.dead;
        EXPECT_EQ(spider.is_limit_reached(), c.reached) << c.limit << " " << c.dead;
        EXPECT_EQ(spider.number().get_position(), (Point2<int>{15, 20}));
        EXPECT_TRUE(spider.number().is_centered());
        EXPECT_EQ(spider.number().get_dimensions(), spider.number().get_text_dimensions());
        EXPECT_EQ(caught.tooltip_texts.size(), 1u);
    }

    caught.tooltip_texts.clear();
    DeadLimitControl spider("root/dead_limit_control", 2, 0);
    // With a limit of 2 the third add keeps the count at 2 but still reports a text.
    spider.add_dead();
    spider.add_dead();
    spider.add_dead();
    EXPECT_EQ(spider.dead_count(), 2) << "never past the limit";
    EXPECT_TRUE(spider.is_limit_reached());
    spider.remove_dead();
    spider.remove_dead();
    spider.remove_dead();
    EXPECT_EQ(spider.number().get_text(), L"3") << "below 0 dead shows more than the limit";
    EXPECT_FALSE(spider.is_limit_reached());
    // The third add repeats "2/2:0"; the removals have no floor, so the count goes down to -1 with
    // 3 left.
    EXPECT_EQ(caught.tooltip_texts,
              (std::vector<std::wstring>{L"0/2:2", L"1/2:1", L"2/2:0", L"2/2:0", L"1/2:1", L"0/2:2", L"-1/2:3"}));
}

TEST(PuzzleSampleControl, DrawsTheMapsFlowersFittedToTheControl)
{
    petalines_fixture::SkinFixture files;
    CellSkin cells;
    cells.load(petalines_fixture::flower_set, petalines_fixture::size_set, {0, 0}, {200, 160});
    BoardDesc map;
    map.width = 3;
    map.height = 2;
    // Places are read row by row, three to a row; a code n draws flower n - 1, so 1, 8 and 3 show
    // flowers 0, 7 and 2.
    map.cells = {1, 9, 8, 0, 3};  // the last place is beyond the list
    PuzzleSampleControl sample("", &map, &cells);
    // Drawing at 100 x 80 scales each cell's position and picture by 0.5.
    sample.set_dimensions({100, 80});  // half the reference size

    Kit::MemoryImage target;
    target.Create(100, 80);
    Kit::Graphics g(&target);
    sample.on_draw(&g);
    // Samples one pixel right of and below the rounded, scaled top-left of the place.
    const auto pixel_in = [&](int x, int y) {
        const Point2<int> at = cells.cell_position(x, y);
        // Inside the half-size picture of the place.
        return target
            .GetBits()[(static_cast<int>(at.y * 0.5f + 0.5f) + 1) * 100 + static_cast<int>(at.x * 0.5f + 0.5f) + 1];
    };
    EXPECT_TRUE(near(pixel_in(0, 0), petalines_fixture::flower_pixel(0, 0)));
    EXPECT_TRUE(near(pixel_in(2, 0), petalines_fixture::flower_pixel(7, 0)));
    EXPECT_TRUE(near(pixel_in(1, 1), petalines_fixture::flower_pixel(2, 0)));
    EXPECT_EQ(pixel_in(1, 0), 0u) << "9 is no flower";
    EXPECT_EQ(pixel_in(0, 1), 0u) << "0 is no flower";
    EXPECT_EQ(pixel_in(2, 1), 0u);
    // The picture is the cell's size times 0.5, rounded: 11 x 8 gives 6 x 4.
    const Point2<int> first = cells.cell_position(0, 0);
    const int x0 = static_cast<int>(first.x * 0.5f + 0.5f), y0 = static_cast<int>(first.y * 0.5f + 0.5f);
    // Row y0 + 3 is still inside the 4-row picture and row y0 + 4 is past it; x0 + 5 is the last
    // of its 6 columns.
    EXPECT_TRUE(near(target.GetBits()[(y0 + 3) * 100 + x0 + 5], petalines_fixture::flower_pixel(0, 0)));
    EXPECT_EQ(target.GetBits()[(y0 + 4) * 100 + x0 + 5], 0u);
}

}  // namespace
