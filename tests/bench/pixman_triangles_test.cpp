// pixman, the triangle benchmark's baseline, draws the rasteriser's textured triangles over the
// same pixels from the same texels. Its blend is not the rasteriser's: the rasteriser leaves a
// pixel alone up to texel alpha 8 and stores it opaquely from 240, and rounds its own way, so
// colours may differ by up to 15 (of 255) where pixman blends instead; a texel or a pixel off by
// one differs by far more.
#include "kit/raster/triangle_rasterizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#if defined(PETALINES_HAVE_PIXMAN)
#include "baselines/pixman_triangles.h"
#endif

namespace {

#if defined(PETALINES_HAVE_PIXMAN)

constexpr int kWidth = 160, kHeight = 120, kSide = 16;
constexpr std::uint32_t kBackground = 0xFF204060;

// A transparent border: past the texture's edge the rasteriser reads on into the next or the
// previous row where pixman reads transparent texels.
std::vector<std::uint32_t> texels()
{
    std::vector<std::uint32_t> t(kSide * kSide);
    for (int i = 0; i < kSide * kSide; ++i) {
        const int x = i % kSide, y = i / kSide;
        const bool border = x == 0 || y == 0 || x == kSide - 1 || y == kSide - 1;
        t[i] = (border ? 0 : std::uint32_t(i * 37 & 0xFF) << 24) | std::uint32_t(i * 2654435761u >> 8 & 0xFFFFFF);
    }
    return t;
}

int channel_difference(std::uint32_t a, std::uint32_t b)
{
    int most = 0;
    for (int shift = 0; shift < 32; shift += 8)
        most = std::max(most, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
    return most;
}

// Squares at whole, quarter and half pixels, and a sheared parallelogram. Each texel covers one
// pixel's width and height, and no sample falls on a texel's edge, where the rasteriser's
// stepping and pixman's matrix could round apart.
const std::vector<std::vector<baseline::TexturedVertex>> kShapes = {
    {{10, 10, 0, 0}, {26, 10, 1, 0}, {10, 26, 0, 1}, {26, 26, 1, 1}},
    {{40.25f, 12.5f, 0, 0}, {56.25f, 12.5f, 1, 0}, {40.25f, 28.5f, 0, 1}, {56.25f, 28.5f, 1, 1}},
    {{70.75f, 40.25f, 0, 0}, {86.75f, 40.25f, 1, 0}, {70.75f, 56.25f, 0, 1}, {86.75f, 56.25f, 1, 1}},
    {{20.25f, 60.5f, 0, 0}, {36.25f, 60.5f, 1, 0}, {24.25f, 76.5f, 0, 1}, {40.25f, 76.5f, 1, 1}},
};

TEST(PixmanTriangles, DrawTheRasterisersTrianglesOverTheSamePixels)
{
    Kit::InitTriangleRasterizers();
    const std::vector<std::uint32_t> pixels = texels();
    const Kit::TriangleTexture texture{pixels.data(), kSide, kSide, true};
    for (bool bilinear : {false, true}) {
        SCOPED_TRACE(bilinear ? "bilinear" : "nearest");
        std::vector<std::uint32_t> ours(kWidth * kHeight, kBackground), theirs = ours;
        baseline::PixmanTriangles pixman(pixels.data(), kSide, kSide, theirs.data(), kWidth, kHeight, bilinear);
        for (const auto& s : kShapes) {
            std::vector<Kit::ClipVertex> strip;
            for (const auto& v : s)
                strip.push_back({v.x, v.y, v.u, v.v, 0});
            Kit::DrawTriangleList(strip.data(), 4, &texture, Kit::RasterColor{}, 0,
                                  Kit::TriangleClip{0, 0, kWidth, kHeight}, ours.data(), kWidth * 4, 0x8888, bilinear,
                                  false);
            pixman.draw_parallelogram(s[0], s[1], s[2], s[3]);
        }
        int most = 0, drawn = 0;
        for (std::size_t i = 0; i < ours.size(); ++i) {
            most = std::max(most, channel_difference(ours[i], theirs[i]));
            drawn += ours[i] != kBackground;
        }
        EXPECT_LE(most, 15);
        EXPECT_GT(drawn, 2 * kSide * kSide);
    }
}

#else

TEST(PixmanTriangles, DISABLED_NeedPixman) {}

#endif

}  // namespace
