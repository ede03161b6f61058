/*
 * Fills triangle strips into raw destination pixels through a 128-entry table of specialised span
 * routines. InitTriangleRasterizers must fill the table first, because DrawTriangleList draws
 * nothing through a null entry. DrawTriangleList then picks one entry from the destination format
 * and the active features. It clips each strip triangle to the clip rectangle with ClipTriangle,
 * converts the surviving polygon to 16.16 fixed point and hands it to that routine as a fan.
 */
#include "kit/raster/triangle_rasterizer.h"

#include "kit/raster/detail/triangle_spans.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>

namespace Kit {

// Indexed by destination block plus five feature bits; a textured, bilinear 565 draw reads entry
// 0x40 | 0x10 | 0x01 = 0x51.
TriangleRasterizer gTriangleRasterizers[128] = {};

namespace {

using namespace raster;

// The routine of one table entry. Untextured routines ignore linear blend and texture alpha;
// the 32-bit ARGB block shares its plain and bilinear opaque copies with the 0x888 block.
template <class Dest, unsigned E>
constexpr TriangleRasterizer RoutineFor()
{
    if constexpr (E & TRI_TEXTURED) {
        // ARGB draws that only texture, with or without linear blend (indices 0x10 and 0x11),
        // reuse the 888 routine; any colour or alpha bit keeps the ARGB one.
        if constexpr (std::is_same_v<Dest, DestArgb> && (E & ~TRI_LINEAR_BLEND) == TRI_TEXTURED)
            return &RasterizeTriangle<Dest888, E>;
        else
            return &RasterizeTriangle<Dest, E>;
    } else if constexpr (E & TRI_VERTEX_COLOR) {
        // Masking with 0x06 makes indices share routines: 0x05, 0x0C and 0x0D all get the routine
        // of 0x04.
        return &RasterizeTriangle<Dest, E&(TRI_VERTEX_COLOR | TRI_COLOR)>;
    } else {
        // Every untextured index without vertex colours, the constant-colour bit included, gets
        // the feature-0 routine.
        return &RasterizeTriangle<Dest, 0>;
    }
}

template <class Dest, size_t... E>
void FillBlock(TriangleRasterizer* block, std::index_sequence<E...>)
{
    ((block[E] = RoutineFor<Dest, unsigned(E)>()), ...);
}

constexpr int kMaxPolygon = 64;

struct ClipBounds {
    float left, top, right, bottom;
};

// Point where the edge O..I crosses the clip line, always measured from the outside vertex O,
// so that two triangles sharing an edge get the same point.
ClipVertex Intersect(const ClipVertex& o, const ClipVertex& i, float line, bool vertical)
{
    const double oc = vertical ? o.x : o.y;
    const double ic = vertical ? i.x : i.y;
    float t = float((double(line) - oc) / (ic - oc));
    // A NaN t fails t >= 0 and becomes 0, which yields O itself.
    t = t >= 0 ? std::min(t, 1.0f) : 0.0f;
    // Differences are taken in double so that far-away vertices cannot overflow.
    auto lerp = [t](float from, float to) { return float(from + (double(to) - from) * t); };
    ClipVertex r;
    r.x = lerp(o.x, i.x);
    r.y = lerp(o.y, i.y);
    r.u = lerp(o.u, i.u);
    r.v = lerp(o.v, i.v);
    r.colour = 0;
    // Each 8-bit channel is interpolated in float, truncated and clamped; 0x20 towards 0xA0 at t =
    // 0.25 gives 32 + 32 = 64.
    for (int shift = 0; shift < 32; shift += 8) {
        const int oc8 = int(o.colour >> shift & 0xFF);
        const int ic8 = int(i.colour >> shift & 0xFF);
        const int c = std::clamp(int(float(oc8) + t * float(ic8 - oc8)), 0, 255);
        r.colour |= uint32_t(c) << shift;
    }
    return r;
}

// Sutherland-Hodgman against left, right, top and bottom; a vertex on a line is inside.
// Returns the vertex count of the clipped polygon, 0 when it is dropped.
int ClipTriangle(const ClipVertex* a, const ClipVertex* b, const ClipVertex* c, const ClipBounds& bounds,
                 ClipVertex* pool, const ClipVertex** out)
{
    // A non-finite position drops the whole triangle before any stage runs.
    for (const ClipVertex* v : {a, b, c})
        if (!std::isfinite(v->x) || !std::isfinite(v->y))
            return 0;

    // Each stage reads `in`, writes `next`, then swaps them; the entries point either at the
    // caller's vertices or into pool.
    const ClipVertex* lists[2][kMaxPolygon];
    const ClipVertex** in = lists[0];
    const ClipVertex** next = lists[1];
    in[0] = a, in[1] = b, in[2] = c;
    int n = 3, used = 0;
    for (int stage = 0; stage < 4; ++stage) {
        const bool vertical = stage < 2;
        // Stages 0 and 1 test x against left and right, stages 2 and 3 test y against top and
        // bottom.
        const float line = stage == 0   ? bounds.left
                           : stage == 1 ? bounds.right
                           : stage == 2 ? bounds.top
                                        : bounds.bottom;
        auto outside = [&](const ClipVertex* v) {
            const float coord = vertical ? v->x : v->y;
            // Even stages are lower bounds and odd stages upper bounds.
            return (stage & 1) == 0 ? coord < line : coord > line;
        };
        int m = 0;
        for (int k = 0; k < n; ++k) {
            const ClipVertex* p = in[k];
            const ClipVertex* q = in[(k + 1) % n];
            const bool pOut = outside(p), qOut = outside(q);
            // One edge can add two vertices and one pool entry, so the polygon is dropped before
            // either array would be written past its end.
            if (m + 2 > kMaxPolygon || used + 1 > kMaxPolygon)
                return 0;
            if (!pOut)
                next[m++] = p;
            // A crossing edge gains its intersection, computed from whichever end is outside.
            if (pOut != qOut) {
                pool[used] = pOut ? Intersect(*p, *q, line, vertical) : Intersect(*q, *p, line, vertical);
                next[m++] = &pool[used++];
            }
        }
        if (m < 3)
            return 0;
        std::swap(in, next);
        n = m;
    }
    for (int k = 0; k < n; ++k)
        out[k] = in[k];
    return n;
}

// double to int32, truncating toward zero; out-of-range values saturate and NaN gives 0.
int32_t ToFixed(double v)
{
    if (!(v == v))
        return 0;
    if (v >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (v <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

// Keeps a clipped coordinate on the clip rectangle; one that overflowed to NaN goes to its low edge.
float Bound(float v, float low, float high) { return !(v >= low) ? low : v > high ? high : v; }

}  // namespace

void InitTriangleRasterizers()
{
    FillBlock<DestArgb>(gTriangleRasterizers + TRI_DEST_ARGB, std::make_index_sequence<32>());
    FillBlock<Dest888>(gTriangleRasterizers + TRI_DEST_888, std::make_index_sequence<32>());
    FillBlock<Dest565>(gTriangleRasterizers + TRI_DEST_565, std::make_index_sequence<32>());
    FillBlock<Dest555>(gTriangleRasterizers + TRI_DEST_555, std::make_index_sequence<32>());
}

unsigned TriangleDestBlock(int formatCode)
{
    switch (formatCode) {
    case 0x888:
        return TRI_DEST_888;
    case 0x565:
        return TRI_DEST_565;
    case 0x555:
        return TRI_DEST_555;
    default:
        return TRI_DEST_ARGB;
    }
}

void DrawTriangleList(const ClipVertex* vertices, int count, const TriangleTexture* texture, const RasterColor& colour,
                      int drawMode, const TriangleClip& clip, void* destBits, int destPitch, int formatCode,
                      bool linearBlend, bool vertexColors)
{
    if (drawMode != 0)
        return;
    // The clip rectangle covers its whole area: half-open spans stop before right and bottom.
    const ClipBounds bounds{float(clip.x), float(clip.y), float(double(clip.x) + clip.width),
                            float(double(clip.y) + clip.height)};

    // 0x565 with a translucent texture and a non-white colour gives 0x40 | 0x10 | 0x08 | 0x02 =
    // 0x5A.
    unsigned features = TriangleDestBlock(formatCode);
    if (linearBlend)
        features |= TRI_LINEAR_BLEND;
    if (colour.a != 255 || colour.r != 255 || colour.g != 255 || colour.b != 255)
        features |= TRI_COLOR;
    if (vertexColors)
        features |= TRI_VERTEX_COLOR;
    if (texture) {
        features |= TRI_TEXTURED;
        // Linear blend alone also sets TRI_ALPHA, so bilinear draws always take alpha-coverage
        // routines.
        if (texture->hasAlpha || linearBlend)
            features |= TRI_ALPHA;
    }
    if (count < 3 || !vertices)
        return;
    const TriangleRasterizer routine = gTriangleRasterizers[features];
    if (!routine)
        return;

    RasterTexture rasterTexture;
    if (texture) {
        const int width = std::max(texture->width, 0), height = std::max(texture->height, 0);
        rasterTexture.bits = texture->bits;
        // floor(log2) through int truncation: width 256 gives shift 8, and so does width 300.
        rasterTexture.shift = width > 1 ? 16 - int(std::log2(width)) : 16;
        // Shifting in unsigned keeps the result defined even for width 0; width 256 gives 255 <<
        // 16.
        rasterTexture.maxU = int32_t(uint32_t(width - 1) << 16);
        rasterTexture.maxV = int32_t(uint32_t(height - 1) << 16);
        rasterTexture.width = width;
        rasterTexture.height = height;
        // Capped at the int32 maximum, and 0 without bits, so every fetch then reads 0.
        rasterTexture.texelCount = texture->bits ? int32_t(std::min<int64_t>(int64_t(width) * height,
                                                                             std::numeric_limits<int32_t>::max()))
                                                 : 0;
    }
    const double texelWidth = texture ? double(float(texture->width)) : 0;
    const double texelHeight = texture ? double(float(texture->height)) : 0;

    // ClipTriangle refills pool from index 0 on each call, so polygon pointers only hold until the
    // next triangle.
    ClipVertex pool[kMaxPolygon];
    const ClipVertex* polygon[kMaxPolygon];
    RasterVertex records[kMaxPolygon];
    for (int k = 0; k + 2 < count; ++k) {
        const ClipVertex* a = &vertices[k];
        // Odd triangles swap their last two vertices: k = 0 uses 0, 1, 2 and k = 1 uses 1, 3, 2.
        const ClipVertex* b = &vertices[k + 1 + (k & 1)];
        const ClipVertex* c = &vertices[k + 2 - (k & 1)];
        const int n = ClipTriangle(a, b, c, bounds, pool, polygon);
        if (n == 0)
            continue;
        for (int i = 0; i < n; ++i) {
            const ClipVertex& v = *polygon[i];
            RasterVertex& r = records[i];
            // Intersections may round a hair past a clip line; keep them on it.
            r.x = ToFixed(double(Bound(v.x, bounds.left, bounds.right)) * 65536.0);
            r.y = ToFixed(double(Bound(v.y, bounds.top, bounds.bottom)) * 65536.0);
            if (texture) {
                r.u = ToFixed(double(v.u) * texelWidth * 65536.0);
                r.v = ToFixed(double(v.v) * texelHeight * 65536.0);
            }
            if (vertexColors) {
                // Each channel lands in bits 16..23, the integer part of 16.16: 0x80FF4020 gives a
                // = 0x800000 (128), r = 0xFF0000, g = 0x400000, b = 0x200000.
                r.a = int32_t((v.colour >> 8) & 0xFF0000);
                r.r = int32_t(v.colour & 0xFF0000);
                r.g = int32_t((v.colour & 0xFF00) << 8);
                r.b = int32_t((v.colour & 0xFF) << 16);
            }
        }
        auto* dest = static_cast<uint8_t*>(destBits);
        routine(records, dest, destPitch, &rasterTexture, &colour);
        // The fan pivots on records[0]; only records 1 and 2 are overwritten, so five vertices
        // draw (0,1,2), (0,2,3), (0,3,4).
        for (int j = 3; j < n; ++j) {
            records[1] = records[j - 1];
            records[2] = records[j];
            routine(records, dest, destPitch, &rasterTexture, &colour);
        }
    }
}

}  // namespace Kit
