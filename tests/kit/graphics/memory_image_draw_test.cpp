/*
 * Checks the software drawing calls of memory images pixel by pixel: FillRect and ClearRect,
 * DrawRect outlines, coverage-masked span fills, and DrawLine and DrawLineAA in normal, additive
 * and multiply modes. Expected values carry each path's rounding, for example a walked opaque
 * white line writes 254 per channel while an axis-aligned one, drawn as a fill, writes 255.
 * Several tests push rectangles, spans and line ends outside the image, to huge or non-finite
 * coordinates, then check the pixels, guard_intact and the count of announced changes in
 * mBitsVersion.
 */
#include "kit/graphics/memory_image_test_support.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace image_test;

TEST(SoftwareFill, TranslucentFillsOverTransparentAndOpaquePixels)
{
    struct Case {
        std::uint32_t before;
        Kit::Color color;
        std::uint32_t after;
    } cases[] = {
        {0x00000000u, {255, 0, 0, 128}, 0x80FE0000u}, {0xFF0000FFu, {255, 0, 0, 128}, 0xFF7F007Fu},
        {0x00123456u, {9, 9, 9, 0}, 0x00000000u},  // alpha 0 on alpha 0 leaves nothing
        {0xFF123456u, {9, 9, 9, 0}, 0xFF123456u},     {0x80FE0000u, {255, 0, 0, 128}, 0xBFFE0000u},
        {0x11223344u, {1, 2, 3, 255}, 0xFF010203u},
    };
    for (const Case& c : cases) {
        auto image = make_filled(1, 1, c.before);
        image->FillRect(Kit::Rect(0, 0, 1, 1), c.color, Kit::DRAWMODE_NORMAL);
        EXPECT_EQ(pixels_of(*image)[0], c.after) << std::hex << c.before;
    }
}

TEST(SoftwareFill, OnePixelOutlineIsFilledTwice)
{
    auto image = make_filled(20, 20, 0u);
    // A rectangle of size 0 x 0 still covers pixel (10, 10), index 210, and fills it twice,
    // reaching the 0xBF alpha of the double fill above.
    image->DrawRect(Kit::Rect(10, 10, 0, 0), Kit::Color(255, 0, 0, 128), Kit::DRAWMODE_NORMAL);
    Pixels expected(400, 0u);
    expected[210] = 0xBFFE0000u;
    EXPECT_EQ(pixels_of(*image), expected);

    auto outline = make_filled(4, 4, 0u);
    outline->DrawRect(Kit::Rect(0, 0, 2, 2), Kit::Color(1, 1, 1), Kit::DRAWMODE_NORMAL);
    const std::uint32_t o = 0xFF010101u;
    // A 2 x 2 outline covers columns and rows 0 through 2, one past the width and height, and
    // leaves the inner pixel (1, 1) untouched.
    EXPECT_EQ(pixels_of(*outline), (Pixels{o, o, o, 0, o, 0, o, 0, o, o, o, 0, 0, 0, 0, 0}));
}

TEST(SoftwareFill, FillsAndClearsStayInsideTheImage)
{
    auto image = make_filled(4, 4, 0xFF000000u);
    const int version = image->mBitsVersion;
    // The first fill clips to the top-left 2 x 2 and the clear to the single pixel (3, 3); the
    // third fill lies wholly outside yet still counts in the three version steps.
    image->FillRect(Kit::Rect(-2, -2, 4, 4), Kit::Color(255, 255, 255), Kit::DRAWMODE_NORMAL);
    image->ClearRect(Kit::Rect(3, 3, 100, 100));
    image->FillRect(Kit::Rect(100, 0, 5, 5), Kit::Color(255, 255, 255), Kit::DRAWMODE_NORMAL);
    const std::uint32_t w = 0xFFFFFFFFu, b = 0xFF000000u;
    EXPECT_EQ(pixels_of(*image), (Pixels{w, w, b, b, w, w, b, b, b, b, b, b, b, b, b, 0u}));
    EXPECT_TRUE(guard_intact(*image));
    EXPECT_EQ(image->mBitsVersion, version + 3);
}

TEST(SoftwareFill, CoverageSpansWeighTheColourByTheMask)
{
    auto image = make_filled(3, 2, 0xFFFFFFFFu);
    const unsigned char mask[] = {0, 255, 128, 0, 0, 0};
    const Kit::Span spans[] = {{0, 0, 3}};
    // The span covers the first row of three pixels; mask 0 leaves white, 255 gives black, and 128
    // gives the grey worked out below.
    image->FillScanLinesWithCoverage(spans, 1, Kit::Color(0, 0, 0, 255), Kit::DRAWMODE_NORMAL, mask, 0, 0, 3, 2);
    // Mask 128 gives weight (255 x 129) >> 8 = 128: (255 x 128) >> 8 = 127.
    EXPECT_EQ(pixels_of(*image),
              (Pixels{0xFFFFFFFFu, 0xFF000000u, 0xFF7F7F7Fu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}));
}

TEST(SoftwareFill, CoverageSpansDrawOnlyWhereTheMaskAndTheImageReach)
{
    auto image = make_filled(4, 3, 0xFFFFFFFFu);
    const unsigned char mask[] = {255, 255};  // 2 x 1, placed at (1, 1)
    const Kit::Span spans[] = {{1, -5, 20}, {0, 0, 4}, {2, 0, 4}, {-1, 0, 4}};
    // Only the span on row 1 meets the 2 x 1 mask placed at (1, 1), so only indices 5 and 6 turn
    // black.
    image->FillScanLinesWithCoverage(spans, 4, Kit::Color(0, 0, 0), Kit::DRAWMODE_NORMAL, mask, 1, 1, 2, 1);
    Pixels expected(12, 0xFFFFFFFFu);
    expected[5] = expected[6] = 0xFF000000u;
    EXPECT_EQ(pixels_of(*image), expected);
    EXPECT_TRUE(guard_intact(*image));
}

TEST(SoftwareLines, PlainLinePixels)
{
    auto image = make_filled(4, 2, 0u);
    image->DrawLine(0, 0, 3, 1, kWhite, Kit::DRAWMODE_NORMAL);
    const std::uint32_t w = 0xFFFEFEFEu;  // opaque white draws 254
    // The line from (0, 0) to (3, 1) takes two pixels in each row.
    EXPECT_EQ(pixels_of(*image), (Pixels{w, w, 0, 0, 0, 0, w, w}));

    // Drawn in the other direction, the walk starts from the same end.
    auto reversed = make_filled(4, 2, 0u);
    reversed->DrawLine(3, 1, 0, 0, kWhite, Kit::DRAWMODE_NORMAL);
    // Swapping the ends must light the same pixels.
    EXPECT_EQ(pixels_of(*reversed), pixels_of(*image));

    auto steep = make_filled(2, 4, 0u);
    steep->DrawLine(0, 0, 1, 3, Kit::Color(1, 2, 3), Kit::DRAWMODE_NORMAL);
    const std::uint32_t c = 0xFF010203u;  // (255 c + 127) >> 8 keeps channels up to 127
    EXPECT_EQ(pixels_of(*steep), (Pixels{c, 0, c, 0, 0, c, 0, c}));
}

TEST(SoftwareLines, TranslucentAndAdditiveLines)
{
    auto image = make_filled(3, 3, 0xFF0000FFu);
    image->DrawLine(0, 0, 2, 2, Kit::Color(255, 0, 0, 128), Kit::DRAWMODE_NORMAL);
    // The centre pixel gets the same blend as a half-red fill over blue, and pixels off the
    // diagonal keep their blue.
    EXPECT_EQ(pixels_of(*image)[4], 0xFF7F007Fu);
    EXPECT_EQ(pixels_of(*image)[1], 0xFF0000FFu);

    auto additive = make_image(3, 3, Pixels{0x00102030u, 0, 0, 0, 0x80808080u, 0, 0, 0, 0xFFFFFFFFu});
    additive->DrawLine(0, 0, 2, 2, kWhite, Kit::DRAWMODE_ADDITIVE);
    // Additive white saturates every touched pixel to 0xFFFFFFFF, alpha included, even the one
    // with alpha 0.
    EXPECT_EQ(pixels_of(*additive), (Pixels{0xFFFFFFFFu, 0, 0, 0, 0xFFFFFFFFu, 0, 0, 0, 0xFFFFFFFFu}));

    auto half = make_filled(3, 3, 0xFF102030u);
    half->DrawLine(0, 0, 2, 2, Kit::Color(200, 100, 0, 128), Kit::DRAWMODE_ADDITIVE);
    // Adds 200 x 128 / 255 = 100 and 100 x 128 / 255 = 50.
    EXPECT_EQ(pixels_of(*half)[8], 0xFF745230u);

    auto multiply = make_filled(3, 3, 0xFF102030u);
    multiply->DrawLine(0, 0, 2, 2, kWhite, Kit::DRAWMODE_MULTIPLY);
    // Multiplying by white leaves every pixel as it was.
    EXPECT_EQ(pixels_of(*multiply), Pixels(9, 0xFF102030u));
}

TEST(SoftwareLines, AxisAlignedLinesAreRectangleFills)
{
    auto image = make_filled(4, 8, 0u);
    // A vertical line at x 2.5 from y 2.5 to 6.5 covers column 2 rows 2 through 6, both ends
    // included.
    image->DrawLine(2.5, 2.5, 2.5, 6.5, Kit::Color(0, 0, 0), Kit::DRAWMODE_MULTIPLY);
    const Pixels p = pixels_of(*image);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(p[y * 4 + x], x == 2 && y >= 2 && y <= 6 ? 0xFF000000u : 0u) << x << "," << y;

    auto row = make_filled(4, 1, 0u);
    row->DrawLineAA(3.9, 0, 1.2, 0, Kit::Color(0, 0, 0), Kit::DRAWMODE_NORMAL);
    // A horizontal antialiased line from 3.9 back to 1.2 is filled as solid pixels 1 to 3 with no
    // partial coverage at its ends.
    EXPECT_EQ(pixels_of(*row), (Pixels{0, 0xFF000000u, 0xFF000000u, 0xFF000000u}));
}

TEST(SoftwareLines, AntiAliasedLineSplitsCoverageBetweenRows)
{
    auto image = make_filled(5, 4, 0xFFFFFFFFu);
    image->DrawLineAA(0, 0.5, 4, 2.5, Kit::Color(0, 0, 0), Kit::DRAWMODE_NORMAL);
    const std::uint32_t W = 0xFFFFFFFFu, B = 0xFF000000u, L = 0xFF808080u, D = 0xFF7F7F7Fu;
    // Coverage 255 is black, 127 leaves 128, 128 leaves 127.
    EXPECT_EQ(pixels_of(*image), (Pixels{B, L, W, W, W,  //
                                         W, D, B, L, W,  //
                                         W, W, W, D, L,  //
                                         W, W, W, W, W}));

    auto diagonal = make_filled(6, 6, 0u);
    // A 45-degree line gets full coverage on each diagonal pixel from (0, 0) through (4, 4); index
    // 35, pixel (5, 5), stays empty.
    diagonal->DrawLineAA(0, 0, 4, 4, Kit::Color(0, 0, 0), Kit::DRAWMODE_NORMAL);
    const Pixels p = pixels_of(*diagonal);
    for (int i = 0; i < 36; ++i)
        EXPECT_EQ(p[i], i % 7 == 0 && i < 35 ? 0xFF000000u : 0u) << i;

    auto additive = make_filled(6, 6, 0u);
    additive->DrawLineAA(0, 0, 4, 4, Kit::Color(0, 0, 0), Kit::DRAWMODE_ADDITIVE);
    // Adding black changes nothing, even with coverage.
    EXPECT_EQ(pixels_of(*additive), Pixels(36, 0u));
}

TEST(SoftwareLines, LinesLeavingTheImageDrawOnlyInside)
{
    // Each line shape is drawn once opaque and once with alpha 100.
    for (const Kit::Color& c : {Kit::Color(0, 0, 0), Kit::Color(0, 0, 0, 100)}) {
        auto image = make_filled(4, 4, 0xFFFFFFFFu);
        image->DrawLine(-5, -3, 10, 6, c, Kit::DRAWMODE_NORMAL);
        image->DrawLine(-5, 9, 10, -6, c, Kit::DRAWMODE_ADDITIVE);
        image->DrawLineAA(-5.5, -3, 10, 7.5, c, Kit::DRAWMODE_NORMAL);
        image->DrawLineAA(10, 0.2, -7, 1.7, c, Kit::DRAWMODE_NORMAL);
        image->DrawLine(-1e300, 0, 1e300, 3, c, Kit::DRAWMODE_NORMAL);
        EXPECT_TRUE(guard_intact(*image));
        // Some pixels inside must still have changed.
        EXPECT_NE(pixels_of(*image), Pixels(16, 0xFFFFFFFFu));
    }
}

TEST(SoftwareLines, AxisAlignedLinesLongerThanIntStillCoverTheImage)
{
    // Ends far beyond int's range on either side: the fill's extent must not wrap.
    auto row = make_filled(4, 3, 0u);
    row->DrawLine(-1.5e9, 1, 1.5e9, 1, kWhite, Kit::DRAWMODE_NORMAL);
    auto column = make_filled(4, 3, 0u);
    column->DrawLine(2, 3e9, 2, -3e9, kWhite, Kit::DRAWMODE_NORMAL);
    const std::uint32_t w = 0xFFFFFFFFu;
    // Axis-aligned lines are drawn as fills, so opaque white is exact here rather than the 254 of
    // a walked line.
    EXPECT_EQ(pixels_of(*row), (Pixels{0, 0, 0, 0, w, w, w, w, 0, 0, 0, 0}));
    EXPECT_EQ(pixels_of(*column), (Pixels{0, 0, w, 0, 0, 0, w, 0, 0, 0, w, 0}));
    EXPECT_TRUE(guard_intact(*row));
    EXPECT_TRUE(guard_intact(*column));
}

TEST(SoftwareLines, NonFiniteEndPointsDrawNothing)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    // Each line has an infinite or NaN coordinate, and all three drawing calls must leave the
    // image untouched.
    const double lines[][4] = {{-inf, 1, inf, 1}, {2, -inf, 2, inf}, {0, 0, inf, inf}, {nan, 1, 3, 1}, {0, 0, 3, nan}};
    for (const auto& l : lines) {
        auto image = make_filled(4, 3, 0u);
        image->DrawLine(l[0], l[1], l[2], l[3], kWhite, Kit::DRAWMODE_NORMAL);
        image->DrawLine(l[0], l[1], l[2], l[3], kWhite, Kit::DRAWMODE_ADDITIVE);
        image->DrawLineAA(l[0], l[1], l[2], l[3], kWhite, Kit::DRAWMODE_NORMAL);
        EXPECT_EQ(pixels_of(*image), Pixels(12, 0u)) << l[0] << "," << l[1] << " - " << l[2] << "," << l[3];
    }
}

}  // namespace
