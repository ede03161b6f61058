// Software drawing into an 800 x 600 MemoryImage, each case timed beside a plain loop doing the
// same work on a plain array: a fill with alpha, and Blt of a 256 x 256 sprite with an alpha
// channel (opaque middle, soft edge, transparent corners). The opaque canvas takes the run-length
// path; the transparent canvas and the tinted draw composite every pixel. The plain loops give the
// same pixels (tests/bench checks that).

#include "baselines/blend_loops.h"
#include "kit/graphics/memory_image.h"
#include "side_by_side.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using u32 = std::uint32_t;

constexpr int kSprite = 256, kWidth = 800, kHeight = 600;

std::vector<u32> sprite_pixels()
{
    std::vector<u32> p(kSprite * kSprite);
    for (int y = 0; y < kSprite; ++y)
        for (int x = 0; x < kSprite; ++x) {
            const double r = std::hypot(x - 127.5, y - 127.5);
            const int a = r < 100 ? 255 : r < 128 ? static_cast<int>((128 - r) * 255 / 28) : 0;
            p[y * kSprite + x] = static_cast<u32>(a) << 24 | static_cast<u32>(x) << 16 | static_cast<u32>(y) << 8 |
                                 0x40;
        }
    return p;
}

void BM_FillRectAlpha(benchmark::State& state)
{
    Kit::MemoryImage canvas(nullptr);
    const std::vector<u32> back(kWidth * kHeight, 0xFF204060u);
    canvas.SetBits(back.data(), kWidth, kHeight, true);
    std::vector<u32> plain = back;
    const Kit::Color colour(200, 100, 50, 128);
    const u32 c = 0xC86432, k = 128;
    bench::run_side_by_side(
        state, [&] { canvas.FillRect(Kit::Rect(0, 0, kWidth, kHeight), colour, Kit::DRAWMODE_NORMAL); },
        [&] {
            for (u32& d : plain)
                d = baseline::fill_over_opaque(d, c, k);
            benchmark::DoNotOptimize(plain.data());
        });
}

// Blt of the sprite at positions that walk over the canvas; the baseline blends the same pixels
// at the same places with `reference(d, s)`.
template <class Reference>
void run_blt(benchmark::State& state, bool opaqueCanvas, Kit::Color color, Reference reference)
{
    const std::vector<u32> pixels = sprite_pixels();
    Kit::MemoryImage sprite(nullptr);
    sprite.SetBits(pixels.data(), kSprite, kSprite, true);
    Kit::MemoryImage canvas(nullptr);
    const std::vector<u32> back(kWidth * kHeight, opaqueCanvas ? 0xFF204060u : 0u);
    canvas.SetBits(back.data(), kWidth, kHeight, true);
    std::vector<u32> plain = back;
    const Kit::Rect whole(0, 0, kSprite, kSprite);
    // Each side walks the same places in the same order.
    auto x = [](int i) { return (i * 37) % (kWidth - kSprite); };
    auto y = [](int i) { return (i * 53) % (kHeight - kSprite); };
    int drawn = 0, blended = 0;
    bench::run_side_by_side(
        state,
        [&] {
            canvas.Blt(&sprite, x(drawn), y(drawn), whole, color, Kit::DRAWMODE_NORMAL);
            ++drawn;
        },
        [&] {
            baseline::each_pixel(plain.data() + y(blended) * kWidth + x(blended), kWidth, pixels.data(), kSprite,
                                 kSprite, kSprite, reference);
            benchmark::DoNotOptimize(plain.data());
            ++blended;
        });
}

// Over an opaque canvas: copied where the sprite is opaque, blended where it is translucent.
void BM_BltAlphaOpaqueCanvas(benchmark::State& state)
{
    run_blt(state, true, Kit::Color(255, 255, 255, 255), baseline::blt_over_opaque);
}

// Over a transparent canvas: the alphas compose.
void BM_BltAlphaTransparentCanvas(benchmark::State& state)
{
    run_blt(state, false, Kit::Color(255, 255, 255, 255), baseline::blt_over_any);
}

// A tinted draw over an opaque canvas.
void BM_BltAlphaTinted(benchmark::State& state)
{
    run_blt(state, true, Kit::Color(255, 128, 0, 200),
            [](u32 d, u32 s) { return baseline::blt_tinted_over_opaque(d, s, 255, 128, 0, 200); });
}

BENCHMARK(BM_FillRectAlpha)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCH_GOAL(BM_FillRectAlpha, 1.0, "a plain blend loop");
BENCHMARK(BM_BltAlphaOpaqueCanvas)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCH_GOAL(BM_BltAlphaOpaqueCanvas, 1.5, "a plain blend loop");
BENCHMARK(BM_BltAlphaTransparentCanvas)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCH_GOAL(BM_BltAlphaTransparentCanvas, 1.5, "a plain blend loop");
BENCHMARK(BM_BltAlphaTinted)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCH_GOAL(BM_BltAlphaTinted, 1.5, "a plain blend loop");

}  // namespace
