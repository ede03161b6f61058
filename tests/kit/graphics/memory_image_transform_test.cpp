// Transformed blits of memory images: float and rotated blits, nearest and smooth stretching,
// matrix and triangle blits, pixel for pixel.
#include "kit/graphics/memory_image_test_support.h"
#include "kit/raster/triangle_rasterizer.h"

#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace image_test;
using Kit::Rect;

const std::uint32_t D = 0xFF445566u;

// Every pixel of image outside `area` still holds `value`.
void ExpectOutsideUnchanged(Kit::MemoryImage& image, const Rect& area, std::uint32_t value)
{
    const Pixels p = pixels_of(image);
    for (int y = 0; y < image.mHeight; ++y)
        for (int x = 0; x < image.mWidth; ++x)
            if (x < area.mX || x >= area.mX + area.mWidth || y < area.mY || y >= area.mY + area.mHeight) {
                EXPECT_EQ(p[size_t(y) * image.mWidth + x], value) << x << "," << y;
            }
    EXPECT_TRUE(guard_intact(image));
}

class TransformTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Kit::InitTriangleRasterizers(); }
};

TEST_F(TransformTest, FastStretchRepeatsPixels)
{
    auto src = make_image(2, 2, {A, B, C, D});
    auto canvas = make_filled(6, 6, 0);
    canvas->StretchBlt(src.get(), Rect(1, 1, 4, 4), Rect(0, 0, 2, 2), Rect(0, 0, 6, 6), kWhite, 0, true);
    // Full compositing of an opaque pixel over transparent black: each channel c becomes (255 c) >> 8.
    const std::uint32_t a = 0xFFA90000u, b = 0xFF00BA00u, c = 0xFF0000CBu, d = 0xFF435465u;
    const Pixels p = pixels_of(*canvas);
    const std::uint32_t expected[4][4] = {{a, a, b, b}, {a, a, b, b}, {c, c, d, d}, {c, c, d, d}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(p[size_t(y + 1) * 6 + x + 1], expected[y][x]) << x << "," << y;
    ExpectOutsideUnchanged(*canvas, Rect(1, 1, 4, 4), 0);
    EXPECT_TRUE(src->mDrawn);

    // Clipped on the left: the window moves with the cut.
    auto clipped = make_filled(4, 4, 0);
    clipped->StretchBlt(src.get(), Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), Rect(2, 0, 2, 4), kWhite, 0, true);
    EXPECT_EQ(pixels_of(*clipped), (Pixels{0, 0, b, b, 0, 0, b, b, 0, 0, d, d, 0, 0, d, d}));
}

TEST_F(TransformTest, FastStretchWithColourDrawsNothingButAnnouncesAChange)
{
    auto src = make_filled(2, 2, A);
    auto canvas = make_filled(4, 4, 0);
    const int version = canvas->mBitsVersion;
    canvas->StretchBlt(src.get(), Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), Rect(0, 0, 4, 4), Kit::Color(255, 255, 255, 254),
                       0, true);
    EXPECT_EQ(pixels_of(*canvas), Pixels(16, 0));
    EXPECT_GT(canvas->mBitsVersion, version);
}

TEST_F(TransformTest, SmoothStretchOfUniformColour)
{
    struct Case {
        int srcSize, destSize, drawMode;
        std::uint32_t expected;
    };
    // Over an opaque destination each channel becomes (255 c) >> 8; draw mode 3 stores c.
    for (const Case k : {Case{4, 8, 0, 0xFF6395C7u}, Case{8, 4, 0, 0xFF6395C7u}, Case{4, 8, 3, 0xFF6496C8u},
                         Case{8, 4, 3, 0xFF6496C8u}, Case{5, 5, 0, 0xFF6395C7u}}) {
        auto src = make_filled(k.srcSize, k.srcSize, 0xFF6496C8u);
        auto canvas = make_filled(12, 12, 0xFF0A0B0Cu);
        const Rect dest(2, 3, k.destSize, k.destSize);
        canvas->StretchBlt(src.get(), dest, Rect(0, 0, k.srcSize, k.srcSize), Rect(0, 0, 12, 12), kWhite, k.drawMode,
                           false);
        const Pixels p = pixels_of(*canvas);
        for (int y = 0; y < k.destSize; ++y)
            for (int x = 0; x < k.destSize; ++x)
                ASSERT_EQ(p[size_t(y + 3) * 12 + x + 2], k.expected)
                    << k.srcSize << "->" << k.destSize << " at " << x << "," << y;
        ExpectOutsideUnchanged(*canvas, dest, 0xFF0A0B0Cu);
    }
}

TEST_F(TransformTest, SmoothStretchInterpolatesBetweenSourcePixels)
{
    // Black to white over 2 -> 4 columns: steps of 1/3 weigh the neighbours 171:86 and 85:172 of 257.
    auto src = make_image(2, 1, {0xFF000000u, 0xFFFFFFFFu});
    auto canvas = make_filled(4, 1, 0);
    canvas->StretchBlt(src.get(), Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 4, 1), kWhite, 3, false);
    EXPECT_EQ(pixels_of(*canvas), (Pixels{0xFF000000u, 0xFF555555u, 0xFFABABABu, 0xFFFFFFFFu}));
}

TEST_F(TransformTest, SmoothStretchBlendsByResampledAlpha)
{
    // A transparent source leaves the destination alone; a half-transparent one blends by it.
    auto clear = make_filled(2, 2, 0x00FFFFFFu);
    auto canvas = make_filled(4, 4, 0xFF204060u);
    canvas->StretchBlt(clear.get(), Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), Rect(0, 0, 4, 4), kWhite, 0, false);
    EXPECT_EQ(pixels_of(*canvas), Pixels(16, 0xFF204060u));

    auto half = make_filled(4, 4, 0x80FFFFFFu);
    auto target = make_filled(2, 2, 0x00000000u);
    target->StretchBlt(half.get(), Rect(0, 0, 2, 2), Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), kWhite, 0, false);
    // A16 = 128, colour 255: a = (255 x 128) / 255 = 128, channels (128 x 255) >> 8 = 127.
    EXPECT_EQ(pixels_of(*target), Pixels(4, 0x807F7F7Fu));
}

TEST_F(TransformTest, RotatedBlitOutsideTheClipChangesNothing)
{
    auto src = make_filled(4, 4, A);
    auto canvas = make_filled(16, 16, 0x12345678u);
    const int version = canvas->mBitsVersion;
    canvas->BltRotated(src.get(), 20, 20, Rect(0, 0, 4, 4), Rect(0, 0, 16, 16), kWhite, 0, 0.7, 2, 2);
    canvas->BltRotated(src.get(), 2, 2, Rect(0, 0, 4, 4), Rect(10, 10, 6, 6), kWhite, 0, 0.3, 2, 2);
    canvas->BltF(src.get(), 2, 2, Rect(0, 0, 4, 4), Rect(8, 0, 0, 16), kWhite, 0);
    EXPECT_EQ(pixels_of(*canvas), Pixels(256, 0x12345678u));
    EXPECT_EQ(canvas->mBitsVersion, version);
}

TEST_F(TransformTest, FloatBlitAtWholePixelsDrawsEverySourcePixel)
{
    // Each sample weighs its own pixel 254 of 255 and clamps its neighbours to the edge.
    auto src = make_image(3, 2, {A, B, C, D, A, B});
    auto canvas = make_filled(8, 6, 0);
    canvas->BltF(src.get(), 2, 1, Rect(0, 0, 3, 2), Rect(0, 0, 8, 6), kWhite, 0);
    auto dim = [](std::uint32_t p) {  // channels times 254 / 256, stored opaque
        auto c = [&](int s) { return (((p >> s) & 0xFF) * 254 / 256) << s; };
        return 0xFF000000u | c(16) | c(8) | c(0);
    };
    const Pixels p = pixels_of(*canvas);
    const std::uint32_t expected[2][3] = {{dim(A), dim(B), dim(C)}, {dim(D), dim(A), dim(B)}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(p[size_t(y + 1) * 8 + x + 2], expected[y][x]) << x << "," << y;
    ExpectOutsideUnchanged(*canvas, Rect(2, 1, 3, 2), 0);

    // A one-pixel-wide source draws its column.
    auto column = make_image(1, 3, {A, B, C});
    auto narrow = make_filled(3, 5, 0);
    narrow->BltF(column.get(), 1, 1, Rect(0, 0, 1, 3), Rect(0, 0, 3, 5), kWhite, 0);
    const Pixels q = pixels_of(*narrow);
    EXPECT_EQ(q[1 * 3 + 1], dim(A));
    EXPECT_EQ(q[2 * 3 + 1], dim(B));
    EXPECT_EQ(q[3 * 3 + 1], dim(C));
    ExpectOutsideUnchanged(*narrow, Rect(1, 1, 1, 3), 0);
}

TEST_F(TransformTest, FloatBlitAtHalfPixelBlendsNeighbours)
{
    auto src = make_image(3, 1, {A, B, C});
    auto canvas = make_filled(16, 3, 0);
    canvas->BltF(src.get(), 10.5f, 1, Rect(0, 0, 3, 1), Rect(0, 0, 16, 3), kWhite, 0);
    const Pixels p = pixels_of(*canvas);
    EXPECT_EQ(p[16 + 10], 0u);  // samples u = -0.5: before the source
    // u = 0.5: columns 0 and 1 at 32767 and 32769 of 65536, each weight 127 of 255.
    EXPECT_EQ(p[16 + 11], 0xFF545C00u);
    EXPECT_NE(p[16 + 12], 0u);
    // u = 2.5: the last column with itself as the clamped neighbour.
    EXPECT_EQ(p[16 + 13], 0xFF0000CAu);
    EXPECT_EQ(p[16 + 14], 0u);
}

// At any fractional position an unrotated W x H source covers exactly W x H pixels: the
// samples u = 0.5 .. W - 0.5 and v = 0.5 .. H - 0.5, the last ones blending with the edge.
TEST_F(TransformTest, FloatBlitAtFractionalPositionCoversTheWholeSource)
{
    struct Case {
        int w, h;
        float x, y;
    };
    for (const Case k : {Case{3, 2, 2.5f, 1.5f}, Case{1, 3, 1.25f, 1}, Case{2, 1, 1, 2.75f}, Case{1, 1, 3.5f, 2.5f}}) {
        auto src = make_filled(k.w, k.h, 0xFF808080u);
        auto canvas = make_filled(10, 8, 0);
        canvas->BltF(src.get(), k.x, k.y, Rect(0, 0, k.w, k.h), Rect(0, 0, 10, 8), kWhite, 0);
        const Rect covered(int(std::ceil(k.x)), int(std::ceil(k.y)), k.w, k.h);
        const Pixels p = pixels_of(*canvas);
        for (int y = covered.mY; y < covered.mY + covered.mHeight; ++y)
            for (int x = covered.mX; x < covered.mX + covered.mWidth; ++x)
                EXPECT_NE(p[size_t(y) * 10 + x], 0u) << k.w << "x" << k.h << " at " << x << "," << y;
        ExpectOutsideUnchanged(*canvas, covered, 0);
    }
}

TEST_F(TransformTest, RotatedBlitAlphaColourAndAdditiveMode)
{
    // Coverage 128 over transparent black: alpha newA - 1 = 127, colour restored by the division.
    auto soft = make_filled(1, 1, 0x81FFFFFFu);
    auto canvas = make_filled(1, 1, 0);
    canvas->BltF(soft.get(), 0, 0, Rect(0, 0, 1, 1), Rect(0, 0, 1, 1), kWhite, 0);
    EXPECT_EQ(pixels_of(*canvas)[0], 0x7FFEFEFEu);

    // Additive: the destination keeps its alpha, channels add and saturate.
    auto grey = make_filled(1, 1, 0xFF404040u);
    auto lit = make_filled(1, 1, 0x80102030u);
    lit->BltF(grey.get(), 0, 0, Rect(0, 0, 1, 1), Rect(0, 0, 1, 1), kWhite, Kit::DRAWMODE_ADDITIVE);
    EXPECT_EQ(pixels_of(*lit)[0], 0x804F5F6Fu);

    // A red colour at alpha 255: the weight becomes (254 x 255) >> 8 = 253, green and blue go to 0.
    auto white = make_filled(1, 1, 0xFFFFFFFFu);
    auto tinted = make_filled(1, 1, 0xFF000000u);
    tinted->BltF(white.get(), 0, 0, Rect(0, 0, 1, 1), Rect(0, 0, 1, 1), Kit::Color(255, 0, 0, 255), 0);
    // Q_r = (255 x 253 x 256) >> 16 = 252; Q_g = (P_g x 1) >> 8 = 0.
    EXPECT_EQ(pixels_of(*tinted)[0], 0xFFFC0000u);
}

TEST_F(TransformTest, RotatedBlitStaysInsideClipAndImage)
{
    auto src = make_filled(10, 10, 0xFFFFFFFFu);
    auto canvas = make_filled(12, 12, 0);
    for (double angle : {0.0, 0.4, 1.3, 2.9, -0.8})
        canvas->BltRotated(src.get(), 1, 1, Rect(-3, -3, 20, 20), Rect(3, 2, 6, 7), kWhite, 0, angle, 5, 5);
    ExpectOutsideUnchanged(*canvas, Rect(3, 2, 6, 7), 0);
    EXPECT_NE(pixels_of(*canvas)[5 * 12 + 5], 0u);
}

TEST_F(TransformTest, MatrixBlitModes)
{
    auto src = make_image(2, 2, {A, B, C, D});
    Kit::Matrix3 scale;
    scale.Scale(2, 2);

    // Corners at whole pixels 0..4: each texel fills a 2 x 2 block, copied exactly.
    auto canvas = make_filled(6, 6, 0);
    canvas->BltMatrix(src.get(), 2.5f, 2.5f, scale, Rect(0, 0, 6, 6), kWhite, 0, Rect(0, 0, 2, 2), false);
    const Pixels p = pixels_of(*canvas);
    const std::uint32_t expected[4][4] = {{A, A, B, B}, {A, A, B, B}, {C, C, D, D}, {C, C, D, D}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(p[size_t(y) * 6 + x], expected[y][x]) << x << "," << y;
    ExpectOutsideUnchanged(*canvas, Rect(0, 0, 4, 4), 0);

    // The additive mode has no software path.
    auto additive = make_filled(6, 6, 0);
    const int version = additive->mBitsVersion;
    additive->BltMatrix(src.get(), 2.5f, 2.5f, scale, Rect(0, 0, 6, 6), kWhite, Kit::DRAWMODE_ADDITIVE,
                        Rect(0, 0, 2, 2), false);
    EXPECT_EQ(pixels_of(*additive), Pixels(36, 0));
    EXPECT_GT(additive->mBitsVersion, version);

    // A colour modulates the texels; (255, 0, 0) keeps red at (c x 255) >> 8.
    auto red = make_filled(6, 6, 0);
    red->BltMatrix(src.get(), 2.5f, 2.5f, scale, Rect(0, 0, 6, 6), Kit::Color(255, 0, 0, 255), 0, Rect(0, 0, 2, 2),
                   false);
    EXPECT_EQ(pixels_of(*red)[0], 0xFFA90000u);
    EXPECT_EQ(pixels_of(*red)[3 * 6 + 3], 0xFF430000u);

    // Blend flag: bilinear; inside a uniform texture four taps of 63 give coverage 252, channels 126.
    auto grey = make_filled(4, 4, 0xFF808080u);
    auto smooth = make_filled(6, 6, 0);
    smooth->BltMatrix(grey.get(), 2.5f, 2.5f, Kit::Matrix3(), Rect(0, 0, 6, 6), kWhite, 0, Rect(0, 0, 4, 4), true);
    EXPECT_EQ(pixels_of(*smooth)[2 * 6 + 2], 0xFF7E7E7Eu);

    // Clip rectangle: only its pixels change.
    auto clipped = make_filled(6, 6, 0);
    clipped->BltMatrix(src.get(), 2.5f, 2.5f, scale, Rect(1, 1, 2, 3), kWhite, 0, Rect(0, 0, 2, 2), false);
    ExpectOutsideUnchanged(*clipped, Rect(1, 1, 2, 3), 0);
    EXPECT_EQ(pixels_of(*clipped)[1 * 6 + 1], A);
}

TEST_F(TransformTest, MatrixBlitIntoDeclaredOpaqueDestinationIgnoresItsAlpha)
{
    auto texel = make_filled(1, 1, 0x80FFFFFFu);
    auto argb = make_filled(1, 1, 0);
    argb->BltMatrix(texel.get(), 0.5f, 0.5f, Kit::Matrix3(), Rect(0, 0, 1, 1), kWhite, 0, Rect(0, 0, 1, 1), false);
    EXPECT_EQ(pixels_of(*argb)[0], 0x7FFEFEFEu);

    auto opaque = make_filled(1, 1, 0);
    opaque->SetTransparencyFlags(false, false);
    opaque->BltMatrix(texel.get(), 0.5f, 0.5f, Kit::Matrix3(), Rect(0, 0, 1, 1), kWhite, 0, Rect(0, 0, 1, 1), false);
    EXPECT_EQ(pixels_of(*opaque)[0], 0xFF7F7F7Fu);
}

std::vector<Kit::TriangleVertex> Square(float x0, float y0, float x1, float y1, std::uint32_t colour = 0)
{
    auto v = [&](float x, float y, float u, float t) { return Kit::TriangleVertex{x, y, 0, 1, u, t, 0, 0, colour}; };
    return {v(x0, y0, 0, 0), v(x1, y0, 1, 0), v(x0, y1, 0, 1), v(x1, y0, 1, 0), v(x1, y1, 1, 1), v(x0, y1, 0, 1)};
}

TEST_F(TransformTest, TrianglesOfASubImageMapOntoItsRegion)
{
    boost::shared_ptr<Kit::MemoryImage> parent(
        make_image(4, 4, {A, A, A, A, A, A, A, A, A, A, B, C, A, A, D, B}).release());
    Kit::MemoryImage sub(nullptr);
    sub.SetParentRegion(parent, 2, 2, 2, 2);
    auto canvas = make_filled(4, 4, 0);
    const auto square = Square(0, 0, 2, 2);
    canvas->BltTrianglesTex(&sub, square.data(), 2, Rect(0, 0, 4, 4), kWhite, 0, 1, 1, false);
    EXPECT_EQ(pixels_of(*canvas), (Pixels{0, 0, 0, 0, 0, B, C, 0, 0, D, B, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(parent->mDrawn);
}

TEST_F(TransformTest, TriangleColoursAndTextureAlpha)
{
    // The colour (red, green, blue, alpha) reaches the span routines in their alpha-first order.
    auto white = make_filled(2, 2, 0xFFFFFFFFu);
    auto canvas = make_filled(2, 2, 0);
    const auto square = Square(0, 0, 2, 2);
    canvas->BltTrianglesTex(white.get(), square.data(), 2, Rect(0, 0, 2, 2), Kit::Color(255, 0, 128, 255), 0, 0, 0,
                            false);
    EXPECT_EQ(pixels_of(*canvas), Pixels(4, 0xFFFE007Fu));

    // Vertex colours modulate when any is non-zero.
    auto tinted = make_filled(2, 2, 0);
    const auto blue = Square(0, 0, 2, 2, 0xFF0000FFu);
    tinted->BltTrianglesTex(white.get(), blue.data(), 2, Rect(0, 0, 2, 2), kWhite, 0, 0, 0, false);
    EXPECT_EQ(pixels_of(*tinted), Pixels(4, 0xFF0000FEu));

    // A texture with a transparent pixel blends by its alpha; one declared opaque is copied.
    auto holes = make_image(2, 1, {0x00FFFFFFu, 0xFFFFFFFFu});
    auto blended = make_filled(2, 1, 0xFF102030u);
    const auto strip = Square(0, 0, 2, 1);
    blended->BltTrianglesTex(holes.get(), strip.data(), 2, Rect(0, 0, 2, 1), kWhite, 0, 0, 0, false);
    EXPECT_EQ(pixels_of(*blended), (Pixels{0xFF102030u, 0xFFFFFFFFu}));
    holes->SetTransparencyFlags(false, false);
    auto copied = make_filled(2, 1, 0xFF102030u);
    copied->BltTrianglesTex(holes.get(), strip.data(), 2, Rect(0, 0, 2, 1), kWhite, 0, 0, 0, false);
    EXPECT_EQ(pixels_of(*copied), (Pixels{0xFFFFFFFFu, 0xFFFFFFFFu}));
}

TEST_F(TransformTest, TrianglesWithoutAMemoryImageTextureAreFilledFromVertexColours)
{
    Kit::Image notMemory;
    auto canvas = make_filled(2, 2, 0);
    const auto square = Square(0, 0, 2, 2, 0xFF336699u);
    canvas->BltTrianglesTex(&notMemory, square.data(), 2, Rect(0, 0, 2, 2), kWhite, 0, 0, 0, false);
    EXPECT_EQ(pixels_of(*canvas), Pixels(4, 0xFF336699u));
}

TEST_F(TransformTest, TrianglesStayInsideAClipLargerThanTheImage)
{
    auto white = make_filled(4, 4, 0xFFFFFFFFu);
    auto canvas = make_filled(6, 5, 0);
    const auto huge = Square(-100, -100, 300, 300);
    canvas->BltTrianglesTex(white.get(), huge.data(), 2, Rect(-50, -50, 1000, 1000), kWhite, 0, 0, 0, false);
    EXPECT_EQ(pixels_of(*canvas), Pixels(30, 0xFFFFFFFFu));
    EXPECT_TRUE(guard_intact(*canvas));

    auto clipped = make_filled(6, 5, 0);
    clipped->BltTrianglesTex(white.get(), huge.data(), 2, Rect(1, 2, 3, 2), kWhite, 0, 0, 0, false);
    ExpectOutsideUnchanged(*clipped, Rect(1, 2, 3, 2), 0);
}

}  // namespace
