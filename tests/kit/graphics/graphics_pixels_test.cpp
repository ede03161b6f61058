// Graphics draws on software images, checked pixel by pixel.
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/graphics/memory_image_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Kit::Color;
using Kit::Graphics;
using Kit::MemoryImage;
using Kit::Rect;

// Opaque black, the untouched canvas colour that every expectation compares against.
const std::uint32_t kBlack = 0xFF000000;

// An opaque canvas whose flags say so, so that opaque blits copy pixels exactly.
void MakeOpaqueCanvas(MemoryImage& image, int width, int height)
{
    // The cast to size_t happens before the multiply, so the pixel count is computed outside int.
    std::vector<std::uint32_t> pixels(static_cast<size_t>(width) * height, kBlack);
    image.SetBits(pixels.data(), width, height);
    image.SetTransparencyFlags(false, false);
}

// The vector must hold width * height pixels in row order, since SetBits reads from its data.
void MakeImage(MemoryImage& image, int width, int height, const std::vector<std::uint32_t>& pixels)
{
    image.SetBits(pixels.data(), width, height);
}

using image_test::pixels_of;

// Row 0 shows the red fill at column 0, and row 1 shows the green dot at column 1. The rest of the
// canvas stays black.
TEST(GraphicsPixels, FillsTruncateTheTranslatedPositionWhileImagesAddTheTruncatedTranslation)
{
    MemoryImage canvas, dot;
    MakeOpaqueCanvas(canvas, 4, 2);
    MakeImage(dot, 1, 1, {0xFF00FF00});
    Graphics g(&canvas);
    g.TranslateF(-0.6f, 0.0f);
    g.SetColor(Color(255, 0, 0));
    g.FillRect(1, 0, 1, 1);   // trunc(0.4) = 0
    g.DrawImage(&dot, 1, 1);  // 1 + trunc(-0.6) = 1
    const std::vector<std::uint32_t> expected = {0xFFFF0000, kBlack,     kBlack, kBlack,
                                                 kBlack,     0xFF00FF00, kBlack, kBlack};
    EXPECT_EQ(pixels_of(canvas), expected);
}

// The clip corner (1 + 0.7, 1 - 0.7) = (1.7, 0.3) truncates to (1, 0). The oversized fill
// therefore lands only on columns 1..3 and rows 0..2.
TEST(GraphicsPixels, ClipUnderTranslationLimitsFills)
{
    MemoryImage canvas;
    MakeOpaqueCanvas(canvas, 6, 4);
    Graphics g(&canvas);
    g.TranslateF(0.7f, -0.7f);
    g.ClipRect(1, 1, 3, 3);  // becomes (1, 0, 3, 3)
    g.SetColor(Color(255, 255, 255));
    g.FillRect(-5, -5, 20, 20);
    const std::vector<std::uint32_t> pixels = pixels_of(canvas);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool inside = x >= 1 && x <= 3 && y <= 2;
            EXPECT_EQ(pixels[y * 6 + x], inside ? 0xFFFFFFFFu : kBlack) << x << "," << y;
        }
}

// Mirrored at x = -1, the row a b c d lands as d c b a on columns -1..2. Column -1 falls off the
// canvas and takes d with it, and column 3 stays black.
TEST(GraphicsPixels, MirroredDrawCutOnTheLeftShowsTheSourcesRightEndLast)
{
    MemoryImage canvas, row;
    MakeOpaqueCanvas(canvas, 4, 1);
    const std::uint32_t a = 0xFF0000AA, b = 0xFF0000BB, c = 0xFF0000CC, d = 0xFF0000DD;
    MakeImage(row, 4, 1, {a, b, c, d});
    Graphics g(&canvas);
    g.DrawImageMirror(&row, -1, 0, Rect(0, 0, 4, 1), true);
    const std::vector<std::uint32_t> expected = {c, b, a, kBlack};
    EXPECT_EQ(pixels_of(canvas), expected);
}

// Source column (or row) that a nine-patch of a 10-pixel source shows at a destination position.
int NinePatchSource(int position, int destSize)
{
    // Positions 0..2 map to the first three source columns and the last three positions to columns
    // 7..9. Between them the 4-pixel middle repeats. With destSize 100, position 95 maps to 3 + 92
    // % 4 = 3, and position 97 maps to 7.
    if (position < 3)
        return position;
    if (position >= destSize - 3)
        return 7 + position - (destSize - 3);
    return 3 + (position - 3) % 4;
}

TEST(GraphicsPixels, NinePatchCornersStayAndEdgesAndCentreRepeat)
{
    MemoryImage canvas, source;
    const int W = 100, H = 40, left = 5, top = 2;
    MakeOpaqueCanvas(canvas, W + 2 * left, H + 2 * top);
    std::vector<std::uint32_t> pixels;
    // Each source pixel carries its column in the green byte and its row in the blue byte, so
    // every canvas pixel names the source pixel it came from.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            pixels.push_back(0xFF000000u | x << 8 | y);
    MakeImage(source, 10, 10, pixels);

    Graphics g(&canvas);
    g.DrawImageBox(Rect(left, top, W, H), &source);

    const std::vector<std::uint32_t> result = pixels_of(canvas);
    for (int y = 0; y < canvas.GetHeight(); ++y)
        for (int x = 0; x < canvas.GetWidth(); ++x) {
            const bool inside = x >= left && x < left + W && y >= top && y < top + H;
            const std::uint32_t expected = inside ? 0xFF000000u | NinePatchSource(x - left, W) << 8 |
                                                        NinePatchSource(y - top, H)
                                                  : kBlack;
            ASSERT_EQ(result[y * canvas.GetWidth() + x], expected) << x << "," << y;
        }
}

// Under the pushed state, the clip (0, 0, 1, 1) is translated to (2, 0, 1, 1), so the red fill
// touches only (2, 0). Popping restores the zero translation, the full clip and the white colour.
TEST(GraphicsPixels, StatePoppedAfterDrawingRestoresTranslationAndClip)
{
    MemoryImage canvas;
    MakeOpaqueCanvas(canvas, 4, 1);
    Graphics g(&canvas);
    g.SetColor(Color(255, 255, 255));
    g.PushState();
    g.Translate(2, 0);
    g.ClipRect(0, 0, 1, 1);
    g.SetColor(Color(255, 0, 0));
    g.FillRect(0, 0, 4, 1);  // only (2, 0)
    g.PopState();
    g.FillRect(0, 0, 1, 1);  // white at (0, 0)
    const std::vector<std::uint32_t> expected = {0xFFFFFFFF, kBlack, 0xFFFF0000, kBlack};
    EXPECT_EQ(pixels_of(canvas), expected);
}

}  // namespace
