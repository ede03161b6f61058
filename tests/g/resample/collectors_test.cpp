/*
 * Tests the pixel collectors, the samplers that feed them, and scale_nearest. A collector
 * accumulates weighted samples through add, add_linear or add_bilinear, and get writes their mean
 * into a pel and starts over. The Void variants skip samples equal to their void pixel, shift the
 * weight onto the rest, and return the void pixel when nothing was counted. The samplers read a
 * packed byte buffer at 16.16 fixed-point coordinates, wrap at the edges and add what they read
 * into a collector.
 */
#include "g/resample/collectors.h"

#include "g/pixel_reference.h"
#include "g/resample/samplers.h"

#include <gtest/gtest.h>

#include <vector>

using namespace velto::g;

namespace {

// W is 1.0 in the 16.16 fixed point used for weights and coordinates, so W/4 is a quarter and 2*W
// + W/2 is 2.5.
constexpr uint32_t W = 65536;

using pixel_reference::rgb565;

// Reads the collector into a fresh zero pel of type T and returns its raw value. Because get
// starts the collector over, each call consumes everything added since the last one.
template <class T, class C>
uint32_t result(C& c)
{
    T out = make_pel<T>(0);
    c.get(out);
    return out.value();
}

}  // namespace

TEST(Collectors, VoidPixelAloneGivesTheVoidPixel)
{
    // The constructor takes the void pixel that add will skip.
    RGBCollectorVoid<Rgb565> c(make_pel<Rgb565>(0xF81F));
    c.add(make_pel<Rgb565>(0xF81F));
    EXPECT_EQ(result<Rgb565>(c), 0xF81Fu);
    c.add(make_pel<Rgb565>(0x0000));
    c.add(make_pel<Rgb565>(0xFFFF));
    c.add(make_pel<Rgb565>(0xF81F));  // ignored
    // Black and white average per channel with truncation: red 31/2 gives 15, green 63/2 gives 31,
    // blue 31/2 gives 15.
    EXPECT_EQ(result<Rgb565>(c), rgb565(15, 31, 15));
    // get() started over: nothing counted gives the void pixel again.
    EXPECT_EQ(result<Rgb565>(c), 0xF81Fu);
}

TEST(Collectors, LinearAndBilinearWeights)
{
    RGBCollector<Rgb888> c;
    // Weight W/4 takes a quarter of the way from blue 0 to 255, which is 63.75, truncated to 63.
    c.add_linear(make_pel<Rgb888>(0x000000), make_pel<Rgb888>(0x0000FF), W / 4);  // blue 63.75
    EXPECT_EQ(result<Rgb888>(c), 63u);
    c.add_bilinear(make_pel<Rgb888>(0x000000), make_pel<Rgb888>(0x000040), make_pel<Rgb888>(0x000080),
                   make_pel<Rgb888>(0x0000C0), W / 2, W / 2);  // (0 + 64 + 128 + 192) / 4
    EXPECT_EQ(result<Rgb888>(c), 96u);
    // The mean of samples, each counted once.
    c.add(make_pel<Rgb888>(0x102030));
    c.add(make_pel<Rgb888>(0x112233));
    // Per channel 0x10+0x11 gives 0x10, 0x20+0x22 gives 0x21, and 0x30+0x33 = 99 halves to 49,
    // which is 0x31.
    EXPECT_EQ(result<Rgb888>(c), 0x102131u);
}

// When a sample equals the key, its weight moves to the real samples instead of pulling the mean
// toward the key. In "one void per row", the top row gives all its weight to green and the bottom
// row to blue. Half of each gives green 63/2 = 31 and blue 31/2 = 15. In "top void", ty = 0 would
// pick the top row, but both of its samples are void, so the bottom row's p01 green is taken.
TEST(Collectors, VoidRulesPutTheWeightOnRealSamples)
{
    const uint32_t key = 0xF81F, green = 0x07E0, blue = 0x001F;
    struct Case {
        const char* what;
        std::vector<uint32_t> px;  // p0, p1 (linear) or p00, p10, p01, p11 (bilinear)
        uint32_t tx, ty;
        uint32_t expected;
    };
    const Case cases[] = {
        {"linear, first void", {key, green}, W / 4, 0, green},
        {"linear, second void", {green, key}, W / 4, 0, green},
        {"linear, both void", {key, key}, W / 4, 0, key},
        {"bilinear, all void", {key, key, key, key}, W / 3, W / 3, key},
        {"bilinear, top void", {key, key, green, blue}, 0, 0, green},
        {"bilinear, bottom void", {blue, green, key, key}, W, W / 2, green},
        {"bilinear, one void per row", {key, green, blue, key}, W / 2, W / 2, rgb565(0, 31, 15)},
    };
    for (const Case& k : cases) {
        RGBCollectorVoid<Rgb565> c(make_pel<Rgb565>(key));
        if (k.px.size() == 2)
            c.add_linear(make_pel<Rgb565>(k.px[0]), make_pel<Rgb565>(k.px[1]), k.tx);
        else
            c.add_bilinear(make_pel<Rgb565>(k.px[0]), make_pel<Rgb565>(k.px[1]), make_pel<Rgb565>(k.px[2]),
                           make_pel<Rgb565>(k.px[3]), k.tx, k.ty);
        EXPECT_EQ(result<Rgb565>(c), k.expected) << k.what;
    }
}

// Alpha 1 and alpha 0 average to 0.5, which truncates to 0, while the colour channels stay 31.
TEST(Collectors, AlphaAveragesInItsOwnWidth)
{
    RGBACollector<Rgba5551> c;
    c.add(make_pel<Rgba5551>(0xFFFF));
    c.add(make_pel<Rgba5551>(0x7FFF));
    EXPECT_EQ(result<Rgba5551>(c), 0x7FFFu);  // alpha mean 0.5 rounds down to 0

    RGBACollector<Rgba8888> a;
    a.add(make_pel<Rgba8888>(0x80FF0000));
    a.add(make_pel<Rgba8888>(0x00000000));
    // Alpha 0x80 and 0 give 0x40; red 0xFF and 0 give 127.5, truncated to 0x7F.
    EXPECT_EQ(result<Rgba8888>(a), 0x407F0000u);

    // A void Rgba8888 sample must match in all 32 bits.
    RGBACollectorVoid<Rgba8888> v(make_pel<Rgba8888>(0xFFFF00FF));
    v.add(make_pel<Rgba8888>(0x00FF00FF));
    // The void pixel differs from the sample only in alpha, so the sample is counted.
    EXPECT_EQ(result<Rgba8888>(v), 0x00FF00FFu);
}

// The buffer holds two rows of three pixels. At x = 2.5, half of column 2 (200) blends with half
// of column 0 (0), giving 100 = 0x64. Both rows are equal, so wrapping y changes nothing. Point
// sampling at (4, 3) wraps to column 1, row 1, which is 100.
TEST(Samplers, EdgesBlendWithTheOppositeEdge)
{
    // One row of three Rgb888 greys: 0, 100, 200; two rows so that y wraps too.
    const uint8_t px[] = {0, 0, 0, 100, 100, 100, 200, 200, 200, 0, 0, 0, 100, 100, 100, 200, 200, 200};
    RGBCollector<Rgb888> c;
    sample_horizontal<Rgb888>(px, 9, 3, 2, 2 * W + W / 2, 0, c);  // last column with column 0
    EXPECT_EQ(result<Rgb888>(c), 0x646464u);
    sample_bilinear<Rgb888>(px, 9, 3, 2, 2 * W + W / 2, W + W / 2, c);
    EXPECT_EQ(result<Rgb888>(c), 0x646464u);
    sample_point<Rgb888>(px, 9, 3, 2, 4 * W, 3 * W, c);  // wraps once to (1, 1)
    EXPECT_EQ(result<Rgb888>(c), 0x646464u);
    sample_vertical<Rgb888>(px, 9, 3, 2, W, W / 4, c);
    EXPECT_EQ(result<Rgb888>(c), 0x646464u);
}

// Destination column j takes source column floor((j + 0.5) * from / to). For 3->7 the centres land
// at 0.21, 0.64, 1.07, 1.5, 1.93, 2.36 and 2.79, giving 0, 0, 1, 1, 1, 2, 2. For 5->2 they land at
// 1.25 and 3.75.
TEST(ScaleNearest, TakesThePixelUnderEachCentre)
{
    struct Case {
        int from, to;
        std::vector<uint8_t> columns;
    };
    const Case cases[] = {
        {4, 2, {1, 3}}, {2, 4, {0, 0, 1, 1}}, {5, 2, {1, 3}}, {3, 7, {0, 0, 1, 1, 1, 2, 2}}, {4, 4, {0, 1, 2, 3}},
    };
    for (const Case& k : cases) {
        std::vector<uint8_t> src(std::size_t(k.from) * 3);
        for (int i = 0; i < k.from * 3; ++i)
            src[std::size_t(i)] = uint8_t(i / 3 * 10 + i % 3);
        // Prefilled with 0xEE, so any byte left unwritten fails the comparison.
        std::vector<uint8_t> dst(std::size_t(k.to) * 3, 0xEE);
        // Three bytes per pixel. The arguments are the destination buffer, pitch in bytes, width
        // and height, then the same four for the source.
        scale_nearest<3>(dst.data(), k.to * 3, k.to, 1, src.data(), k.from * 3, k.from, 1);
        for (int j = 0; j < k.to; ++j)
            for (int b = 0; b < 3; ++b)
                EXPECT_EQ(dst[std::size_t(j * 3 + b)], k.columns[std::size_t(j)] * 10 + b) << k.from << "->" << k.to;
    }
    // Rows follow the same rule; pitch may exceed the row.
    const uint16_t src[3][2] = {{1, 2}, {3, 4}, {5, 6}};
    uint16_t dst[2][3] = {};
    // The destination pitch of 6 bytes holds three uint16 values, but the width is 2, so the third
    // column is beyond the row.
    scale_nearest<2>(reinterpret_cast<uint8_t*>(dst), 6, 2, 2, reinterpret_cast<const uint8_t*>(src), 4, 2, 3);
    EXPECT_EQ(dst[0][0], 1);
    EXPECT_EQ(dst[0][1], 2);
    EXPECT_EQ(dst[1][0], 5);  // rows (0.75 -> 0) and (2.25 -> 2)
    EXPECT_EQ(dst[1][1], 6);
    EXPECT_EQ(dst[0][2], 0);  // beyond the width: untouched
}
