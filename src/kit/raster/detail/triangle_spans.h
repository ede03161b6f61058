#pragma once
// The span pipeline shared by every triangle routine: set-up in 16.16 fixed point with the
// reciprocal 2^48 / d, edge stepping with half-open rows and columns (top <= y < bottom,
// left <= x < right), and per-pixel routines written once over the destination format and the
// feature bits. Set-up runs in 128-bit products and 64-bit edges, and every span is clamped to
// the columns of the triangle's own vertices, so a sliver whose slopes overflow 32 bits still
// writes only inside the clipped polygon.
#include "kit/raster/detail/triangle_dest_formats.h"
#include "kit/raster/triangle_rasterizer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace Kit::raster {

using i64 = int64_t;
using i128 = __int128;

inline i64 Reciprocal(i64 d) { return d ? (i64(1) << 48) / d : 0; }
// Upper 32 bits of a product, kept whole when it is wider.
inline i64 MulHi(i64 a, i64 b) { return i64((i128(a) * b) >> 32); }
inline i64 MulShift16(i64 a, i64 b) { return i64((i128(a) * b) >> 16); }
inline int32_t Wrap32(i64 v) { return int32_t(uint32_t(uint64_t(v))); }
inline i64 RowCeil(i64 y) { return (y + 0xFFFF) >> 16; }
inline i64 ColumnCeil(i64 x) { return (x + 0xFFFF) & ~i64(0xFFFF); }

// A vertex with the N interpolants a routine carries besides x and y.
template <int N>
struct Vertex {
    int32_t x = 0, y = 0;
    std::array<int32_t, N> c{};
};

// Fills the rows and columns the triangle covers; plot(pixel, interpolants) handles one pixel.
template <class Pixel, int N, class Plot>
void WalkTriangle(Vertex<N> t, Vertex<N> m, Vertex<N> b, uint8_t* bits, int pitch, const Plot& plot)
{
    if (t.y > m.y)
        std::swap(t, m);
    if (m.y > b.y)
        std::swap(m, b);
    if (t.y > m.y)
        std::swap(t, m);

    const i64 yT = RowCeil(t.y), yM = RowCeil(m.y), yB = RowCeil(b.y);
    if (yT == yB)
        return;

    // Long edge T..B: per-row steps of x and of every interpolant.
    const i64 rLong = Reciprocal(i64(b.y) - t.y);
    const i64 dX = MulHi(i64(b.x) - t.x, rLong);
    std::array<int32_t, N> dC{};
    for (int k = 0; k < N; ++k)
        dC[k] = Wrap32(MulHi(i64(b.c[k]) - t.c[k], rLong));

    const i64 dyM = i64(m.y) - t.y;
    const i64 xLM = t.x + MulShift16(dX, dyM);
    if (xLM == m.x)
        return;

    // Per-column steps, constant over the triangle.
    const i64 w = Reciprocal(i64(m.x) - xLM);
    std::array<int32_t, N> dCx{};
    for (int k = 0; k < N; ++k)
        dCx[k] = Wrap32(MulHi(i64(m.c[k]) - t.c[k] - MulShift16(dC[k], dyM), w));

    const i64 pre = (yT << 16) - t.y;
    i64 xL = t.x + MulShift16(dX, pre);
    std::array<int32_t, N> cL{};
    for (int k = 0; k < N; ++k)
        cL[k] = Wrap32(t.c[k] + MulShift16(dC[k], pre));

    const bool longLeft = xLM < m.x;
    const i64 minColumn = ColumnCeil(std::min({t.x, m.x, b.x}));
    const i64 endColumn = ColumnCeil(std::max({t.x, m.x, b.x}));
    constexpr unsigned kPixelShift = sizeof(Pixel) == 4 ? 2 : 1;
    const ptrdiff_t rowBytes = ptrdiff_t(uint32_t(pitch) >> kPixelShift) << kPixelShift;

    auto half = [&](i64 yFrom, i64 yTo, i64 xS, i64 dXs) {
        uint8_t* row = bits + yFrom * rowBytes;
        for (i64 y = yFrom; y < yTo; ++y) {
            const i64 first = std::max(ColumnCeil(longLeft ? xL : xS), minColumn);
            const i64 end = std::min(ColumnCeil(longLeft ? xS : xL), endColumn);
            i64 count = (end - first) >> 16;
            if (count > 0) {
                const i64 preX = first - xL;
                std::array<int32_t, N> c;
                for (int k = 0; k < N; ++k)
                    c[k] = Wrap32(cL[k] + MulShift16(dCx[k], preX));
                Pixel* p = reinterpret_cast<Pixel*>(row) + (first >> 16);
                for (; count > 0; --count, ++p) {
                    plot(p, c);
                    for (int k = 0; k < N; ++k)
                        c[k] = int32_t(uint32_t(c[k]) + uint32_t(dCx[k]));
                }
            }
            xL += dX;
            for (int k = 0; k < N; ++k)
                cL[k] = int32_t(uint32_t(cL[k]) + uint32_t(dC[k]));
            xS += dXs;
            row += rowBytes;
        }
    };

    if (yM > yT) {
        const i64 dXs = MulHi(i64(m.x) - t.x, Reciprocal(i64(m.y) - t.y));
        half(yT, yM, t.x + MulShift16(dXs, pre), dXs);
    }
    if (yB > yM) {
        const i64 dXs = MulHi(i64(b.x) - m.x, Reciprocal(i64(b.y) - m.y));
        half(yM, yB, m.x + MulShift16(dXs, (yM << 16) - m.y), dXs);
    }
}

// The colour of a word times three 8-bit factors, each channel cut to 8 bits; alpha becomes 0.
inline uint32_t Modulate(uint32_t s, uint32_t kr, uint32_t kg, uint32_t kb)
{
    return ((((s & 0xFF0000) * kr) & 0xFF000000u) | (((s & 0xFF00) * kg) & 0xFF0000) | (((s & 0xFF) * kb) & 0xFF00)) >>
           8;
}

// Untextured fill from 16.16 colour interpolants: above alpha 240.0 opaque, at 8.0 or below
// untouched, blended in between.
template <class Dest>
inline void GouraudPixel(typename Dest::Pixel* p, uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    if (a > 0xF00000)
        *p = Dest::GouraudOpaque(r, g, b);
    else if (a > 0x80000)
        *p = Dest::GouraudBlend(*p, r, g, b, a >> 16);
}

template <class Dest>
struct GouraudPlot {
    void operator()(typename Dest::Pixel* p, const std::array<int32_t, 4>& c) const
    {
        GouraudPixel<Dest>(p, uint32_t(c[0]), uint32_t(c[1]), uint32_t(c[2]), uint32_t(c[3]));
    }
};

// Untextured without vertex colours: the constant colour under the Gouraud fill's rules.
template <class Dest>
struct ConstantPlot {
    uint32_t a, r, g, b;
    void operator()(typename Dest::Pixel* p, const std::array<int32_t, 0>&) const { GouraudPixel<Dest>(p, a, r, g, b); }
};

template <class Dest, unsigned F>
struct TexturedPlot {
    static constexpr bool kBilinear = F & TRI_LINEAR_BLEND;
    static constexpr bool kColour = F & TRI_COLOR;
    static constexpr bool kVertexColour = F & TRI_VERTEX_COLOR;
    static constexpr bool kAlpha = F & TRI_ALPHA;
    static constexpr int kU = kVertexColour ? 4 : 0;  // interpolants: [a, r, g, b,] u, v
    static constexpr int N = kU + 2;

    const uint32_t* bits;
    uint32_t width;
    uint32_t texelCount;
    uint32_t ka, kr, kg, kb;  // the constant colour

    uint32_t Texel(uint32_t i) const { return i < texelCount ? bits[i] : 0; }

    // Four taps around (u - 0.5, v - 0.5), each weighted by its alpha: the colour comes out
    // multiplied by its coverage, which is the alpha byte.
    uint32_t Bilinear(int32_t u, int32_t v) const
    {
        const uint32_t us = uint32_t(u) - 0x8000, vs = uint32_t(v) - 0x8000;
        const uint32_t fu = (us & 0xFFFE) + 1, fv = (vs & 0xFFFE) + 1;
        const uint32_t i = uint32_t(int32_t(vs) >> 16) * width + uint32_t(int32_t(us) >> 16);
        const uint32_t t[4] = {Texel(i), Texel(i + 1), Texel(i + width), Texel(i + width + 1)};
        const uint32_t w[4] = {((0x10000 - fu) * (0x10000 - fv)) >> 16, (fu * (0x10000 - fv)) >> 16,
                               ((0x10000 - fu) * fv) >> 16, (fu * fv) >> 16};
        uint32_t alpha = 0, r = 0, g = 0, b = 0;
        for (int k = 0; k < 4; ++k) {
            const uint32_t wk = (w[k] * (t[k] >> 24)) >> 16;
            alpha += wk;
            r += (t[k] >> 16 & 0xFF) * wk;
            g += (t[k] >> 8 & 0xFF) * wk;
            b += (t[k] & 0xFF) * wk;
        }
        return (alpha & 0xFF) << 24 | (r >> 8) << 16 | (g >> 8) << 8 | (b >> 8);
    }

    void Store(typename Dest::Pixel* p, uint32_t colour, uint32_t A) const
    {
        if (A >= 240)
            *p = Dest::Opaque(colour);
        else if constexpr (kBilinear)
            *p = Dest::BlendPremul(*p, colour, A);
        else
            *p = Dest::Blend(*p, colour, A);
    }

    void operator()(typename Dest::Pixel* p, const std::array<int32_t, N>& c) const
    {
        const uint32_t s = kBilinear ? Bilinear(c[kU], c[kU + 1])
                                     : Texel((uint32_t(c[kU + 1]) >> 16) * width + (uint32_t(c[kU]) >> 16));
        const uint32_t sa = s >> 24;
        if constexpr (kAlpha) {
            if (sa <= 8)
                return;
        }
        if constexpr (!kColour && !kVertexColour) {
            if constexpr (kAlpha)
                Store(p, s, sa);
            else
                *p = Dest::Opaque(s);
        } else {
            uint32_t ma, mr, mg, mb;
            if constexpr (kColour && kVertexColour) {
                ma = (ka * uint32_t(c[0])) >> 24;
                mr = (kr * uint32_t(c[1])) >> 24;
                mg = (kg * uint32_t(c[2])) >> 24;
                mb = (kb * uint32_t(c[3])) >> 24;
            } else if constexpr (kVertexColour) {
                ma = uint32_t(c[0]) >> 16;
                mr = uint32_t(c[1]) >> 16;
                mg = uint32_t(c[2]) >> 16;
                mb = uint32_t(c[3]) >> 16;
            } else {
                ma = ka, mr = kr, mg = kg, mb = kb;
            }
            uint32_t colour = Modulate(s, mr, mg, mb);
            if constexpr (kBilinear)
                colour = Modulate(colour, ma, ma, ma);
            Store(p, colour, (ma * (kAlpha ? sa : 255)) >> 8);
        }
    }
};

// One triangle routine of the table: Dest is the destination format, F the feature bits.
template <class Dest, unsigned F>
void RasterizeTriangle(const RasterVertex* v, uint8_t* destBits, int destPitch, const RasterTexture* texture,
                       const RasterColor* colour)
{
    using Pixel = typename Dest::Pixel;
    constexpr bool kTextured = F & TRI_TEXTURED;
    constexpr bool kVertexColour = F & TRI_VERTEX_COLOR;
    constexpr bool kColour = F & TRI_COLOR;
    constexpr int N = (kVertexColour ? 4 : 0) + (kTextured ? 2 : 0);

    std::array<Vertex<N>, 3> p;
    for (int i = 0; i < 3; ++i) {
        p[i].x = v[i].x;
        p[i].y = v[i].y;
        int k = 0;
        if constexpr (kVertexColour) {
            const int32_t channels[4] = {v[i].a, v[i].r, v[i].g, v[i].b};
            const int32_t factors[4] = {kColour ? colour->a : 0, kColour ? colour->r : 0, kColour ? colour->g : 0,
                                        kColour ? colour->b : 0};
            for (int ch = 0; ch < 4; ++ch)
                p[i].c[k++] = kColour ? int32_t((uint32_t(channels[ch]) * uint32_t(factors[ch])) >> 8) : channels[ch];
        }
        if constexpr (kTextured) {
            p[i].c[k++] = v[i].u;
            p[i].c[k++] = v[i].v;
        }
    }

    if constexpr (kTextured) {
        const TexturedPlot<Dest, F> plot{texture->bits,       uint32_t(texture->width), uint32_t(texture->texelCount),
                                         uint32_t(colour->a), uint32_t(colour->r),      uint32_t(colour->g),
                                         uint32_t(colour->b)};
        WalkTriangle<Pixel>(p[0], p[1], p[2], destBits, destPitch, plot);
    } else if constexpr (kVertexColour) {
        WalkTriangle<Pixel>(p[0], p[1], p[2], destBits, destPitch, GouraudPlot<Dest>{});
    } else {
        const ConstantPlot<Dest> plot{uint32_t(colour->a) << 16, uint32_t(colour->r) << 16, uint32_t(colour->g) << 16,
                                      uint32_t(colour->b) << 16};
        WalkTriangle<Pixel>(p[0], p[1], p[2], destBits, destPitch, plot);
    }
}

}  // namespace Kit::raster
