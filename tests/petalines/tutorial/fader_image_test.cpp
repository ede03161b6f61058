// The hint veils: the even fill, holes that multiply the veil's alpha by the mask's transparency,
// overlapping holes, holes clipped at the veil's edges, and the hole shaped like a board cell.
#include "petalines/tutorial/fader_image.h"

#include "kit/graphics/memory_image.h"
#include "petalines/cells/cell_grid.h"
#include "petalines/fixture/skin_fixture.h"
#include "petalines/view/cell_skin.h"
#include "petalines/view/cell_view.h"
#include "petalines/view/cell_view_grid.h"
#include "velto/kit/gui/widget_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace velto::petalines;
using velto::math::Point2;

namespace {

// A fresh veil: every pixel black at alpha 125, as the fill test checks.
Kit::MemoryImage veil(int width, int height)
{
    Kit::MemoryImage image;
    image.Create(width, height);
    fill_fader_image(image);
    return image;
}

// The alpha is the pixel's top byte.
std::uint32_t alpha_at(Kit::MemoryImage& image, int x, int y) { return gui_test::pixel(image, x, y) >> 24; }

TEST(FaderImageTest, FillLeavesEveryPixelBlackAtTheVeilAlpha)
{
    Kit::MemoryImage image;
    image.Create(7, 5);
    // Coloured and opaque first, so the check shows the fill overwrites every pixel instead of
    // relying on a fresh image.
    std::fill(image.GetBits(), image.GetBits() + 35, 0xFF123456u);
    fill_fader_image(image);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_EQ(gui_test::pixel(image, x, y), 0x7D000000u) << x << "," << y;
}

TEST(FaderImageTest, HoleAlphaIsTheVeilTimesTheMaskTransparency)
{
    // Mask alpha -> remaining veil alpha trunc(125 * (255 - a) / 255 + 0.5).
    struct Case {
        std::uint32_t mask_alpha, remaining;
    };
    // For example 128 gives 125 * 127 / 255 + 0.5 = 62.75, kept as 62, and 254 gives 0.49 + 0.5,
    // kept as 0.
    for (const Case c : {Case{0xFF, 0}, Case{0x00, 125}, Case{128, 62}, Case{1, 125}, Case{254, 0}, Case{64, 94}}) {
        SCOPED_TRACE(c.mask_alpha);
        Kit::MemoryImage image = veil(4, 4);
        auto mask = gui_test::solid_image(2, 2, (c.mask_alpha << 24) | 0x00FFFFFFu);
        // The 2 x 2 mask at {1, 2} covers x 1 to 2 and y 2 to 3; the three pixels checked after
        // the colour lie just outside it.
        cut_fader_hole(image, {1, 2}, mask.get());
        EXPECT_EQ(alpha_at(image, 1, 2), c.remaining);
        EXPECT_EQ(alpha_at(image, 2, 3), c.remaining);
        EXPECT_EQ(gui_test::pixel(image, 1, 2) & 0x00FFFFFFu, 0u) << "the colour stays black";
        EXPECT_EQ(alpha_at(image, 0, 2), 125u);
        EXPECT_EQ(alpha_at(image, 3, 3), 125u);
        EXPECT_EQ(alpha_at(image, 1, 1), 125u);
    }
}

TEST(FaderImageTest, OverlappingHolesMultiply)
{
    Kit::MemoryImage image = veil(3, 1);
    auto half = gui_test::solid_image(2, 1, 0x80FFFFFFu);
    cut_fader_hole(image, {0, 0}, half.get());
    // Only x = 1 lies under both masks, so it is cut twice.
    cut_fader_hole(image, {1, 0}, half.get());
    EXPECT_EQ(alpha_at(image, 0, 0), 62u);
    // 62 * 127 / 255 = 30.88 -> 31
    EXPECT_EQ(alpha_at(image, 1, 0), 31u);
    EXPECT_EQ(alpha_at(image, 2, 0), 62u);
}

TEST(FaderImageTest, HolesReachingBeyondTheVeilAreClipped)
{
    Kit::MemoryImage image = veil(4, 4);
    auto opaque = gui_test::solid_image(3, 3, 0xFF000000u);
    // These positions hang the 3 x 3 mask over each edge or, at {10, 0} and {0, -10}, put it
    // wholly outside.
    for (const Point2<int> at :
         {Point2<int>{-2, -2}, Point2<int>{3, 3}, Point2<int>{-1, 2}, Point2<int>{10, 0}, Point2<int>{0, -10}}) {
        SCOPED_TRACE(testing::Message() << at.x << "," << at.y);
        // Refilled each round because the previous hole stays cut.
        fill_fader_image(image);
        cut_fader_hole(image, at, opaque.get());
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                const bool inside = x >= at.x && x < at.x + 3 && y >= at.y && y < at.y + 3;
                ASSERT_EQ(alpha_at(image, x, y), inside ? 0u : 125u) << x << "," << y;
            }
    }
}

TEST(FaderImageTest, AMissingMaskCutsNothing)
{
    Kit::MemoryImage image = veil(2, 2);
    // With no mask the veil keeps its full alpha.
    cut_fader_hole(image, {0, 0}, nullptr);
    EXPECT_EQ(alpha_at(image, 0, 0), 125u);
}

TEST(FaderImageTest, CellHoleHasTheShapeOfTheCellsImageAtItsScreenPlace)
{
    petalines_fixture::SkinFixture fixture;
    CellSkin skin;
    skin.load(petalines_fixture::flower_set, petalines_fixture::size_set, {20, 10}, {120, 80});
    CellGrid cells;
    cells.resize(3, 3);
    for (int i = 0; i < 9; ++i)
        cells.at(i % 3, i / 3).set_kind(CellType(1));
    CellViewGrid views(&cells, &skin);
    // Builds the view's image, whose size the expected hole is taken from below.
    views.at(1, 1).update_image();

    Kit::MemoryImage image = veil(80, 60);
    cut_fader_hole_at_cell(image, views, skin, {1, 1});
    // The hole sits at the skin's origin plus the view's position and is as large as the view's
    // image; everything else keeps 125.
    const Point2<int> at = skin.origin() + views.at(1, 1).position();
    const Kit::ImagePtr shown = views.at(1, 1).image();
    ASSERT_TRUE(shown);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x) {
            const bool inside = x >= at.x && x < at.x + shown->GetWidth() && y >= at.y && y < at.y + shown->GetHeight();
            ASSERT_EQ(alpha_at(image, x, y), inside ? 0u : 125u) << x << "," << y;
        }
}

}  // namespace
