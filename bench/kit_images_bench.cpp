// Software Blt of a 256 x 256 image with an alpha channel (a sprite: opaque middle, soft edge,
// transparent corners) onto an 800 x 600 MemoryImage, reported as images per second. The opaque
// canvas takes the run-length path; the transparent canvas and the tinted draw composite every
// pixel.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "kit/graphics/memory_image.h"

namespace {

constexpr int kSprite = 256;

std::vector<std::uint32_t> sprite_pixels()
{
    std::vector<std::uint32_t> p(kSprite * kSprite);
    for (int y = 0; y < kSprite; ++y)
        for (int x = 0; x < kSprite; ++x) {
            const double r = std::hypot(x - 127.5, y - 127.5);
            const int a = r < 100 ? 255 : r < 128 ? static_cast<int>((128 - r) * 255 / 28) : 0;
            p[y * kSprite + x] = static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(x) << 16 |
                                 static_cast<std::uint32_t>(y) << 8 | 0x40;
        }
    return p;
}

void run(benchmark::State& state, bool opaqueCanvas, Kit::Color color)
{
    const std::vector<std::uint32_t> pixels = sprite_pixels();
    Kit::MemoryImage sprite(nullptr);
    sprite.SetBits(pixels.data(), kSprite, kSprite, true);
    Kit::MemoryImage canvas(nullptr);
    const std::vector<std::uint32_t> back(800 * 600, opaqueCanvas ? 0xFF204060u : 0u);
    canvas.SetBits(back.data(), 800, 600, true);
    const Kit::Rect whole(0, 0, kSprite, kSprite);
    int i = 0;
    for (auto _ : state) {
        canvas.Blt(&sprite, (i * 37) % (800 - kSprite), (i * 53) % (600 - kSprite), whole, color, Kit::DRAWMODE_NORMAL);
        ++i;
        benchmark::DoNotOptimize(canvas.mBits);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("images");
}

void BM_BltAlphaOpaqueCanvas(benchmark::State& state) { run(state, true, Kit::Color(255, 255, 255, 255)); }
void BM_BltAlphaTransparentCanvas(benchmark::State& state) { run(state, false, Kit::Color(255, 255, 255, 255)); }
void BM_BltAlphaTinted(benchmark::State& state) { run(state, true, Kit::Color(255, 128, 0, 200)); }

BENCHMARK(BM_BltAlphaOpaqueCanvas);
BENCHMARK(BM_BltAlphaTransparentCanvas);
BENCHMARK(BM_BltAlphaTinted);

}  // namespace
