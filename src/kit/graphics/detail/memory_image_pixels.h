#pragma once
// Pixel helpers shared by MemoryImage's software drawing: channels of 0xAARRGGBB words, the
// readers of a source image's pixels (its bits or its colour table), division-free forms of the
// compositing arithmetic and the full compositing rule.
#include "g/pixels/channel.h"
#include "kit/graphics/memory_image.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Kit::image_pixels {

typedef std::uint32_t u32;

inline u32 sat(u32 v) { return v < 255 ? v : 255; }
inline u32 red(u32 p) { return (p >> 16) & 0xFF; }
inline u32 green(u32 p) { return (p >> 8) & 0xFF; }
inline u32 blue(u32 p) { return p & 0xFF; }
inline u32 alpha(u32 p) { return p >> 24; }
inline u32 pack(u32 a, u32 r, u32 g, u32 b) { return (a << 24) | (r << 16) | (g << 8) | b; }

// Reads source pixels either from the bits or through the colour table.
struct DirectPixels {
    const u32* bits;
    u32 operator()(std::size_t i) const { return bits[i]; }
};
struct IndexedPixels {
    const u32* table;
    const unsigned char* indices;
    u32 operator()(std::size_t i) const { return table[indices[i]]; }
};

// Runs body(pixels) with the source's pixel reader: through the colour table for a palletized
// source, else over its bits, held for the whole drawing (the drawing may run on a loader thread).
template <class Body>
void with_source_pixels(MemoryImage& src, Body body)
{
    if (src.mColorTable && src.mColorIndices) {
        body(IndexedPixels{src.mColorTable, src.mColorIndices});
    } else {
        const BitsPin pin(src);
        body(DirectPixels{pin.mBits});
    }
}

using velto::g::div255;

// ceil(255 * 2^16 / d) for d = 1..255 (0 for d = 0).
inline constexpr std::array<u32, 256> kWeightReciprocal = [] {
    std::array<u32, 256> table{};
    for (u32 d = 1; d < 256; ++d)
        table[d] = (255u * 65536u + d - 1) / d;
    return table;
}();

// floor(k * 255 / d) for 0 <= k <= 255 and 1 <= d <= 255, by the reciprocal of d: the weight
// of a source of alpha k in a result of alpha d. The product stays below 2^32.
inline u32 weight(u32 k, u32 d) { return (k * kWeightReciprocal[d]) >> 16; }

// The alpha of a pixel of alpha da after a layer of alpha k is laid over it.
constexpr u32 over_alpha(u32 da, u32 k) { return da + div255((255 - da) * k); }

// Whether every pixel of the n at d is opaque.
inline bool all_opaque(const u32* d, int n)
{
    u32 all = 0xFF000000u;
    for (int i = 0; i < n; ++i)
        all &= d[i];
    return all == 0xFF000000u;
}

// Full compositing of s over d; red and blue share one word. OverOpaque is the same rule for an
// opaque d, where the result's alpha is 255 and the weight the source's alpha.
template <bool OverOpaque>
struct Composite {
    u32 operator()(u32 d, u32 s) const
    {
        const u32 sa = alpha(s);
        const u32 out_a = OverOpaque ? 255 : over_alpha(alpha(d), sa);
        const u32 w = OverOpaque ? sa : weight(sa, out_a);
        const u32 rb = ((((d & 0x00FF00FF) * (256 - w)) >> 8) + (((s & 0x00FF00FF) * w) >> 8)) & 0x00FF00FF;
        const u32 g = (green(d) * (256 - w) + green(s) * w) >> 8;
        return sa == 0 ? d : (out_a << 24) | rb | (g << 8);
    }
    Composite<true> over_opaque() const { return {}; }
};
using FullComposite = Composite<false>;

}  // namespace Kit::image_pixels
