// Software drawing into an 800 x 600 MemoryImage, each case timed beside a plain loop doing the
// same work on a plain array: a fill with alpha, and Blt of a 256 x 256 sprite with an alpha
// channel (opaque middle, soft edge, transparent corners). The opaque canvas takes the run-length
// path; the transparent canvas and the tinted draw composite every pixel. The counter "ratio" is
// the case's time over the baseline's.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "kit/graphics/memory_image.h"
#include "side_by_side.h"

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

u32 channel(u32 p, int shift) { return (p >> shift) & 0xFF; }

// The straight-alpha blend of colour c with weight k over an opaque pixel d.
u32 blend_opaque(u32 d, u32 c, u32 k)
{
    u32 out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
        out |= ((channel(c, shift) * k + channel(d, shift) * (256 - k)) >> 8) << shift;
    return out;
}

// x / 255 rounded, the usual compositor's arithmetic.
u32 div255(u32 x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

void BM_FillRectAlpha(benchmark::State& state)
{
    Kit::MemoryImage canvas(nullptr);
    const std::vector<u32> back(kWidth * kHeight, 0xFF204060u);
    canvas.SetBits(back.data(), kWidth, kHeight, true);
    std::vector<u32> plain = back;
    const Kit::Color colour(200, 100, 50, 128);
    const u32 c = 0xC86432, k = 128;
    run_side_by_side(
        state, [&] { canvas.FillRect(Kit::Rect(0, 0, kWidth, kHeight), colour, Kit::DRAWMODE_NORMAL); },
        [&] {
            for (u32& d : plain)
                d = blend_opaque(d, c, k);
            benchmark::DoNotOptimize(plain.data());
        });
}

// Blt of the sprite at positions that walk over the canvas; the baseline blends the same pixels
// at the same places with `reference(d, s)`.
template <class Reference>
void run_blt(benchmark::State& state, bool opaqueCanvas, Kit::Color color, const std::vector<u32>& referenceSprite,
             Reference reference)
{
    const std::vector<u32> pixels = sprite_pixels();
    Kit::MemoryImage sprite(nullptr);
    sprite.SetBits(pixels.data(), kSprite, kSprite, true);
    Kit::MemoryImage canvas(nullptr);
    const std::vector<u32> back(kWidth * kHeight, opaqueCanvas ? 0xFF204060u : 0u);
    canvas.SetBits(back.data(), kWidth, kHeight, true);
    std::vector<u32> plain = back;
    const Kit::Rect whole(0, 0, kSprite, kSprite);
    int i = 0;
    auto x = [&] { return (i * 37) % (kWidth - kSprite); };
    auto y = [&] { return (i * 53) % (kHeight - kSprite); };
    run_side_by_side(
        state, [&] { canvas.Blt(&sprite, x(), y(), whole, color, Kit::DRAWMODE_NORMAL); },
        [&] {
            u32* const corner = plain.data() + y() * kWidth + x();
            for (int row = 0; row < kSprite; ++row) {
                u32* d = corner + row * kWidth;
                const u32* s = referenceSprite.data() + row * kSprite;
                for (int col = 0; col < kSprite; ++col)
                    d[col] = reference(d[col], s[col]);
            }
            benchmark::DoNotOptimize(plain.data());
            ++i;
        });
}

// Over an opaque canvas: the straight-alpha blend with the source's alpha as weight.
void BM_BltAlphaOpaqueCanvas(benchmark::State& state)
{
    run_blt(state, true, Kit::Color(255, 255, 255, 255), sprite_pixels(),
            [](u32 d, u32 s) { return blend_opaque(d, s, s >> 24); });
}

// Over a transparent canvas: the premultiplied "over" of a reference compositor, on a
// premultiplied copy of the sprite.
void BM_BltAlphaTransparentCanvas(benchmark::State& state)
{
    std::vector<u32> premultiplied = sprite_pixels();
    for (u32& p : premultiplied) {
        const u32 a = p >> 24;
        p = a << 24 | div255(channel(p, 16) * a) << 16 | div255(channel(p, 8) * a) << 8 | div255(channel(p, 0) * a);
    }
    run_blt(state, false, Kit::Color(255, 255, 255, 255), premultiplied, [](u32 d, u32 s) {
        const u32 inverse = 255 - (s >> 24);
        u32 out = 0;
        for (int shift = 0; shift < 32; shift += 8)
            out |= (channel(s, shift) + div255(channel(d, shift) * inverse)) << shift;
        return out;
    });
}

// A tinted draw over an opaque canvas against the plain blend with the tint's alpha folded in.
void BM_BltAlphaTinted(benchmark::State& state)
{
    run_blt(state, true, Kit::Color(255, 128, 0, 200), sprite_pixels(),
            [](u32 d, u32 s) { return blend_opaque(d, s & 0xFFFF00FF, (s >> 24) * 200 >> 8); });
}

BENCHMARK(BM_FillRectAlpha)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BltAlphaOpaqueCanvas)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BltAlphaTransparentCanvas)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BltAlphaTinted)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
