// Comb icons: the model placement of each shape drawn with the level's flower images, the canvas
// just large enough, the scale, and no icon before it is rendered.
#include "petalines/combs/comb_icon.h"

#include "kit/graphics/graphics.h"
#include "petalines/combs/comb_boards.h"
#include "petalines/combs/comb_shapes.h"
#include "support/temp_dir.h"
#include "velto/io/ref_ptr_io.h"
#include "velto/kit/gui/skin/skin.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace velto::petalines;

// Cell size and gaps shared by solid_flower and board_position. Every expected icon size and probe
// below is derived from them, so changing one means recomputing the cases.
constexpr std::int32_t cell_width = 10;
constexpr std::int32_t cell_height = 8;
constexpr std::int32_t gap_x = 2;
constexpr std::int32_t gap_y = 1;
constexpr std::uint32_t transparent = 0;

// Far-apart solid colours, so that a blend's rounding cannot mistake one for another.
std::uint32_t colour_of(CellType kind)
{
    // The table is indexed by kind modulo 4, so kinds 1, 2 and 3 of the cases get three different
    // entries. nearest() matches against the same four values.
    static const std::uint32_t colours[] = {0xFFFFFFFFu, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    return colours[kind % 4];
}

// Each flower is a cell-sized image filled with its kind's colour, so any pixel inside a drawn
// cell reads back as that kind.
Kit::ImagePtr solid_flower(CellType kind)
{
    auto image = boost::shared_ptr<Kit::MemoryImage>(new Kit::MemoryImage());
    image->Create(cell_width, cell_height);
    std::uint32_t* bits = image->GetBits();
    std::fill(bits, bits + cell_width * cell_height, colour_of(kind));
    image->BitsChanged();
    return image;
}

// Positions as the board lays cells out: odd rows half a cell to the right.
std::pair<std::int32_t, std::int32_t> board_position(std::int32_t x, std::int32_t y)
{
    // Example: cell (1, 1) is on an odd row, so it starts at x = 1 * 12 + 5 = 17 and y = 1 * 9 =
    // 9.
    return {x * (cell_width + gap_x) + (y % 2 != 0 ? cell_width / 2 : 0), y * (cell_height + gap_y)};
}

// half_cell_width comes to 5 here. Scale is the only setting the tests vary.
CombIconSkin test_skin(float scale)
{
    CombIconSkin skin;
    skin.flower_image = &solid_flower;
    skin.cell_position = &board_position;
    skin.half_cell_width = cell_width / 2;
    skin.scale = scale;
    return skin;
}

// The colour of a drawn pixel, read back as the solid colour it is within rounding of, or as
// transparent when its alpha is low; anything else stays as it is.
std::uint32_t nearest(std::uint32_t pixel)
{
    // Alpha below 0x10 reads as transparent. Otherwise each of the four bytes must lie within 8 of
    // the same byte of a reference colour.
    if ((pixel >> 24) < 0x10)
        return transparent;
    for (std::uint32_t colour : {0xFFFFFFFFu, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}) {
        bool close = true;
        for (int shift = 0; shift < 32; shift += 8)
            close = close && std::abs(int((pixel >> shift) & 0xFF) - int((colour >> shift) & 0xFF)) <= 8;
        if (close)
            return colour;
    }
    // A pixel near none of the colours is returned unchanged, so a failing EXPECT_EQ shows its
    // real value.
    return pixel;
}

std::uint32_t pixel(const Comb& comb, int x, int y)
{
    Kit::MemoryImage& icon = *comb.icon();
    // Rows are stored one after another, width pixels each, so pixel (x, y) is at y * width + x.
    // The icon is dereferenced without a check, so the comb must have been rendered.
    return nearest(icon.GetBits()[y * icon.GetWidth() + x]);
}

struct Probe {
    int x;
    int y;
    std::uint32_t colour;
};

// Holds one shape's expected canvas width and height at scale 1 and the pixels to probe. PrintTo
// gives gtest the case name instead of a byte dump.
struct IconCase {
    std::string name;
    CombPtr comb;
    int width;
    int height;
    std::vector<Probe> probes;
    friend void PrintTo(const IconCase& test, std::ostream* out) { *out << test.name; }
};

class CombIconLayout : public testing::TestWithParam<IconCase> {};

// Before render_icon the comb has no icon and reports width 0. Rendering at scale 1 must give
// exactly the case's size and probed colours, and probes just outside a cell must read
// transparent.
TEST_P(CombIconLayout, ModelCellsFillAJustLargeEnoughCanvas)
{
    const IconCase& test = GetParam();
    EXPECT_FALSE(test.comb->icon());
    EXPECT_EQ(test.comb->icon_width(), 0);
    test.comb->render_icon(test_skin(1.0f));
    ASSERT_TRUE(test.comb->icon());
    EXPECT_EQ(test.comb->icon_width(), test.width);
    EXPECT_EQ(test.comb->icon_height(), test.height);
    for (const Probe& probe : test.probes)
        EXPECT_EQ(pixel(*test.comb, probe.x, probe.y), probe.colour) << probe.x << ", " << probe.y;
}

// Small example: its cells (1,0), (0,1) and (1,1) start at (12,0), (5,9) and (17,9), which become
// (7,0), (0,9) and (12,9) after the move. The canvas then spans 0 to 12 + 10 = 22 across and 0 to
// 9 + 8 = 17 down. (6,0) and (17,0) fall just outside the top cell, and row 8 is the gap.
const CellType k1 = CellType(1);
const CellType k2 = CellType(2);
// Large example: the ring starts at (7,0), (19,0), (24,9), (19,18), (7,18) and (0,9), with the
// centre at (12,9), giving 24 + 10 = 34 by 18 + 8 = 26. Penta is not moved, so its top cells start
// at x = 0 and 12, and (4,9) lies just left of its centre cell at 5.
const CellType k3 = CellType(3);

// Cells (w 10, h 8, gap 2 x 1) start at x = 12 column + 5 on odd rows, y = 9 row; all but the X
// move 5 to the left.
INSTANTIATE_TEST_SUITE_P(Shapes, CombIconLayout,
                         testing::Values(IconCase{"Small",
                                                  boost::make_shared<SmallComb>(k1, CombGameHandle()),
                                                  22,
                                                  17,
                                                  {{7, 0, colour_of(k1)},
                                                   {6, 0, transparent},
                                                   {0, 9, colour_of(k1)},
                                                   {21, 16, colour_of(k1)},
                                                   {17, 0, transparent},
                                                   {0, 8, transparent}}},
                                         IconCase{"Quadro",
                                                  boost::make_shared<QuadroComb>(k1, k2, CombGameHandle()),
                                                  22,
                                                  26,
                                                  {{7, 0, colour_of(k1)},
                                                   {0, 9, colour_of(k2)},
                                                   {21, 16, colour_of(k2)},
                                                   {7, 25, colour_of(k1)},
                                                   {6, 25, transparent}}},
                                         IconCase{"Penta",
                                                  boost::make_shared<PentaComb>(k1, k2, CombGameHandle()),
                                                  22,
                                                  26,
                                                  {{0, 0, colour_of(k1)},
                                                   {21, 7, colour_of(k1)},
                                                   {4, 9, transparent},
                                                   {5, 9, colour_of(k2)},
                                                   {15, 16, transparent},
                                                   {0, 25, colour_of(k1)}}},
                                         IconCase{"Large",
                                                  boost::make_shared<LargeComb>(k1, k2, k3, CombGameHandle()),
                                                  34,
                                                  26,
                                                  {{7, 0, colour_of(k1)},
                                                   {19, 0, colour_of(k2)},
                                                   {33, 9, colour_of(k1)},
                                                   {28, 25, colour_of(k2)},
                                                   {7, 18, colour_of(k1)},
                                                   {0, 9, colour_of(k2)},
                                                   {12, 9, colour_of(k3)},
                                                   {0, 0, transparent}}}),
                         [](const testing::TestParamInfo<IconCase>& info) { return info.param.name; });

// At scale 0.5 the 34 by 26 Large canvas becomes 17 by 13. Pixel (8, 6) maps back to (16, 12),
// inside the centre cell that spans 12 to 21 across and 9 to 16 down.
TEST(CombIcon, ScaleSetsTheRoundedSize)
{
    LargeComb large(k1, k2, k3, {});
    large.render_icon(test_skin(0.5f));
    EXPECT_EQ(large.icon_width(), 17);
    EXPECT_EQ(large.icon_height(), 13);
    EXPECT_EQ(pixel(large, 8, 6), colour_of(k3));  // the centre cell's middle

    large.render_icon(test_skin(0.3f));  // 10.2 x 7.8: the new icon replaces the old one
    // 10.2 becomes 10 and 7.8 becomes 8, so the size is rounded to the nearest pixel rather than
    // truncated.
    EXPECT_EQ(large.icon_width(), 10);
    EXPECT_EQ(large.icon_height(), 8);
}

// draw_icon puts the icon's top-left corner at the target's origin with no scaling. At scale 1 the
// Small icon's cell pixels (0,9) and (21,16) land at the same coordinates on the target, and
// column 22 stays clear.
TEST(CombIcon, DrawnUnscaledAtTheOrigin)
{
    SmallComb small(k2, {});
    Kit::MemoryImage target;
    target.Create(30, 20);
    target.Clear();
    {
        Kit::Graphics graphics(&target);
        small.draw_icon(graphics);  // nothing before the icon is rendered
        // Checked while graphics is still alive: the draw made before rendering must leave this
        // pixel untouched.
        EXPECT_EQ(nearest(target.GetBits()[9 * 30 + 0]), transparent);
        small.render_icon(test_skin(1.0f));
        small.draw_icon(graphics);
    }
    EXPECT_EQ(nearest(target.GetBits()[9 * 30 + 0]), colour_of(k2));
    // Compared raw, not through nearest. (0,0) lies left of the icon's top cell, which starts at x
    // = 7, so nothing at all may be drawn there.
    EXPECT_EQ(target.GetBits()[0], transparent);
    EXPECT_EQ(nearest(target.GetBits()[16 * 30 + 21]), colour_of(k2));
    EXPECT_EQ(target.GetBits()[16 * 30 + 22], transparent);
}

TEST(CombIcon, ReadCombHasNoIcon)
{
    comb_boards::StreamPair streams;
    PentaComb penta(k1, k2, {});
    penta.render_icon(test_skin(1.0f));
    // The comb is written after rendering, yet the read comb has no icon and width 0. The icon is
    // not part of the record, so a loaded comb has to be rendered before draw_icon shows anything.
    streams.out.write_object(&penta);
    streams.start_reading();
    CombPtr read;
    velto::io::read_shared_object(streams.in, read);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->icon());
    EXPECT_EQ(read->icon_width(), 0);
}

TEST(CombIconScale, ReadFromTheSkinsCombsElement)
{
    test_support::TempDir folder;
    const std::string file = folder.file("skin.xml");
    // The skin holds only a combs element whose scale attribute read_comb_icon_scale returns as a
    // float.
    test_support::write_file(file, R"(<root><combs scale="0.625"/></root>)");
    velto::kit::Skin skin(nullptr, file, "en");
    EXPECT_FLOAT_EQ(read_comb_icon_scale(skin), 0.625f);
}

TEST(CombIconScale, MissingValueIsReportedBySkin)
{
    test_support::TempDir folder;
    const std::string file = folder.file("skin.xml");
    test_support::write_file(file, R"(<root><combs/></root>)");
    velto::kit::Skin skin(nullptr, file, "en");
    // With the attribute missing, the call throws rather than falling back to a default.
    EXPECT_ANY_THROW(read_comb_icon_scale(skin));
}

}  // namespace
