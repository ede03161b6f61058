#pragma once
// Plain loops doing the drawing work of the software images the way one would first write it:
// one pixel at a time, one channel at a time, true divisions, no tables and no special cases but
// the two that every blend has. Each gives the same pixels as the drawing it stands beside in
// the benchmarks (tests/bench checks that), so a ratio to it is the cost of the real code's
// structure and nothing else. Pixels are 0xAARRGGBB words, 565 pixels red in the top five bits.
#include <cstddef>
#include <cstdint>

namespace baseline {

using u32 = std::uint32_t;

inline u32 channel(u32 p, int shift) { return (p >> shift) & 0xFF; }

// A colour (c's red, green, blue) with weight k (0..255) over an opaque pixel d.
inline u32 fill_over_opaque(u32 d, u32 c, u32 k)
{
    u32 out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
        out |= ((channel(c, shift) * k + channel(d, shift) * (256 - k)) >> 8) << shift;
    return out;
}

// A straight-alpha source over an opaque pixel: copied when opaque, skipped when transparent;
// blue's two terms are rounded down apart.
inline u32 blt_over_opaque(u32 d, u32 s)
{
    const u32 a = s >> 24;
    if (a == 0)
        return d;
    if (a == 255)
        return s;
    const u32 r = (channel(d, 16) * (256 - a) + channel(s, 16) * a) >> 8;
    const u32 g = (channel(d, 8) * (256 - a) + channel(s, 8) * a) >> 8;
    const u32 b = ((channel(d, 0) * (256 - a)) >> 8) + ((channel(s, 0) * a) >> 8);
    return 0xFF000000u | r << 16 | g << 8 | b;
}

// A straight-alpha source over a pixel of any alpha: the alphas compose, and the source's weight
// is its share of the result's alpha; blue's two terms are rounded down apart.
inline u32 blt_over_any(u32 d, u32 s)
{
    const u32 sa = s >> 24, da = d >> 24;
    if (sa == 0)
        return d;
    const u32 outA = da + (255 - da) * sa / 255;
    const u32 w = sa * 255 / outA;
    const u32 r = (channel(d, 16) * (256 - w) + channel(s, 16) * w) >> 8;
    const u32 g = (channel(d, 8) * (256 - w) + channel(s, 8) * w) >> 8;
    const u32 b = ((channel(d, 0) * (256 - w)) >> 8) + ((channel(s, 0) * w) >> 8);
    return outA << 24 | r << 16 | g << 8 | b;
}

// A source tinted by the colour (cr, cg, cb) and weighed by the colour's alpha ca, over an opaque
// pixel. Each channel keeps the rounding of the drawing it stands beside.
inline u32 blt_tinted_over_opaque(u32 d, u32 s, u32 cr, u32 cg, u32 cb, u32 ca)
{
    const u32 w = (s >> 24) * ca / 255;
    if (w == 0)
        return d;
    const u32 r = (w * channel(s, 16) * cr + 256 * (256 - w) * channel(d, 16)) >> 16;
    const u32 g = (((w * channel(s, 8) * cg) >> 8) + (256 - w) * channel(d, 8)) >> 8;
    const u32 b = ((w * channel(s, 0) * cb) >> 16) + (((256 - w) * channel(d, 0)) >> 8);
    return 0xFF000000u | r << 16 | g << 8 | b;
}

// An 8-bit channel to n bits, rounded to the nearest.
inline u32 narrow(u32 c, u32 bits)
{
    const u32 most = (1u << bits) - 1;
    return (c * most + 127) / 255;
}

inline std::uint16_t to_565(u32 p)
{
    return std::uint16_t(narrow(channel(p, 16), 5) << 11 | narrow(channel(p, 8), 6) << 5 | narrow(channel(p, 0), 5));
}

// One channel of the blend of a source with alpha a over a target channel: each term is rounded
// down apart.
inline u32 mix(u32 s, u32 t, u32 a) { return ((s * a) >> 8) + ((t * (256 - a)) >> 8); }

// An 8888 source with alpha over an 8888 target: the target's alpha byte is kept by a blend and
// replaced by an opaque copy.
inline u32 draw_8888(u32 t, u32 s)
{
    const u32 a = s >> 24;
    if (a == 0)
        return t;
    if (a == 255)
        return s;
    return (t & 0xFF000000u) | mix(channel(s, 16), channel(t, 16), a) << 16 |
           mix(channel(s, 8), channel(t, 8), a) << 8 | mix(channel(s, 0), channel(t, 0), a);
}

// An 8888 source with alpha over a 565 target: the source's channels are narrowed first, and the
// blend works in the target's widths.
inline std::uint16_t draw_565(std::uint16_t t, u32 s)
{
    const u32 a = s >> 24;
    if (a == 0)
        return t;
    const std::uint16_t c = to_565(s);
    if (a == 255)
        return c;
    const u32 r = mix(u32(c >> 11), u32(t >> 11), a);
    const u32 g = mix(u32(c >> 5 & 0x3F), u32(t >> 5 & 0x3F), a);
    const u32 b = mix(u32(c & 0x1F), u32(t & 0x1F), a);
    return std::uint16_t(r << 11 | g << 5 | b);
}

// The loops: `rows` rows of `width` pixels, each with its own pitch in pixels.
template <class T, class S, class Pixel>
void each_pixel(T* target, std::size_t targetPitch, const S* source, std::size_t sourcePitch, int width, int rows,
                Pixel pixel)
{
    for (int y = 0; y < rows; ++y) {
        T* t = target + std::size_t(y) * targetPitch;
        const S* s = source + std::size_t(y) * sourcePitch;
        for (int x = 0; x < width; ++x)
            t[x] = pixel(t[x], s[x]);
    }
}

}  // namespace baseline
