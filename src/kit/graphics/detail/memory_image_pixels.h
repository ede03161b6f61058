#pragma once
// Pixel helpers shared by MemoryImage's software drawing: channels of 0xAARRGGBB words, the
// readers of a source image's pixels (its bits or its colour table) and the full compositing rule.
#include "kit/graphics/memory_image.h"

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
// source, else over its bits.
template <class Body>
void with_source_pixels(MemoryImage& src, Body body)
{
    if (src.mColorTable && src.mColorIndices)
        body(IndexedPixels{src.mColorTable, src.mColorIndices});
    else
        body(DirectPixels{src.GetBits()});
}

// Full compositing of s over d; red and blue share one word.
struct FullComposite {
    u32 operator()(u32 d, u32 s) const
    {
        const u32 sa = alpha(s);
        if (sa == 0)
            return d;
        const u32 da = alpha(d);
        const u32 out_a = da + ((255 - da) * sa) / 255;
        const u32 w = sa * 255 / out_a;
        const u32 rb = ((((d & 0x00FF00FF) * (256 - w)) >> 8) + (((s & 0x00FF00FF) * w) >> 8)) & 0x00FF00FF;
        const u32 g = (green(d) * (256 - w) + green(s) * w) >> 8;
        return (out_a << 24) | rb | (g << 8);
    }
};

}  // namespace Kit::image_pixels
