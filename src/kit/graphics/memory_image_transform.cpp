// MemoryImage's transformed blits: float position and rotation (bilinear, 16.16 fixed point),
// nearest and smooth (two-pass area-averaging) stretching, and the matrix and triangle blits,
// which hand their triangles to the software triangle rasteriser.
#include "kit/graphics/detail/memory_image_pixels.h"
#include "kit/graphics/memory_image.h"
#include "kit/raster/triangle_rasterizer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Kit {

namespace {

using namespace image_pixels;
typedef long long i64;

// Double to int, rounding toward zero; NaN gives 0 and values beyond any image are held at a
// large bound instead of overflowing.
int ToInt(double v) { return std::isnan(v) ? 0 : int(std::clamp(v, -double(1 << 30), double(1 << 30))); }
i64 ToFixed(double v) { return std::isnan(v) ? 0 : i64(std::clamp(v, -0x1p46, 0x1p46)); }

bool IsWhite(const Color& c) { return c.mRed == 255 && c.mGreen == 255 && c.mBlue == 255 && c.mAlpha == 255; }

Color Clamped(const Color& c)
{
    return Color(std::clamp(c.mRed, 0, 255), std::clamp(c.mGreen, 0, 255), std::clamp(c.mBlue, 0, 255),
                 std::clamp(c.mAlpha, 0, 255));
}

// Cuts a source rectangle to its image. A cut on the left or top moves the destination position
// and the rotation centre so that every remaining pixel lands where it would have.
bool CutSourceRect(const MemoryImage& src, Rect* s, float* x, float* y, float* centerX, float* centerY)
{
    const Rect cut = s->Intersection(Rect(0, 0, src.mWidth, src.mHeight));
    if (cut.mWidth < 1 || cut.mHeight < 1)
        return false;
    // Example: s at (-3, 2), 10 x 10, on a 100 x 100 source is cut to (0, 2), 7 x 10, so dx = 3.
    // The destination moves right by 3 and the centre, measured from the new top-left corner,
    // moves left by 3, so it still names the same source point.
    const i64 dx = i64(cut.mX) - s->mX, dy = i64(cut.mY) - s->mY;
    *x += float(dx), *y += float(dy);
    *centerX -= float(dx), *centerY -= float(dy);
    *s = cut;
    return true;
}

// The bounding box of the rotated source rectangle (w x h at (x, y), turned by angle about
// (cx, cy) relative to its top-left corner), cut to the clip rectangle.
bool RotatedBounds(float x, float y, int w, int h, const Rect& clip, double angle, float cx, float cy, RectD* box)
{
    const float a = float(angle);
    const float c = float(std::cos(double(a))), s = float(std::sin(double(a)));
    // Sentinels that the first corner always replaces.
    float minX = 1e7f, minY = 1e7f, maxX = -1e7f, maxY = -1e7f;
    const float corners[4][2] = {{0, 0}, {float(w), 0}, {float(w), float(h)}, {0, float(h)}};
    for (const auto& p : corners) {
        // Each corner is turned about (cx, cy), which is relative to the rectangle's top-left,
        // then placed at (x, y).
        const float X = x + cx + c * (p[0] - cx) + s * (p[1] - cy);
        const float Y = y + cy - s * (p[0] - cx) + c * (p[1] - cy);
        minX = std::min(minX, X), maxX = std::max(maxX, X);
        minY = std::min(minY, Y), maxY = std::max(maxY, Y);
    }
    *box = RectD(minX, minY, double(maxX) - minX, double(maxY) - minY)
               .Intersection(RectD(clip.mX, clip.mY, clip.mWidth, clip.mHeight));
    // An empty or fully clipped box means nothing can be drawn.
    return box->mWidth > 0 && box->mHeight > 0;
}

// Integer division in C++ truncates toward zero. Stepping down once when there is a remainder and
// the signs differ floors instead: FloorDiv(-7, 2) gives q = -3, remainder -1, so the result is
// -4. CeilDiv(7, 2) is -FloorDiv(-7, 2), which is 4.
i64 FloorDiv(i64 a, i64 b)
{
    const i64 q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
i64 CeilDiv(i64 a, i64 b) { return -FloorDiv(-a, b); }

// Narrows [first, last] to the steps i where start + i * step stays within 0..limit; false when
// none does.
bool KeepInside(i64 start, i64 step, i64 limit, i64* first, i64* last)
{
    // With no step every i gives the same position, so the range is kept as is and only the start
    // is tested.
    if (step == 0)
        return start >= 0 && start <= limit;
    // Example: start = -100000, step = 65536, limit = 655359. first becomes ceil(100000 / 65536) =
    // 2 and last becomes floor(755359 / 65536) = 11. Step 12 would reach 686432, which is past the
    // limit. For a negative step the position falls, so the two bounds swap roles.
    if (step > 0) {
        *first = std::max(*first, CeilDiv(-start, step));
        *last = std::min(*last, FloorDiv(limit - start, step));
    } else {
        *first = std::max(*first, CeilDiv(limit - start, step));
        *last = std::min(*last, FloorDiv(-start, step));
    }
    return *first <= *last;
}

// One destination row of a rotated blit. Only the steps first..last that KeepInside left are
// drawn, and each one maps back into the source rectangle.
struct RotatedRow {
    u32* dest;  // pixel i of the span is dest[i]
    i64 first, last;
    i64 u, v, du, dv;  // 16.16 source position at i = 0 and its steps
};

// One rotated span: bilinear samples of the source rectangle (base, row length `pitch`, size
// w x h), each neighbour beyond the rectangle's last column or row taken from that edge.
template <class Pixels>
void DrawRotatedRow(const RotatedRow& row, Pixels pixels, size_t base, int pitch, int w, int h, const Color& colour,
                    int drawMode)
{
    const bool white = IsWhite(colour);
    const u32 ca = u32(colour.mAlpha);
    for (i64 i = row.first; i <= row.last; ++i) {
        // KeepInside has kept both positions in 0..(size << 16) - 1, so the casts are
        // non-negative. The high 16 bits give the pixel and the low 16 bits the fraction.
        const u32 u = u32(row.u + i * row.du), v = u32(row.v + i * row.dv);
        const int cx = int(u >> 16), cy = int(v >> 16);
        // r1 is the next source row, except on the last row, where the comparison adds 0 and the
        // edge row repeats.
        const size_t r0 = base + size_t(cy) * pitch, r1 = base + size_t(cy + (cy < h - 1)) * pitch;
        const int cx1 = cx + (cx < w - 1);
        const u32 s[4] = {pixels(r0 + cx), pixels(r0 + cx1), pixels(r1 + cx), pixels(r1 + cx1)};
        // Forcing the fraction odd gives 1..65535. No corner weight is then ever exactly zero, and
        // 65535 * 65535 still fits in 32 bits.
        const u32 fx = (u & 0xFFFE) + 1, fy = (v & 0xFFFE) + 1;
        // Bilinear weights on a 16-bit scale, each multiplied by its sample's alpha and shifted
        // back. The four weights then sum to roughly the interpolated alpha, 0..255, and act as
        // premultiplied coverage.
        u32 wt[4] = {((((65536 - fx) * (65536 - fy)) >> 16) * alpha(s[0])) >> 16,
                     ((((65536 - fy) * fx) >> 16) * alpha(s[1])) >> 16,
                     ((((65536 - fx) * fy) >> 16) * alpha(s[2])) >> 16, (((fx * fy) >> 16) * alpha(s[3])) >> 16};
        // A tint in normal mode scales the coverage by the colour's alpha over 256.
        if (drawMode == DRAWMODE_NORMAL && !white)
            for (u32& x : wt)
                x = (x * ca) >> 8;
        const u32 A = wt[0] + wt[1] + wt[2] + wt[3];
        // A sample with no coverage leaves the destination pixel untouched.
        if (A == 0)
            continue;
        u32 sum[3] = {0, 0, 0};  // red, green, blue weighted by wt
        for (int k = 0; k < 4; ++k) {
            sum[0] += red(s[k]) * wt[k];
            sum[1] += green(s[k]) * wt[k];
            sum[2] += blue(s[k]) * wt[k];
        }
        // sum / 256 gives each channel premultiplied by the coverage A.
        const u32 P[3] = {sum[0] / 256, sum[1] / 256, sum[2] / 256};
        u32& d = row.dest[i];
        if (drawMode == DRAWMODE_NORMAL) {
            u32 Q[3] = {P[0], P[1], P[2]};
            if (!white) {
                // Red is taken from the full sum rather than P, which keeps the low bits that sum
                // / 256 drops. The result is equivalent to (P * (red + 1)) >> 8.
                Q[0] = (sum[0] * u32(colour.mRed + 1)) >> 16;
                Q[1] = (P[1] * u32(colour.mGreen + 1)) >> 8;
                Q[2] = (P[2] * u32(colour.mBlue + 1)) >> 8;
            }
            // Coverage of 251 or more is written as fully opaque, with no blending.
            if (A >= 251) {
                d = pack(255, Q[0] & 0xFF, Q[1] & 0xFF, Q[2] & 0xFF);
                continue;
            }
            const u32 dA = alpha(d);
            // Source-over alpha on a 256 scale. Example: dA = 0 and A = 128 give newA = 128,
            // stored as 127. An opaque destination (dA = 255) gives newA = 256, stored as 255.
            const u32 newA = 256 - (((256 - dA) * (256 - A)) >> 8);
            // The destination colour is weighted by its alpha and by the uncovered share, and the
            // premultiplied source is added. Dividing by newA turns the result back into a
            // straight colour.
            auto mix = [&](u32 dc, u32 q) { return ((((dc * dA) >> 8) * (256 - A) + 256 * q) / newA) & 0xFF; };
            d = pack(newA - 1, mix(red(d), Q[0]), mix(green(d), Q[1]), mix(blue(d), Q[2]));
        } else {
            u32 add[3] = {P[0], P[1], P[2]};
            if (!white) {
                // In these modes the tint factors also carry the colour's alpha, on a 255 scale.
                const u32 fr = u32(colour.mRed) * ca / 255, fg = u32(colour.mGreen) * ca / 255,
                          fb = u32(colour.mBlue) * ca / 255;
                add[0] = (P[0] * fr) >> 8;
                add[1] = (sum[1] * fg) >> 16;
                add[2] = (sum[2] * fb) >> 16;
            }
            d = pack(alpha(d), sat(red(d) + add[0]), sat(green(d) + add[1]), sat(blue(d) + add[2]));
        }
    }
}

// The clipped destination and the matching window of the source; false when nothing is drawn.
bool StretchClip(const Rect& src, const Rect& dest, const Rect& clip, Rect* clipped, RectD* window)
{
    if (dest.mWidth < 1 || dest.mHeight < 1)
        return false;
    *clipped = dest.Intersection(clip);
    if (clipped->mWidth < 1 || clipped->mHeight < 1)
        return false;
    // rx and ry are source pixels per destination pixel. Example: a 100-wide source stretched to
    // 200 wide with the clip starting 50 in gives rx = 0.5, so the window starts 25 source pixels
    // in and loses 25 of its width.
    const double rx = double(src.mWidth) / dest.mWidth, ry = double(src.mHeight) / dest.mHeight;
    *window = RectD(src.mX + rx * (clipped->mX - dest.mX), src.mY + ry * (clipped->mY - dest.mY),
                    src.mWidth + rx * (clipped->mWidth - dest.mWidth),
                    src.mHeight + ry * (clipped->mHeight - dest.mHeight));
    // The window may have a fractional origin and size; it is rejected when empty or not finite.
    return window->mWidth > 0 && window->mHeight > 0 && std::isfinite(window->mX) && std::isfinite(window->mY);
}

// Negative values and NaN give 0, and values above last are held at last.
int ToIndex(double v, int last) { return v >= 0 ? int(std::min(v, double(last))) : 0; }

// Each destination pixel takes the source pixel under its left and top edge, blended through
// FullComposite. The column indices are the same for every row, so they are computed once.
void StretchNearest(MemoryImage& dst, MemoryImage& src, const Rect& clipped, const RectD& window)
{
    const double stepX = window.mWidth / clipped.mWidth, stepY = window.mHeight / clipped.mHeight;
    std::vector<int> columns(size_t(clipped.mWidth));
    for (int j = 0; j < clipped.mWidth; ++j)
        columns[j] = ToIndex(window.mX + j * stepX, src.mWidth - 1);
    u32* bits = dst.GetBits();
    with_source_pixels(src, [&](auto pixels) {
        const FullComposite composite;
        for (int i = 0; i < clipped.mHeight; ++i) {
            const size_t row = size_t(ToIndex(window.mY + i * stepY, src.mHeight - 1)) * src.mWidth;
            u32* d = bits + size_t(clipped.mY + i) * dst.mWidth + clipped.mX;
            for (int j = 0; j < clipped.mWidth; ++j)
                d[j] = composite(d[j], pixels(row + columns[j]));
        }
    });
}

// Four running sums per entry: blue, green, red, alpha.
struct Sums {
    int c[4] = {0, 0, 0, 0};
};

// Weights are about 257 per whole pixel in the horizontal pass and 256 in the vertical pass. That
// is why the output shifts the sums right by 16.
void AddPixel(Sums& e, u32 p, int weight)
{
    e.c[0] += int(blue(p)) * weight;
    e.c[1] += int(green(p)) * weight;
    e.c[2] += int(red(p)) * weight;
    e.c[3] += int(alpha(p)) * weight;
}

// False, with nothing drawn, when the window holds no whole source pixel.
bool StretchSmooth(MemoryImage& dst, MemoryImage& src, const Rect& clipped, const RectD& window, int drawMode)
{
    const int dw = clipped.mWidth, dh = clipped.mHeight;
    const double sx = window.mX, sy = window.mY, sw = window.mWidth, sh = window.mHeight;
    // These are the source columns and rows the window touches. Example: sx = 2.5 and sw = 4 give
    // x0 = 2 and n = ceil(4.5) = 5, so columns 2..6 are read before being held to the image.
    int x0 = ToInt(std::floor(sx)), y0 = ToInt(std::floor(sy));
    int n = ToInt(std::ceil(sw + (sx - x0))), m = ToInt(std::ceil(sh + (sy - y0)));
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    n = std::min(n, src.mWidth - x0), m = std::min(m, src.mHeight - y0);
    if (n < 1 || m < 1)
        return false;
    // Two spare entries on each side absorb coverage that spills past the destination span.
    // entry() drops any column beyond the stride, and the output reads from offset 1.
    const int stride = dw + 4;
    // H holds one horizontally reduced row per source row; V holds the destination rows plus
    // margins.
    std::vector<Sums> H(size_t(m) * stride), V(size_t(dh + 4) * stride);
    auto entry = [&](std::vector<Sums>& a, int row, int column) -> Sums* {
        return column >= 0 && column < stride ? &a[size_t(row) * stride + column] : nullptr;
    };

    with_source_pixels(src, [&](auto pixels) {
        auto pixel = [&](int x, int y) {
            return pixels(size_t(y) * src.mWidth + size_t(std::clamp(x, 0, src.mWidth - 1)));
        };
        // When shrinking, each source column covers r <= 1 destination columns, split between C
        // and C + 1. Example: r = 0.5 and sx = 0. Column 0 gives left = 1, C = R = 1, w0 = 128.
        // Column 1 gives left = 1.5, C = 1, R = 2, w0 = 128, w1 = 0. So entry 1, which is output
        // column 0, averages the two source columns.
        if (sw >= dw) {
            const double r = dw / sw;
            for (int i = 0; i < n; ++i) {
                const double left = r * (x0 - sx) + 1 + r * i;
                const int C = ToInt(left), R = ToInt(r + left);
                const int w0 = C == R ? int(r * 257) : int((R - left) * 257), w1 = int((r + left - R) * 257);
                for (int j = 0; j < m; ++j) {
                    const u32 p = pixel(x0 + i, y0 + j);
                    if (Sums* e = entry(H, j, C))
                        AddPixel(*e, p, w0);
                    if (C != R)
                        if (Sums* e = entry(H, j, C + 1))
                            AddPixel(*e, p, w1);
                }
            }
        } else {
            // When enlarging, the step puts the first and last output samples on the window's
            // ends. Each entry interpolates columns L and L + 1, and pixel() repeats the edge
            // column beyond the image.
            const double step = dw == 1 ? sw / dw : (sw - 1) / (dw - 1);
            for (int i = 1; i <= dw + 2; ++i) {
                const double X = sx + step * (i - 1);
                const int L = ToInt(X);
                const int v = int((1 - (X - L)) * 257), w = 257 - v;
                for (int j = 0; j < m; ++j) {
                    Sums& e = H[size_t(j) * stride + i];
                    AddPixel(e, pixel(L, y0 + j), v);
                    AddPixel(e, pixel(L + 1, y0 + j), w);
                }
            }
        }
    });

    // Adds a whole H row, scaled by weight, into a V row; target rows outside V are ignored.
    auto addRow = [&](int target, int from, int weight) {
        if (target < 0 || target >= dh + 4)
            return;
        for (int c = 0; c < stride; ++c)
            for (int k = 0; k < 4; ++k)
                V[size_t(target) * stride + c].c[k] += H[size_t(from) * stride + c].c[k] * weight;
    };
    // This vertical shrink splits the coverage exactly as the horizontal shrink does, but on a 256
    // scale.
    if (sh >= dh) {
        const double q = dh / sh;
        for (int j = 0; j < m; ++j) {
            const double top = q * (y0 - sy) + 1 + q * j;
            const int T = ToInt(std::floor(top)), B = ToInt(std::floor(q + top));
            if (T == B) {
                addRow(T, j, int(q * 256));
            } else {
                addRow(T, j, int((B - top) * 256));
                addRow(B, j, int((q + top - B) * 256));
            }
        }
    } else {
        // When enlarging vertically, Y is measured from the first H row and interpolates rows L
        // and L + 1, the lower one held at the last H row.
        const double step = dh == 1 ? sh / dh : (sh - 1) / (dh - 1);
        for (int i = 1; i <= dh; ++i) {
            const double Y = (sy - ToInt(sy)) + step * (i - 1);
            const int L = std::clamp(ToInt(Y), 0, m - 1);
            const int v = int((1 - (Y - ToInt(Y))) * 256);
            for (int c = 1; c <= dw + 2; ++c)
                for (int k = 0; k < 4; ++k)
                    V[size_t(i) * stride + c].c[k] = v * H[size_t(L) * stride + c].c[k] +
                                                     (256 - v) * H[size_t(std::min(L + 1, m - 1)) * stride + c].c[k];
        }
    }

    // drawMode 3, with a source that lacks a colour table or colour indices, stores the averaged
    // pixel, alpha included, without blending.
    const bool copy = drawMode == 3 && !(src.mColorTable && src.mColorIndices);
    u32* bits = dst.GetBits();
    for (int i = 0; i < dh; ++i) {
        u32* d = bits + size_t(clipped.mY + i) * dst.mWidth + clipped.mX;
        for (int j = 0; j < dw; ++j) {
            // The +1 skips the margin row and column.
            const Sums& e = V[size_t(i + 1) * stride + j + 1];
            const u32 B16 = u32(e.c[0]) >> 16, G16 = u32(e.c[1]) >> 16, R16 = u32(e.c[2]) >> 16,
                      A16 = u32(e.c[3]) >> 16;
            if (copy) {
                d[j] = A16 << 24 | R16 << 16 | G16 << 8 | B16;
            } else if (A16 != 0) {
                const u32 da = alpha(d[j]);
                auto mix = [&](u32 dc, u32 c) { return (((dc * (256 - A16)) >> 8) + ((A16 * c) >> 8)) & 0xFF; };
                // The destination alpha rises toward 255 by the A16 share, and each channel mixes
                // the destination and the average on a 256 scale.
                d[j] = pack(da + ((255 - da) * A16) / 255, mix(red(d[j]), R16), mix(green(d[j]), G16),
                            mix(blue(d[j]), B16));
            }
        }
    }
    return true;
}

// 0x888 when the destination declared itself free of transparent and translucent pixels.
int TriangleFormat(const MemoryImage& dst)
{
    // Passed to the triangle rasteriser as the destination pixel format.
    return dst.mFlagsFixed && !dst.mHasTransparent && !dst.mHasTranslucent ? 0x888 : 0x8888;
}

}  // namespace

void MemoryImage::BltF(Image* src, float x, float y, const Rect& srcRect, const Rect& clipRect, const Color& color,
                       int drawMode)
{
    // A float-positioned blit is a rotation by angle 0 about (0, 0).
    BltRotated(src, x, y, srcRect, clipRect, color, drawMode, 0, 0, 0);
}

void MemoryImage::BltRotated(Image* src, float x, float y, const Rect& srcRect, const Rect& clipRect,
                             const Color& color, int drawMode, double angle, float centerX, float centerY)
{
    Rect s = srcRect;
    // ResolveSource may return another image and adjust s; nothing is drawn unless the result is a
    // MemoryImage.
    auto* source = dynamic_cast<MemoryImage*>(ResolveSource(src, &s));
    if (!source || !CutSourceRect(*source, &s, &x, &y, &centerX, &centerY))
        return;
    RectD box;
    const Rect clip = clipRect.Intersection(Rect(0, 0, mWidth, mHeight));
    if (!RotatedBounds(x, y, s.mWidth, s.mHeight, clip, angle, centerX, centerY, &box))
        return;

    const double C = std::cos(angle), S = std::sin(angle);
    // Each destination step along a row moves the source position by (cos, sin) in 16.16. At angle
    // 0, du = 65536 and dv = 0: one source pixel per destination pixel.
    const i64 du = i64(C * 65536), dv = i64(S * 65536);
    // Every column and row the box touches; the box ends on the clip rectangle at the latest.
    const int X0 = int(box.mX), Y0 = int(box.mY);
    // last is the index of the final column the box touches, counted from X0.
    const i64 last = i64(std::ceil(box.mX + box.mWidth)) - 1 - X0;
    const int rows = int(std::ceil(box.mY + box.mHeight)) - Y0;
    // A sample is drawn while its pixel lies in the source rectangle; neighbours past the last
    // column or row repeat that edge, so an unrotated draw at any position covers W x H pixels.
    const i64 maxU = (i64(s.mWidth) << 16) - 1, maxV = (i64(s.mHeight) << 16) - 1;
    const Color colour = Clamped(color);
    u32* bits = GetBits();
    with_source_pixels(*source, [&](auto pixels) {
        const size_t base = size_t(s.mY) * source->mWidth + s.mX;
        for (int k = 0; k < rows; ++k) {
            // The destination pixel relative to the rotation centre, turned back into source space
            // and shifted by the centre again.
            const float a = float(X0) - centerX - x, b = float(Y0 + k) - centerY - y;
            RotatedRow row;
            row.u = ToFixed((a * C - b * S + centerX) * 65536);
            row.v = ToFixed((a * S + b * C + centerY) * 65536);
            row.du = du, row.dv = dv;
            row.first = 0, row.last = last;
            // Both axes narrow the same first..last range. A row with no step inside the rectangle
            // on both axes is skipped.
            if (!KeepInside(row.u, du, maxU, &row.first, &row.last) ||
                !KeepInside(row.v, dv, maxV, &row.first, &row.last))
                continue;
            row.dest = bits + size_t(Y0 + k) * mWidth + X0;
            DrawRotatedRow(row, pixels, base, source->mWidth, s.mWidth, s.mHeight, colour, drawMode);
        }
    });
    BitsChanged();
}

void MemoryImage::StretchBlt(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clipRect,
                             const Color& color, int drawMode, bool fastStretch)
{
    Rect s = srcRect;
    Image* resolved = ResolveSource(src, &s);
    Rect clipped;
    RectD window;
    if (!StretchClip(s, destRect, clipRect.Intersection(Rect(0, 0, mWidth, mHeight)), &clipped, &window))
        return;
    auto* source = dynamic_cast<MemoryImage*>(resolved);
    // In the fast path nothing is drawn for a tinted colour or an unusable source, yet BitsChanged
    // still runs.
    if (fastStretch) {
        if (source && source->mWidth > 0 && source->mHeight > 0 && IsWhite(color))
            StretchNearest(*this, *source, clipped, window);
        BitsChanged();
        return;
    }
    // BitsChanged runs here only when the smooth stretch drew something.
    if (source && source->mWidth > 0 && source->mHeight > 0 && StretchSmooth(*this, *source, clipped, window, drawMode))
        BitsChanged();
}

void MemoryImage::BltMatrix(Image* src, float x, float y, const Matrix3& matrix, const Rect& clipRect,
                            const Color& color, int drawMode, const Rect& srcRect, bool blend)
{
    Rect s = srcRect;
    auto* source = dynamic_cast<MemoryImage*>(ResolveSource(src, &s));
    u32* bits = GetBits();
    if (source && source->mWidth > 0 && source->mHeight > 0) {
        const float w = float(s.mWidth), h = float(s.mHeight);
        const float sw = float(source->mWidth), sh = float(source->mHeight);
        // Texture coordinates span 0..1 over the whole source image. The i64 sum keeps mX + mWidth
        // from overflowing int.
        const float left = float(s.mX) / sw, right = float(i64(s.mX) + s.mWidth) / sw;
        const float top = float(s.mY) / sh, bottom = float(i64(s.mY) + s.mHeight) / sh;
        // The quad is centred on the origin before the matrix, so the matrix acts about the middle
        // of the source rectangle. The order is top-left, top-right, bottom-left, bottom-right.
        const float corners[4][4] = {{-w / 2, -h / 2, left, top},
                                     {w / 2, -h / 2, right, top},
                                     {-w / 2, h / 2, left, bottom},
                                     {w / 2, h / 2, right, bottom}};
        ClipVertex quad[4];
        for (int i = 0; i < 4; ++i) {
            const Vector3 p = matrix.TransformVector(corners[i][0], corners[i][1], 1);
            // After the transform, the quad is placed at (x, y) less half a pixel.
            quad[i].x = p.mX + (x - 0.5f);
            quad[i].y = p.mY + (y - 0.5f);
            quad[i].u = corners[i][2];
            quad[i].v = corners[i][3];
            quad[i].colour = 0xFFFFFFFF;
        }
        const Rect clip = clipRect.Intersection(Rect(0, 0, mWidth, mHeight));
        // The row pitch is given in bytes, four per pixel.
        DrawTriangleList(quad, 4, source, &color, drawMode, &clip, bits, mWidth * 4, TriangleFormat(*this), blend,
                         false);
    }
    BitsChanged();
}

void MemoryImage::BltTrianglesTex(Image* texture, const TriangleVertex* vertices, int numTriangles,
                                  const Rect& clipRect, const Color& color, int drawMode, float tx, float ty,
                                  bool blend)
{
    // A sub-image's coordinates 0..1 map onto its region of the top-most parent.
    float uOffset = 0, vOffset = 0, uScale = 1, vScale = 1;
    MemoryImage* source = nullptr;
    if (texture) {
        // The region starts as the whole texture; ResolveSource maps it onto the image that holds
        // its pixels.
        Rect region(0, 0, texture->GetWidth(), texture->GetHeight());
        Image* root = ResolveSource(texture, &region);
        // Example: a 64 x 32 texture at (128, 0) in a 256 x 256 root gives uOffset 0.5, uScale
        // 0.25 and vScale 0.125. A vertex u of 1 then samples 0.75 of the root.
        if (root != texture && root->GetWidth() > 0 && root->GetHeight() > 0) {
            const float pw = float(root->GetWidth()), ph = float(root->GetHeight());
            uOffset = float(region.mX) / pw, vOffset = float(region.mY) / ph;
            uScale = float(region.mWidth) / pw, vScale = float(region.mHeight) / ph;
        }
        source = dynamic_cast<MemoryImage*>(root);
    }
    u32* bits = GetBits();
    const Rect clip = clipRect.Intersection(Rect(0, 0, mWidth, mHeight));
    const int format = TriangleFormat(*this);
    // Vertices are read three per triangle. With no vertices nothing is drawn, but BitsChanged
    // still runs.
    for (int t = 0; vertices && t < numTriangles; ++t) {
        ClipVertex triangle[3];
        bool vertexColours = false;
        for (int i = 0; i < 3; ++i) {
            const TriangleVertex& v = vertices[3 * t + i];
            triangle[i].x = v.x + tx;
            triangle[i].y = v.y + ty;
            triangle[i].u = uOffset + v.u * uScale;
            triangle[i].v = vOffset + v.v * vScale;
            triangle[i].colour = v.color;
            // The triangle uses vertex colours when any of its three colours is non-zero.
            vertexColours = vertexColours || v.color != 0;
        }
        // Each triangle is drawn as its own three-vertex list.
        DrawTriangleList(triangle, 3, source, &color, drawMode, &clip, bits, mWidth * 4, format, blend, vertexColours);
    }
    BitsChanged();
}

}  // namespace Kit
