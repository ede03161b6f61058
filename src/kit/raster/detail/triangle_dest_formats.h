#pragma once
// How the span routines store into each destination format: the opaque store, the blend of a
// straight or a premultiplied colour with coverage A (0..255), and the stores of the Gouraud
// fill from 16.16 colour interpolants. Colours are 32-bit words with 8-bit channels in the
// places of 0xAARRGGBB.
#include <array>
#include <cstdint>

namespace Kit::raster {

// ceil(2^32 / l) for l = 1..256 (0 for l = 0).
inline constexpr std::array<uint64_t, 257> kCoverageReciprocal = [] {
    std::array<uint64_t, 257> table{};
    for (uint64_t l = 1; l <= 256; ++l)
        table[l] = ((uint64_t(1) << 32) + l - 1) / l;
    return table;
}();

// floor(n / l) for n < 2^17 and 1 <= l <= 256, by the reciprocal of l: exact because
// n * l < 2^32.
inline uint32_t DivideByCoverage(uint32_t n, uint32_t l)
{
    return uint32_t((uint64_t(n) * kCoverageReciprocal[l]) >> 32);
}

// 32-bit ARGB with straight alpha: blends compose alpha and divide by the resulting alpha.
struct DestArgb {
    using Pixel = uint32_t;

    static Pixel Opaque(uint32_t c) { return c | 0xFF000000u; }

    // Source terms s.r, s.g, s.b are already weighted by A.
    static Pixel Compose(Pixel d, uint32_t sr, uint32_t sg, uint32_t sb, uint32_t A)
    {
        const uint32_t da = d >> 24;
        const uint32_t inv = 256 - A;
        // Over an opaque pixel the result's alpha is 256 for any coverage but 0, and the divisions
        // are shifts.
        if (da == 255 && A != 0) {
            auto channel = [&](uint32_t dc, uint32_t sc) { return ((((dc * 255) >> 8) * inv + 256 * sc) >> 8) & 0xFF; };
            return 0xFF000000u | channel(d >> 16 & 0xFF, sr) << 16 | channel(d >> 8 & 0xFF, sg) << 8 |
                   channel(d & 0xFF, sb);
        }
        const uint32_t l = 256 - (((256 - da) * inv) >> 8);
        if (l == 0)
            return 0;
        // The dividend stays below 2^17: at most 254 * 256 + 256 * 255.
        auto channel = [&](uint32_t dc, uint32_t sc) {
            return DivideByCoverage(((dc * da) >> 8) * inv + 256 * sc, l) & 0xFF;
        };
        return (l - 1) << 24 | channel(d >> 16 & 0xFF, sr) << 16 | channel(d >> 8 & 0xFF, sg) << 8 |
               channel(d & 0xFF, sb);
    }

    static Pixel Blend(Pixel d, uint32_t c, uint32_t A)
    {
        return Compose(d, ((c >> 16 & 0xFF) * A) >> 8, ((c >> 8 & 0xFF) * A) >> 8, ((c & 0xFF) * A) >> 8, A);
    }

    static Pixel BlendPremul(Pixel d, uint32_t p, uint32_t A)
    {
        return Compose(d, p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF, A);
    }

    static Pixel GouraudOpaque(uint32_t r, uint32_t g, uint32_t b)
    {
        return 0xFF000000u | (r & 0xFFFF0000u) | ((g >> 8) & 0xFF00) | ((b >> 16) & 0xFF);
    }

    // Red is weighted from its whole 16.16 value, green from 8.8, blue from the integer part.
    static Pixel GouraudBlend(Pixel d, uint32_t r, uint32_t g, uint32_t b, uint32_t A)
    {
        return Compose(d, (r * A) >> 24, (((g >> 8) * A) >> 16) & 0xFF, (((b >> 16) * A) >> 8) & 0xFF, A);
    }
};

// The integer parts of three 16.16 colour interpolants as a colour word.
inline uint32_t IntegerColour(uint32_t r, uint32_t g, uint32_t b)
{
    return (r & 0xFF0000) | ((g >> 8) & 0xFF00) | ((b >> 16) & 0xFF);
}

// 32-bit pixels whose top byte holds no alpha: never read, always written as 0xFF.
struct Dest888 {
    using Pixel = uint32_t;

    static Pixel Opaque(uint32_t c) { return c | 0xFF000000u; }

    static uint32_t Scale(uint32_t d, uint32_t w)
    {
        return ((((d & 0x00FF00FF) * w) >> 8) & 0x00FF00FF) | ((((d & 0x0000FF00) * w) >> 8) & 0x0000FF00);
    }

    static Pixel Blend(Pixel d, uint32_t c, uint32_t A) { return (Scale(d, 255 - A) + Scale(c, A)) | 0xFF000000u; }

    static Pixel BlendPremul(Pixel d, uint32_t p, uint32_t A)
    {
        return (Scale(d, 255 - A) + (p & 0x00FFFFFF)) | 0xFF000000u;
    }

    static Pixel GouraudOpaque(uint32_t r, uint32_t g, uint32_t b) { return Opaque(IntegerColour(r, g, b)); }

    static Pixel GouraudBlend(Pixel d, uint32_t r, uint32_t g, uint32_t b, uint32_t A)
    {
        return Blend(d, IntegerColour(r, g, b), A);
    }
};

// 16-bit pixels of five-bit red and blue and a green of five or six bits. Colours keep the top
// bits of each channel; the destination is weighted by a five-bit (255 - A) >> 3.
template <unsigned RedShift, uint32_t RedMask, unsigned GreenShift, uint32_t GreenMask>
struct Dest16 {
    using Pixel = uint16_t;
    static constexpr uint32_t kRedBlue = RedMask | 0x1F;

    static uint32_t Pack(uint32_t c)
    {
        return ((c >> RedShift) & RedMask) | ((c >> GreenShift) & GreenMask) | ((c >> 3) & 0x1F);
    }

    static uint32_t Scale(uint32_t d, uint32_t w)
    {
        return ((((d & kRedBlue) * w) >> 5) & kRedBlue) | ((((d & GreenMask) * w) >> 5) & GreenMask);
    }

    // c weighted by A and reduced to the destination's channel widths.
    static uint32_t SourceTerm(uint32_t c, uint32_t A)
    {
        const uint32_t t = (((c & 0x00FF00FF) * A) >> 8) & 0x00FF00FF;
        return ((t >> RedShift) & RedMask) | ((((c & 0x0000FF00) * A) >> (GreenShift + 8)) & GreenMask) |
               ((t >> 3) & 0x1F);
    }

    static Pixel Opaque(uint32_t c) { return Pixel(Pack(c)); }

    static Pixel Blend(Pixel d, uint32_t c, uint32_t A) { return Pixel(Scale(d, (255 - A) >> 3) + SourceTerm(c, A)); }

    static Pixel BlendPremul(Pixel d, uint32_t p, uint32_t A) { return Pixel(Scale(d, (255 - A) >> 3) + Pack(p)); }

    static Pixel GouraudOpaque(uint32_t r, uint32_t g, uint32_t b)
    {
        return Pixel(((r >> RedShift) & RedMask) | ((g >> (GreenShift + 8)) & GreenMask) | ((b >> 19) & 0x1F));
    }

    static Pixel GouraudBlend(Pixel d, uint32_t r, uint32_t g, uint32_t b, uint32_t A)
    {
        return Blend(d, IntegerColour(r, g, b), A);
    }
};

using Dest565 = Dest16<8, 0xF800, 5, 0x07E0>;
using Dest555 = Dest16<9, 0x7C00, 6, 0x03E0>;

}  // namespace Kit::raster
