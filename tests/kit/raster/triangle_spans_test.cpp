// Pixel values of the triangle routines for every destination format: opaque, coloured,
// vertex-coloured, bilinear and blended spans, with the thresholds where a pixel is left alone,
// blended or stored opaquely.
#include "kit/raster/detail/triangle_dest_formats.h"
#include "kit/raster/triangle_rasterizer.h"
#include "kit/raster/triangle_test_canvas.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace Kit {
namespace {

using test::Canvas;
using test::Vtx;

// Interpolants a, r, g, b in 16.16, the same at all three vertices.
struct Channels {
    int32_t a, r, g, b;
};
// Splits ARGB into 16.16 channels: 0x80FF8000 gives a 0x800000, r 0xFF0000, g 0x800000 and b 0.
Channels Of(uint32_t argb)
{
    return {int32_t((argb >> 8) & 0xFF0000), int32_t(argb & 0xFF0000), int32_t((argb & 0xFF00) << 8),
            int32_t((argb & 0xFF) << 16)};
}
// Sets alpha directly in 16.16 so a fraction can be given, e.g. 0xF00001 just above 240.0; the
// alpha Of takes from rgb is discarded.
Channels Alpha(int32_t a, uint32_t rgb) { return {a, Of(rgb).r, Of(rgb).g, Of(rgb).b}; }

// One run of a routine: its label, slot within the destination block, starting pixel, texels, draw
// colour, vertex channels, texture position and the pixel value expected.
struct SpanCase {
    const char* what;
    unsigned entry;  // within the block
    uint32_t dest;
    std::vector<uint32_t> texels;  // one row
    RasterColor colour;
    Channels vertex;
    int32_t u, v;  // 16.16, the same at all vertices
    uint32_t expected;
};

// Opaque white draw colour, for cases that test something other than the colour.
constexpr RasterColor kWhite{255, 255, 255, 255};
// One half in 16.16; u and v at kHalf sit between texels, which the bilinear cases rely on.
constexpr int32_t kHalf = 0x8000;

// Runs one table entry over the triangle (2, 2), (10, 2), (2, 10) and returns the value of its
// pixels, after checking that every covered pixel got it and nothing else changed.
template <class Pixel>
uint32_t RunEntry(unsigned block, const SpanCase& c)
{
    RasterTexture texture;
    texture.bits = c.texels.data();
    // One row whose width equals its texel count, so u 1 << 16 on a single texel is past the end.
    texture.width = int32_t(c.texels.size());
    texture.height = 1;
    texture.texelCount = int32_t(c.texels.size());
    RasterVertex v[3];
    const int corners[3][2] = {{2, 2}, {10, 2}, {2, 10}};
    for (int i = 0; i < 3; ++i)
        v[i] = {corners[i][0] << 16, corners[i][1] << 16, c.vertex.a, c.vertex.r, c.vertex.g, c.vertex.b, c.u, c.v};

    // The canvas type sets the pixel size and dest is cut to it, so 0x1234 stays 16 bits while
    // ARGB cases keep all 32.
    Canvas<Pixel> canvas(12, 12, Pixel(c.dest));
    // Calls the slot directly, past DrawTriangleList's selection and clipping, with the canvas
    // pitch.
    gTriangleRasterizers[block + c.entry](v, canvas.bits(), canvas.pitch(), &texture, &c.colour);
    const Pixel result = canvas.at(2, 2);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            // Same half-open rule as the coverage tests: row y covers x from 2 to 11 - y, so row 2
            // has eight pixels and row 9 one.
            const bool covered = y >= 2 && y < 10 && x >= 2 && x < 12 - y;
            EXPECT_EQ(canvas.at(x, y), covered ? result : Pixel(c.dest)) << c.what << " at " << x << "," << y;
        }
    EXPECT_TRUE(canvas.GuardsIntact()) << c.what;
    return result;
}

class TriangleSpanTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitTriangleRasterizers(); }

    template <class Pixel>
    static void Check(unsigned block, const std::vector<SpanCase>& cases)
    {
        // Only on a mismatch does the routine run again, to print the value in hex; that run
        // repeats the coverage checks.
        for (const SpanCase& c : cases)
            EXPECT_EQ(RunEntry<Pixel>(block, c), c.expected)
                << c.what << std::hex << " got " << RunEntry<Pixel>(block, c);
    }
};

// A single opaque white texel, for cases where the texture should not matter.
const std::vector<uint32_t> kWhiteTexel{0xFFFFFFFF};
// All channels zero, for cases with no vertex colour.
const Channels kNone{0, 0, 0, 0};

TEST_F(TriangleSpanTest, Argb)
{
    // Per the labels: 16 copies texels opaquely, 24 uses texel alpha, 25 is bilinear, 4 and 6 are
    // Gouraud fills. Texel alpha up to 8 leaves the pixel, 9 blends, 240 or more is stored whole;
    // Gouraud alpha 8.0 leaves it, and only above 240.0 is stored. u 0x2FFFF truncates to texel 2,
    // value 3.
    Check<uint32_t>(
        TRI_DEST_ARGB,
        {
            {"alpha texel over transparent", 24, 0, {0x80FFFFFF}, kWhite, kNone, 0, 0, 0x7FFEFEFE},
            {"texel alpha 8 left alone", 24, 0x12345678, {0x08FFFFFF}, kWhite, kNone, 0, 0, 0x12345678},
            {"texel alpha 9 blends", 24, 0xFF000000, {0x09FFFFFF}, kWhite, kNone, 0, 0, 0xFF080808},
            {"texel alpha 240 opaque", 24, 0, {0xF0112233}, kWhite, kNone, 0, 0, 0xFF112233},
            {"texel past the end left alone", 24, 0x12345678, {0xFFFFFFFF}, kWhite, kNone, 1 << 16, 0, 0x12345678},
            {"opaque copy ignores alpha", 16, 0, {0x00FFFFFF}, kWhite, kNone, 0, 0, 0xFFFFFFFF},
            {"opaque copy past the end is black", 16, 0, {0x00FFFFFF}, kWhite, kNone, 0, 1 << 16, 0xFF000000},
            {"nearest fetch reads the texel under u", 16, 0, {1, 2, 3, 4}, kWhite, kNone, 0x2FFFF, 0, 0xFF000003},
            {"A 0 over alpha 0 is transparent black", 26, 0, {0xC8FFFFFF}, {0, 255, 255, 255}, kNone, 0, 0, 0},
            {"colour below 240 coverage opaque", 18, 0, kWhiteTexel, {254, 255, 255, 255}, kNone, 0, 0, 0xFFFEFEFE},
            {"vertex colour modulates and covers", 20, 0xFF000000, kWhiteTexel, kWhite, Of(0x80FF8000), 0, 0,
             0xFF7E3F00},
            {"colour enters twice with vertex colour",
             22,
             0,
             kWhiteTexel,
             {255, 255, 255, 0},
             Of(0xFFFFFFFF),
             0,
             0,
             0xFFFCFC00},
            {"texel and vertex alpha", 28, 0, {0x80FFFFFF}, kWhite, Of(0xFFFFFFFF), 0, 0, 0x7EFDFDFD},
            {"bilinear opaque texel", 25, 0, {0xFF102030}, kWhite, kNone, kHalf, kHalf, 0xFF0F1F2F},
            {"bilinear translucent over opaque", 25, 0xFF000000, {0x80FFFFFF}, kWhite, kNone, kHalf, kHalf, 0xFF7E7E7E},
            {"bilinear translucent over transparent", 25, 0, {0x80FFFFFF}, kWhite, kNone, kHalf, kHalf, 0x7EFDFDFD},
            {"bilinear premultiplied by colour alpha",
             27,
             0xFF000000,
             kWhiteTexel,
             {128, 255, 0, 255},
             kNone,
             kHalf,
             kHalf,
             0xFF7E007E},
            {"gouraud 240.0 blends", 4, 0xFFFFFFFF, {}, kWhite, Alpha(0xF00000, 0xFFFFFF), 0, 0, 0xFFFEFEFE},
            {"gouraud above 240.0 opaque", 4, 0xFFFFFFFF, {}, kWhite, Alpha(0xF00001, 0x123456), 0, 0, 0xFF123456},
            {"gouraud 8.0 left alone", 4, 0xFFFFFFFF, {}, kWhite, Alpha(0x80000, 0), 0, 0, 0xFFFFFFFF},
            {"gouraud above 8.0 blends", 4, 0xFFFFFFFF, {}, kWhite, Alpha(0x80001, 0), 0, 0, 0xFFF6F6F6},
            {"gouraud colour pre-scale", 6, 0, {}, {255, 128, 255, 255}, Of(0xFFFFFFFF), 0, 0, 0xFF7FFEFE},
        });
}

TEST_F(TriangleSpanTest, Rgb888)
{
    // Every pixel written here ends with top byte 0xFF and the destination's top byte never
    // changes the blend, while a pixel left alone keeps its own, as 0x00FFFFFF shows. Colour alpha
    // 0 does not skip the pixel.
    Check<uint32_t>(
        TRI_DEST_888,
        {
            {"white half over white", 24, 0xFFFFFFFF, {0x80FFFFFF}, kWhite, kNone, 0, 0, 0xFFFDFDFD},
            {"destination top byte ignored", 24, 0x00FFFFFF, {0x80FFFFFF}, kWhite, kNone, 0, 0, 0xFFFDFDFD},
            {"gouraud 240.0 blends", 4, 0xFFFFFFFF, {}, kWhite, Alpha(0xF00000, 0xFFFFFF), 0, 0, 0xFFFDFDFD},
            {"gouraud above 240.0 opaque", 4, 0x00FFFFFF, {}, kWhite, Alpha(0xF00001, 0xFFFFFF), 0, 0, 0xFFFFFFFF},
            {"gouraud 8.0 left alone", 4, 0x00FFFFFF, {}, kWhite, Alpha(0x80000, 0), 0, 0, 0x00FFFFFF},
            {"gouraud above 8.0 blends", 4, 0xFFFFFFFF, {}, kWhite, Alpha(0x80001, 0), 0, 0, 0xFFF6F6F6},
            {"colour alpha 0 still scales", 18, 0x0001FF01, kWhiteTexel, {0, 255, 255, 255}, kNone, 0, 0, 0xFF00FE00},
            {"colour alpha 241 opaque", 18, 0xFF000000, kWhiteTexel, {241, 255, 255, 255}, kNone, 0, 0, 0xFFFEFEFE},
            {"colour alpha 240 blends at 239",
             18,
             0xFF000000,
             kWhiteTexel,
             {240, 255, 255, 255},
             kNone,
             0,
             0,
             0xFFEDEDED},
            {"texel alpha 200 colour alpha 0",
             26,
             0xFF01FF01,
             {0xC8FFFFFF},
             {0, 255, 255, 255},
             kNone,
             0,
             0,
             0xFF00FE00},
            {"texel alpha 8 left alone", 26, 0x1201FF01, {0x08FFFFFF}, {255, 1, 2, 3}, kNone, 0, 0, 0x1201FF01},
            {"opaque copy past the end is black", 16, 0x12345678, kWhiteTexel, kWhite, kNone, 0, 1 << 16, 0xFF000000},
            {"alpha routine skips past the end", 24, 0x12345678, kWhiteTexel, kWhite, kNone, 0, 1 << 16, 0x12345678},
            {"opaque copy ignores alpha", 16, 0, {0x00FFFFFF}, kWhite, kNone, 0, 0, 0xFFFFFFFF},
            {"bilinear copy of transparent texels",
             17,
             0x12345678,
             {0x00FFFFFF, 0x00FFFFFF},
             kWhite,
             kNone,
             kHalf,
             kHalf,
             0xFF000000},
            {"vertex colour", 20, 0xFF000000, kWhiteTexel, kWhite, Of(0x80FF8000), 0, 0, 0xFF7E3F00},
            {"bilinear translucent", 25, 0xFFFFFFFF, {0x80FFFFFF}, kWhite, kNone, kHalf, kHalf, 0xFFFDFDFD},
        });
}

TEST_F(TriangleSpanTest, Rgb565)
{
    // Packing truncates: 0x80 gives red 0x10 << 11, green 0x20 << 5 and blue 0x10, so 0x8410;
    // green keeps two more bits, so 0x07 survives only there, as 1 << 5.
    Check<uint16_t>(
        TRI_DEST_565,
        {
            {"pack 0x80", 16, 0, {0xFF808080}, kWhite, kNone, 0, 0, 0x8410},
            {"pack 0x07 keeps green", 16, 0, {0xFF070707}, kWhite, kNone, 0, 0, 0x0020},
            {"pack 08 04 08", 16, 0, {0xFF080408}, kWhite, kNone, 0, 0, 0x0821},
            {"white half over white", 24, 0xFFFF, {0x80FFFFFF}, kWhite, kNone, 0, 0, 0xEF9D},
            {"239 over white", 24, 0xFFFF, {0xEFFFFFFF}, kWhite, kNone, 0, 0, 0xF7DE},
            {"239 over black", 24, 0x0000, {0xEFFFFFFF}, kWhite, kNone, 0, 0, 0xEF7D},
            {"gouraud 240.0 blends", 4, 0xFFFF, {}, kWhite, Alpha(0xF00000, 0xFFFFFF), 0, 0, 0xEF9D},
            {"gouraud above 240.0 opaque", 4, 0x1234, {}, kWhite, Alpha(0xF00001, 0xFFFFFF), 0, 0, 0xFFFF},
            {"gouraud 8.0 left alone", 4, 0x1234, {}, kWhite, Alpha(0x80000, 0), 0, 0, 0x1234},
            {"gouraud above 8.0 blends", 4, 0xFFFF, {}, kWhite, Alpha(0x80001, 0), 0, 0, 0xEF7D},
            {"colour alpha 0 still scales", 18, 0xFFFF, kWhiteTexel, {0, 255, 255, 255}, kNone, 0, 0, 0xF7BE},
            {"opaque copy ignores alpha", 16, 0, {0x00FFFFFF}, kWhite, kNone, 0, 0, 0xFFFF},
            {"opaque copy past the end is black", 16, 0x1234, kWhiteTexel, kWhite, kNone, 1 << 16, 0, 0x0000},
            {"alpha routine skips past the end", 24, 0x1234, kWhiteTexel, kWhite, kNone, 1 << 16, 0, 0x1234},
            {"vertex colour", 20, 0, kWhiteTexel, kWhite, Of(0x80FF8000), 0, 0, 0x79E0},
            {"bilinear opaque texel", 25, 0, {0xFF102030}, kWhite, kNone, kHalf, kHalf, 0x08E5},
            {"bilinear translucent over white", 25, 0xFFFF, {0x80FFFFFF}, kWhite, kNone, kHalf, kHalf, 0xF7DE},
            {"bilinear translucent over black", 25, 0, {0x80FFFFFF}, kWhite, kNone, kHalf, kHalf, 0x7BEF},
        });
}

TEST_F(TriangleSpanTest, Rgb555)
{
    // Packs like 565 with five green bits and red at 10: grey 0x80 is 0x4210, white 0x7FFF. A
    // blend writes the top bit clear even over 0xFFFF, while a pixel left alone keeps it.
    Check<uint16_t>(
        TRI_DEST_555,
        {
            {"pack grey", 16, 0, {0xFF808080}, kWhite, kNone, 0, 0, 0x4210},
            {"pack white", 16, 0, {0xFFFFFFFF}, kWhite, kNone, 0, 0, 0x7FFF},
            {"pack 0x07", 16, 0xFFFF, {0x07070707}, kWhite, kNone, 0, 0, 0x0000},
            {"white half over white", 24, 0x7FFF, {0x80FFFFFF}, kWhite, kNone, 0, 0, 0x77BD},
            {"top bit cleared by a blend", 24, 0xFFFF, {0x80FFFFFF}, kWhite, kNone, 0, 0, 0x77BD},
            {"gouraud 240.0 blends", 4, 0x7FFF, {}, kWhite, Alpha(0xF00000, 0xFFFFFF), 0, 0, 0x77BD},
            {"gouraud above 240.0 opaque", 4, 0xFFFF, {}, kWhite, Alpha(0xF00001, 0xFFFFFF), 0, 0, 0x7FFF},
            {"gouraud 8.0 left alone", 4, 0xFFFF, {}, kWhite, Alpha(0x80000, 0), 0, 0, 0xFFFF},
            {"gouraud above 8.0 blends", 4, 0x7FFF, {}, kWhite, Alpha(0x80001, 0), 0, 0, 0x77BD},
            {"colour alpha 0 still scales", 18, 0xFFFF, kWhiteTexel, {0, 255, 255, 255}, kNone, 0, 0, 0x7BDE},
            {"texel alpha 200 colour alpha 0", 26, 0x7FFF, {0xC8FFFFFF}, {0, 255, 255, 255}, kNone, 0, 0, 0x7BDE},
            {"opaque copy ignores alpha", 16, 0, {0x00FFFFFF}, kWhite, kNone, 0, 0, 0x7FFF},
            {"opaque copy past the end is black", 16, 0x1234, kWhiteTexel, kWhite, kNone, 1 << 16, 0, 0x0000},
            {"alpha routine skips past the end", 24, 0x1234, kWhiteTexel, kWhite, kNone, 1 << 16, 0, 0x1234},
            {"vertex colour", 20, 0, kWhiteTexel, kWhite, Of(0x80FF8000), 0, 0, 0x3CE0},
            {"bilinear translucent over white", 25, 0x7FFF, {0x80FFFFFF}, kWhite, kNone, kHalf, kHalf, 0x7BDE},
        });
}

// The packed 16-bit blend equals the blend of each channel on its own, so no channel carries
// into its neighbour or into the top bit.
TEST_F(TriangleSpanTest, SixteenBitBlendsWorkChannelByChannel)
{
    // Where red sits and how wide green is; blue is the low five bits in both.
    struct Layout {
        unsigned block, redShift, greenBits;
    };
    // Alphas 9 to 229 in steps of 11, all between the leave-alone and opaque thresholds.
    for (const Layout l : {Layout{TRI_DEST_565, 11, 6}, Layout{TRI_DEST_555, 10, 5}})
        for (uint32_t a = 9; a < 240; a += 11)
            for (uint32_t dest : {0xFFFFu, 0x7FFFu, 0x0000u, 0xF81Fu, 0x07E0u, 0x8421u})
                for (uint32_t texel : {0xFFFFFFu, 0xFF00FFu, 0x00FF00u, 0x070707u, 0x80C040u}) {
                    // Slot 24, the texel-alpha routine, with a in the texel's top byte.
                    const SpanCase c{"per channel", 24, dest, {a << 24 | texel}, kWhite, kNone, 0, 0, 0};
                    const uint32_t got = RunEntry<uint16_t>(l.block, c);
                    // The destination keeps (255 - a) >> 3 out of 32: a 128 gives 15.
                    const uint32_t weight = (255 - a) >> 3;
                    const uint32_t greenMask = (1u << l.greenBits) - 1;
                    // A field's new value: destination times weight over 32, plus the source byte
                    // times a over 256 cut to field width. For 565 white half over white, red is
                    // (31 * 15 >> 5) + (127 >> 3) = 14 + 15 = 29, green 29 + 31 = 60, blue 29,
                    // packing to 0xEF9D.
                    auto part = [&](uint32_t d, uint32_t s, unsigned drop) {
                        return ((d * weight) >> 5) + (((s * a) >> 8) >> drop);
                    };
                    const uint32_t red = part(dest >> l.redShift & 0x1F, texel >> 16 & 0xFF, 3);
                    // Green drops two bits in 565 and three in 555.
                    const uint32_t green = part(dest >> 5 & greenMask, texel >> 8 & 0xFF, 8 - l.greenBits);
                    const uint32_t blue = part(dest & 0x1F, texel & 0xFF, 3);
                    EXPECT_EQ(got, red << l.redShift | green << 5 | blue)
                        << std::hex << dest << " " << texel << " " << a;
                }
}

TEST_F(TriangleSpanTest, GouraudFillInterpolatesFromTheVertexColours)
{
    Canvas<uint32_t> canvas(20, 20, 0);
    // Red, green and blue corners; (8, 0) is halfway from red to green, so each is about 127 give
    // or take one, and every covered pixel is opaque.
    const std::vector<ClipVertex> v{Vtx(0, 0, 0, 0, 0xFFFF0000), Vtx(16, 0, 0, 0, 0xFF00FF00),
                                    Vtx(0, 16, 0, 0, 0xFF0000FF)};
    DrawTriangleList(v.data(), 3, nullptr, RasterColor{}, 0, {0, 0, 20, 20}, canvas.bits(), canvas.pitch(), 0x8888,
                     false, true);
    EXPECT_EQ(canvas.at(0, 0), 0xFFFF0000u);
    // Halfway along the top edge: red and green each about half.
    const uint32_t mid = canvas.at(8, 0);
    EXPECT_NEAR(int(mid >> 16 & 0xFF), 127, 1);
    EXPECT_NEAR(int(mid >> 8 & 0xFF), 127, 1);
    EXPECT_EQ(mid & 0xFF, 0u);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16 - y; ++x)
            EXPECT_EQ(canvas.at(x, y) >> 24, 0xFFu) << x << "," << y;
}

// A pitch that is not a whole number of pixels loses its remainder.
TEST_F(TriangleSpanTest, PitchIsWholePixels)
{
    // Pitch in bytes as passed and where the second row should start: 2562 on 4-byte pixels acts
    // as 2560, 1281 on 2-byte pixels as 1280.
    struct Format {
        int code, pitch, rowBytes;
    };
    for (const Format f : {Format{0x8888, 2562, 2560}, Format{0x888, 2562, 2560}, Format{0x565, 1281, 1280},
                           Format{0x555, 1281, 1280}}) {
        std::vector<uint8_t> bits(4 * 1024, 0);
        // A 1 by 2 rectangle as two triangles, clipped to those two pixels, drawn with an opaque
        // white texel.
        const std::vector<ClipVertex> v{Vtx(0, 0), Vtx(1, 0), Vtx(0, 2), Vtx(1, 2)};
        const uint32_t texel = 0xFFFFFFFF;
        const TriangleTexture texture{&texel, 1, 1, false};
        DrawTriangleList(v.data(), 4, &texture, RasterColor{}, 0, {0, 0, 1, 2}, bits.data(), f.pitch, f.code, false,
                         false);
        std::vector<size_t> written;
        for (size_t i = 0; i < bits.size(); ++i)
            if (bits[i])
                written.push_back(i);
        // White is nonzero in every byte of each format here, so exactly two pixels' bytes appear:
        // the first at 0, the last ending one pixel past rowBytes.
        const size_t pixelBytes = (f.code == 0x565 || f.code == 0x555) ? 2 : 4;
        ASSERT_EQ(written.size(), 2 * pixelBytes) << f.code;
        EXPECT_EQ(written.front(), 0u);
        EXPECT_EQ(written.back(), size_t(f.rowBytes) + pixelBytes - 1) << f.code;
    }
}

}  // namespace
}  // namespace Kit

namespace Kit::raster {
namespace {

// Checks every numerator below 2^17 against every divisor from 1 to 256, the range l takes in
// DividingCompose below.
TEST(CoverageDivision, EqualsDivisionOverItsWholeDomain)
{
    for (uint32_t l = 1; l <= 256; ++l)
        for (uint32_t n = 0; n < (1u << 17); ++n)
            ASSERT_EQ(DivideByCoverage(n, l), n / l) << n << " / " << l;
}

// The ARGB blend as first written, dividing each channel by the result's coverage.
uint32_t DividingCompose(uint32_t d, uint32_t sr, uint32_t sg, uint32_t sb, uint32_t A)
{
    const uint32_t da = d >> 24;
    const uint32_t inv = 256 - A;
    // Result coverage is 256 minus the product of both transparencies over 256: da 0 and A 128
    // give l 128, stored as alpha 127; an opaque destination gives 256 unless A is 0.
    const uint32_t l = 256 - (((256 - da) * inv) >> 8);
    // Only da 0 with A 0 makes l 0; the result is then transparent black, with no division by
    // zero.
    if (l == 0)
        return 0;
    // Destination channel weighted by its alpha and by inv, plus 256 times the source term,
    // divided by l: with da 0 and A 128 a channel is 256 * sc / 128, twice the source term.
    auto channel = [&](uint32_t dc, uint32_t sc) { return ((((dc * da) >> 8) * inv + 256 * sc) / l) & 0xFF; };
    return (l - 1) << 24 | channel(d >> 16 & 0xFF, sr) << 16 | channel(d >> 8 & 0xFF, sg) << 8 | channel(d & 0xFF, sb);
}

TEST(CoverageDivision, ArgbBlendEqualsTheDividingBlendForEveryAlphaPairAndChannel)
{
    // Channels are independent: every destination channel value meets three source terms.
    for (uint32_t da = 0; da < 256; ++da)
        for (uint32_t A = 0; A < 256; ++A)
            for (uint32_t dc = 0; dc < 256; ++dc) {
                // All three destination channels equal dc while the source terms are 0, 255 and
                // dc, so each run checks three pairings across all 256^3 combinations of da, A and
                // dc.
                const uint32_t d = da << 24 | dc << 16 | dc << 8 | dc;
                ASSERT_EQ(DestArgb::Compose(d, 0, 255, dc, A), DividingCompose(d, 0, 255, dc, A))
                    << da << " " << A << " " << dc;
            }
}

}  // namespace
}  // namespace Kit::raster
