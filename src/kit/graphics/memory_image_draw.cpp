// MemoryImage's software drawing: rectangle fills, lines and plain and mirrored blits into the
// 0xAARRGGBB bits. Every routine clips to the image (and a blit to its source as well), so no call
// reads or writes outside an image.
#include "g/loops/pixel_loop.h"
#include "kit/graphics/detail/memory_image_pixels.h"
#include "kit/graphics/memory_image.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace Kit {

namespace {

using namespace image_pixels;

// Double to int, rounding toward zero; values beyond the range any image can have are held at a
// large bound instead of overflowing.
int to_int(double v)
{
    if (std::isnan(v))
        return 0;
    constexpr double kBound = 1 << 30;
    return static_cast<int>(std::clamp(v, -kBound, kBound));
}

Color clamped(const Color& c)
{
    return Color(std::clamp(c.mRed, 0, 255), std::clamp(c.mGreen, 0, 255), std::clamp(c.mBlue, 0, 255),
                 std::clamp(c.mAlpha, 0, 255));
}

// Lines longer than any image are first cut to the image with a margin (their pixels near the
// image barely move), so that walking them costs no more than the image's size.
constexpr double kLongLine = 1 << 20;

bool clip_long_line(double& x1, double& y1, double& x2, double& y2, int width, int height)
{
    if (std::isnan(x1) || std::isnan(y1) || std::isnan(x2) || std::isnan(y2))
        return false;
    if (std::max(std::fabs(x2 - x1), std::fabs(y2 - y1)) <= kLongLine)
        return true;
    const double dx = x2 - x1, dy = y2 - y1;
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 + 2, width + 2 - x1, y1 + 2, height + 2 - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    if (t0 > t1)
        return false;
    const double ax = x1 + t0 * dx, ay = y1 + t0 * dy;
    x2 = x1 + t1 * dx;
    y2 = y1 + t1 * dy;
    x1 = ax;
    y1 = ay;
    return true;
}

// A coordinate of an axis-aligned line held to just beyond the image on its axis: the fill cuts
// to the image anyway, and the line's extent then stays far from int's range.
int to_pixel(double v, int size) { return to_int(std::clamp(v, -1.0, static_cast<double>(size))); }

bool finite_line(double x1, double y1, double x2, double y2)
{
    return std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2);
}

bool is_white(const Color& c) { return c.mRed == 255 && c.mGreen == 255 && c.mBlue == 255 && c.mAlpha == 255; }

// The colour (r, g, b) laid over d with weight k (0..255): the rule of fills and coverage. An
// outcome of alpha 0 leaves nothing (all zero).
u32 blend_over(u32 d, u32 r, u32 g, u32 b, u32 k)
{
    const u32 out_a = over_alpha(alpha(d), k);
    const u32 w = weight(k, out_a);
    const u32 out = pack(out_a, (r * w + red(d) * (256 - w)) >> 8, (g * w + green(d) * (256 - w)) >> 8,
                         (b * w + blue(d) * (256 - w)) >> 8);
    return out_a == 0 ? 0 : out;
}

// blend_over of a constant colour over n pixels at d. Over an opaque row the weight is k itself
// and the colour's terms are computed once.
VELTO_PIXEL_LOOP void blend_span(u32* d, int n, u32 r, u32 g, u32 b, u32 k)
{
    if (all_opaque(d, n)) {
        const u32 rk = r * k, gk = g * k, bk = b * k, keep = 256 - k;
        for (int i = 0; i < n; ++i)
            d[i] = pack(255, (rk + red(d[i]) * keep) >> 8, (gk + green(d[i]) * keep) >> 8,
                        (bk + blue(d[i]) * keep) >> 8);
    } else {
        for (int i = 0; i < n; ++i)
            d[i] = blend_over(d[i], r, g, b, k);
    }
}

// Which source pixel each destination pixel of a blit reads: destination (mX + i, mY + j) reads
// source (mSrcX + i, mSrcY + j), or (mSrcX + mWidth - 1 - i, mSrcY + j) when mirrored.
struct BlitArea {
    int mX, mY, mWidth, mHeight;
    int mSrcX, mSrcY;
};

// Cuts a blit of source rectangle s at (x, y) to the source's and the destination's bounds; the
// part drawn is the part of the whole (mirrored) picture that falls inside both.
bool clip_blit(int x, int y, const Rect& s, int srcWidth, int srcHeight, int dstWidth, int dstHeight, bool mirror,
               BlitArea* area)
{
    const Rect sc = s.Intersection(Rect(0, 0, srcWidth, srcHeight));
    if (sc.mWidth <= 0 || sc.mHeight <= 0)
        return false;
    const long long cutLeft = static_cast<long long>(sc.mX) - s.mX;
    const long long cutRight = (static_cast<long long>(s.mX) + s.mWidth) - (static_cast<long long>(sc.mX) + sc.mWidth);
    const long long dx = static_cast<long long>(x) + (mirror ? cutRight : cutLeft);
    const long long dy = static_cast<long long>(y) + (static_cast<long long>(sc.mY) - s.mY);
    const long long left = std::max(dx, 0LL), top = std::max(dy, 0LL);
    const long long right = std::min(dx + sc.mWidth, static_cast<long long>(dstWidth));
    const long long bottom = std::min(dy + sc.mHeight, static_cast<long long>(dstHeight));
    if (right - left <= 0 || bottom - top <= 0)
        return false;
    const int cutDstLeft = static_cast<int>(left - dx), cutDstRight = static_cast<int>(dx + sc.mWidth - right);
    area->mX = static_cast<int>(left);
    area->mY = static_cast<int>(top);
    area->mWidth = static_cast<int>(right - left);
    area->mHeight = static_cast<int>(bottom - top);
    area->mSrcX = sc.mX + (mirror ? cutDstRight : cutDstLeft);
    area->mSrcY = sc.mY + static_cast<int>(top - dy);
    return true;
}

// The source weighed by the colour's alpha and tinted by its colour; tint gives the colour
// channels of the result from the destination, the source and the weight w. OverOpaque: the
// same for an opaque destination.
template <class Tint, bool OverOpaque = false>
struct Colourise {
    u32 ca;
    Tint tint;
    u32 operator()(u32 d, u32 s) const
    {
        const u32 o = div255(alpha(s) * ca);
        const u32 out_a = OverOpaque ? 255 : over_alpha(alpha(d), o);
        const u32 w = OverOpaque ? o : weight(o, out_a);
        const u32 out = (out_a << 24) | tint(d, s, w);
        return o == 0 ? d : out;
    }
    Colourise<Tint, true> over_opaque() const { return {ca, tint}; }
};

template <class Tint>
Colourise<Tint> colourise(u32 ca, Tint tint)
{
    return Colourise<Tint>{ca, tint};
}

template <bool Mirror, class Pixels, class Rule>
VELTO_PIXEL_LOOP void blit_span(u32* d, int n, std::size_t s, Pixels pixels, Rule rule)
{
    for (int i = 0; i < n; ++i)
        d[i] = rule(d[i], pixels(s + (Mirror ? n - 1 - i : i)));
}

// One loop per source kind, direction and rule. With SplitOpaque, rows whose destination is
// opaque take the rule's simpler form for an opaque destination.
template <bool Mirror, bool SplitOpaque, class Pixels, class Rule>
void blit_rows(u32* dst, int dstWidth, int srcWidth, const BlitArea& a, Pixels pixels, Rule rule)
{
    for (int j = 0; j < a.mHeight; ++j) {
        u32* d = dst + static_cast<std::size_t>(a.mY + j) * dstWidth + a.mX;
        const std::size_t s = static_cast<std::size_t>(a.mSrcY + j) * srcWidth + a.mSrcX;
        if constexpr (SplitOpaque) {
            if (all_opaque(d, a.mWidth)) {
                blit_span<Mirror>(d, a.mWidth, s, pixels, rule.over_opaque());
                continue;
            }
        }
        blit_span<Mirror>(d, a.mWidth, s, pixels, rule);
    }
}

template <bool SplitOpaque = false, class Pixels, class Rule>
void blit_rows(bool mirror, u32* dst, int dstWidth, int srcWidth, const BlitArea& a, Pixels pixels, Rule rule)
{
    if (mirror)
        blit_rows<true, SplitOpaque>(dst, dstWidth, srcWidth, a, pixels, rule);
    else
        blit_rows<false, SplitOpaque>(dst, dstWidth, srcWidth, a, pixels, rule);
}

// A grey colour (k, k, k): green takes its own rounding.
auto grey_tint(u32 k)
{
    return [k](u32 d, u32 s, u32 w) {
        const u32 r = (w * ((k * red(s)) >> 8) + red(d) * (256 - w)) >> 8;
        const u32 b = ((w * ((k * blue(s)) >> 8)) >> 8) + ((blue(d) * (256 - w)) >> 8);
        const u32 g = (green(d) * (256 - w) + ((green(s) * w * k) >> 8)) >> 8;
        return (r << 16) | (g << 8) | b;
    };
}

auto colour_tint(u32 cr, u32 cg, u32 cb)
{
    return [cr, cg, cb](u32 d, u32 s, u32 w) {
        const u32 r = (w * red(s) * cr + 256 * (256 - w) * red(d)) >> 16;
        const u32 g = (((w * green(s) * cg) >> 8) + (256 - w) * green(d)) >> 8;
        const u32 b = ((w * blue(s) * cb) >> 16) + (((256 - w) * blue(d)) >> 8);
        return (r << 16) | (g << 8) | b;
    };
}

// Over an opaque destination with white colour: opaque runs are copied, transparent runs skipped
// and only the pixels of translucent runs blended.
template <bool Mirror, class Pixels>
void blit_runs(u32* dst, int dstWidth, int srcWidth, const BlitArea& a, Pixels pixels, const unsigned char* runs)
{
    for (int j = 0; j < a.mHeight; ++j) {
        u32* d = dst + static_cast<std::size_t>(a.mY + j) * dstWidth + a.mX;
        const std::size_t row = static_cast<std::size_t>(a.mSrcY + j) * srcWidth + a.mSrcX;
        int i = 0;
        while (i < a.mWidth) {
            const int n = std::min<int>(std::max<int>(runs[row + i], 1), a.mWidth - i);
            const u32 first_alpha = alpha(pixels(row + i));
            if (first_alpha == 255) {
                if constexpr (!Mirror && std::is_same_v<Pixels, DirectPixels>)
                    std::memcpy(d + i, pixels.bits + row + i, static_cast<std::size_t>(n) * sizeof(u32));
                else
                    for (int k = i; k < i + n; ++k)
                        d[Mirror ? a.mWidth - 1 - k : k] = pixels(row + k);
            } else if (first_alpha != 0) {
                for (int k = i; k < i + n; ++k) {
                    const u32 s = pixels(row + k);
                    const u32 sa = alpha(s);
                    u32& t = d[Mirror ? a.mWidth - 1 - k : k];
                    const u32 r = (red(t) * (256 - sa) + red(s) * sa) >> 8;
                    const u32 g = (green(t) * (256 - sa) + green(s) * sa) >> 8;
                    const u32 b = ((blue(t) * (256 - sa)) >> 8) + ((blue(s) * sa) >> 8);
                    t = pack(255, r, g, b);
                }
            }
            i += n;
        }
    }
}

template <class Pixels>
void blit_normal(MemoryImage& dst, MemoryImage& src, const BlitArea& a, const Color& color, bool mirror, Pixels pixels)
{
    u32* bits = dst.GetBits();
    const int dw = dst.mWidth, sw = src.mWidth;
    if (dst.mHasTranslucent || dst.mHasTransparent || !is_white(color)) {
        if (is_white(color))
            blit_rows<true>(mirror, bits, dw, sw, a, pixels, FullComposite());
        else if (color.mRed == color.mGreen && color.mGreen == color.mBlue)
            blit_rows<true>(mirror, bits, dw, sw, a, pixels, colourise(color.mAlpha, grey_tint(color.mRed)));
        else
            blit_rows<true>(mirror, bits, dw, sw, a, pixels,
                            colourise(color.mAlpha, colour_tint(color.mRed, color.mGreen, color.mBlue)));
        return;
    }
    const unsigned char* runs = src.GetRLAlphaData();
    if (mirror)
        blit_runs<true>(bits, dw, sw, a, pixels, runs);
    else
        blit_runs<false>(bits, dw, sw, a, pixels, runs);
}

template <class Pixels>
void blit_additive(MemoryImage& dst, MemoryImage& src, const BlitArea& a, const Color& color, bool mirror,
                   Pixels pixels)
{
    u32* bits = dst.GetBits();
    const int dw = dst.mWidth, sw = src.mWidth;
    auto add = [](u32 d, u32 r, u32 g, u32 b) {
        return (d & 0xFF000000) | (sat(red(d) + r) << 16) | (sat(green(d) + g) << 8) | sat(blue(d) + b);
    };
    if (is_white(color)) {
        if (src.mHasTranslucent)
            blit_rows(mirror, bits, dw, sw, a, pixels, [&](u32 d, u32 s) {
                const u32 sa = alpha(s);
                return add(d, (red(s) * sa) >> 8, (green(s) * sa) >> 8, (blue(s) * sa) >> 8);
            });
        else
            blit_rows(mirror, bits, dw, sw, a, pixels, [&](u32 d, u32 s) { return add(d, red(s), green(s), blue(s)); });
        return;
    }
    const u32 ca = color.mAlpha;
    const u32 fr = color.mRed * ca / 255, fg = color.mGreen * ca / 255, fb = color.mBlue * ca / 255;
    if (src.mHasTranslucent)
        blit_rows(mirror, bits, dw, sw, a, pixels, [&](u32 d, u32 s) {
            const u32 sa = alpha(s);
            return add(d, (fr * red(s) * sa) >> 16, (sa * green(s) * fg) >> 16, (sa * ((fb * blue(s)) >> 8)) >> 8);
        });
    else
        blit_rows(mirror, bits, dw, sw, a, pixels,
                  [&](u32 d, u32 s) { return add(d, (fr * red(s)) >> 8, (green(s) * fg) >> 8, (fb * blue(s)) >> 8); });
}

}  // namespace

void MemoryImage::FillRect(const Rect& rect, const Color& colour, int)
{
    u32* bits = GetBits();
    const Color c = clamped(colour);
    const Rect r = rect.Intersection(Rect(0, 0, mWidth, mHeight));
    const u32 packed = c.ToInt();
    for (int y = r.mY; y < r.mY + r.mHeight; ++y) {
        u32* d = bits + static_cast<std::size_t>(y) * mWidth + r.mX;
        if (c.mAlpha == 255)
            std::fill(d, d + r.mWidth, packed);
        else
            blend_span(d, r.mWidth, c.mRed, c.mGreen, c.mBlue, c.mAlpha);
    }
    BitsChanged();
}

void MemoryImage::ClearRect(const Rect& rect)
{
    u32* bits = GetBits();
    const Rect r = rect.Intersection(Rect(0, 0, mWidth, mHeight));
    for (int y = r.mY; y < r.mY + r.mHeight; ++y) {
        u32* d = bits + static_cast<std::size_t>(y) * mWidth + r.mX;
        std::fill(d, d + r.mWidth, 0u);
    }
    BitsChanged();
}

void MemoryImage::FillScanLinesWithCoverage(const Span* spans, int count, const Color& colour, int,
                                            const unsigned char* coverage, int coverX, int coverY, int coverWidth,
                                            int coverHeight)
{
    u32* bits = GetBits();
    const Color c = clamped(colour);
    for (int n = 0; coverage && spans && n < count; ++n) {
        const int y = spans[n].mY;
        const long long cy = static_cast<long long>(y) - coverY;
        if (y < 0 || y >= mHeight || cy < 0 || cy >= coverHeight)
            continue;
        // Only pixels inside both the image and the coverage mask are drawn.
        const long long first = std::max<long long>({spans[n].mX, 0, coverX});
        const long long end = std::min<long long>({static_cast<long long>(spans[n].mX) + spans[n].mWidth, mWidth,
                                                   static_cast<long long>(coverX) + coverWidth});
        u32* row = bits + static_cast<std::size_t>(y) * mWidth;
        const unsigned char* mask = coverage + static_cast<std::size_t>(cy) * coverWidth;
        for (long long x = first; x < end; ++x) {
            const u32 k = (static_cast<u32>(c.mAlpha) * (mask[x - coverX] + 1u)) >> 8;
            if (k != 0)
                row[x] = blend_over(row[x], c.mRed, c.mGreen, c.mBlue, k);
        }
    }
    BitsChanged();
}

void MemoryImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode)
{
    if (!finite_line(x1, y1, x2, y2)) {
        BitsChanged();
        return;
    }
    if (y1 == y2) {
        const int left = to_pixel(std::min(x1, x2), mWidth), right = to_pixel(std::max(x1, x2), mWidth);
        FillRect(Rect(left, to_int(y1), right - left + 1, to_int(y2 - y1 + 1.0)), color, drawMode);
        return;
    }
    if (x1 == x2) {
        const int top = to_pixel(std::min(y1, y2), mHeight), bottom = to_pixel(std::max(y1, y2), mHeight);
        FillRect(Rect(to_int(x1), top, to_int(x2 - x1 + 1.0), bottom - top + 1), color, drawMode);
        return;
    }
    if (clip_long_line(x1, y1, x2, y2, mWidth, mHeight)) {
        if (drawMode == DRAWMODE_NORMAL)
            LineNormal(x1, y1, x2, y2, clamped(color));
        else if (drawMode == DRAWMODE_ADDITIVE)
            LineAdditive(x1, y1, x2, y2, clamped(color));
    }
    BitsChanged();
}

void MemoryImage::DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode)
{
    if (y1 == y2 || x1 == x2 || !finite_line(x1, y1, x2, y2)) {
        DrawLine(x1, y1, x2, y2, color, drawMode);
        return;
    }
    if (drawMode == DRAWMODE_NORMAL && clip_long_line(x1, y1, x2, y2, mWidth, mHeight))
        LineCoverage(x1, y1, x2, y2, clamped(color));
    BitsChanged();
}

namespace {

// The integer walk shared by the plain and additive lines. The major coordinate runs from the
// end where it is smaller; the minor one steps by s whenever the decision calls for it. A step
// leaving the end points' bounding box ends the line.
template <class Plot>
void walk_line(double x1, double y1, double x2, double y2, int width, int height, bool fractionalStart,
               bool stepWhenPositive, Plot plot)
{
    const double minX = std::min(x1, x2), maxX = std::max(x1, x2);
    const double minY = std::min(y1, y2), maxY = std::max(y1, y2);
    const double dx = x2 - x1, dy = y2 - y1;
    const bool yMajor = std::fabs(dx) <= std::fabs(dy);
    // Work in (major, minor) coordinates.
    double sMaj = yMajor ? y1 : x1, sMin = yMajor ? x1 : y1;
    double eMaj = yMajor ? y2 : x2, eMin = yMajor ? x2 : y2;
    if (eMaj < sMaj) {
        std::swap(sMaj, eMaj);
        std::swap(sMin, eMin);
    }
    const int s = eMin > sMin ? 1 : -1;
    const double A = yMajor ? std::fabs(dx) : std::fabs(dy);
    const double B = yMajor ? std::fabs(dy) : std::fabs(dx);
    const long long i0 = to_int(2 * A), i1 = to_int(2 * (A - B));
    long long e = fractionalStart ? to_int((sMin - to_int(sMin)) * static_cast<double>(i0) + to_int(2 * A - B))
                                  : to_int(2 * A - B);
    int minor = to_int(sMin);
    auto draw = [&](int major, int minorAt) {
        if (yMajor)
            plot(minorAt, major);
        else
            plot(major, minorAt);
    };
    draw(to_int(sMaj), minor);
    const double minMin = yMajor ? minX : minY, maxMin = yMajor ? maxX : maxY;
    const double minMaj = yMajor ? minY : minX, maxMaj = yMajor ? maxY : maxX;
    // Past the image's far edge nothing more can be drawn.
    const int majorLimit = yMajor ? height : width;
    for (int major = to_int(sMaj + 1); major <= eMaj && major <= majorLimit; ++major) {
        const bool step = stepWhenPositive ? e > 0 : e >= 1;
        if (step) {
            minor += s;
            if (minor < minMin || major < minMaj || minor > maxMin || major > maxMaj)
                return;
            e += i1;
        } else {
            e += i0;
        }
        draw(major, minor);
    }
}

}  // namespace

void MemoryImage::LineNormal(double x1, double y1, double x2, double y2, const Color& c)
{
    u32* bits = GetBits();
    const u32 a = c.mAlpha;
    u32 value = 0;
    u32 add[3];
    const u32 channels[3] = {u32(c.mRed), u32(c.mGreen), u32(c.mBlue)};
    if (a == 255) {
        value = pack(255, (255 * channels[0] + 127) >> 8, (255 * channels[1] + 127) >> 8,
                     (255 * channels[2] + 127) >> 8);
    } else {
        for (int i = 0; i < 3; ++i)
            add[i] = (255 * ((channels[i] * a + 128) >> 8) + 127) >> 8;
    }
    walk_line(x1, y1, x2, y2, mWidth, mHeight, true, true, [&](int x, int y) {
        if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
            return;
        u32& d = bits[static_cast<std::size_t>(y) * mWidth + x];
        if (a == 255) {
            d = value;
            return;
        }
        auto mix = [&](u32 dc, u32 sc) { return sat(sc + ((dc * (256 - a) + 127) >> 8)); };
        d = pack(255, mix(red(d), add[0]), mix(green(d), add[1]), mix(blue(d), add[2]));
    });
}

void MemoryImage::LineAdditive(double x1, double y1, double x2, double y2, const Color& c)
{
    u32* bits = GetBits();
    const u32 a = c.mAlpha;
    const u32 r = c.mRed * a / 255, g = c.mGreen * a / 255, b = c.mBlue * a / 255;
    walk_line(x1, y1, x2, y2, mWidth, mHeight, false, false, [&](int x, int y) {
        if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
            return;
        u32& d = bits[static_cast<std::size_t>(y) * mWidth + x];
        d = pack(255, sat(red(d) + r), sat(green(d) + g), sat(blue(d) + b));
    });
}

void MemoryImage::LineCoverage(double x1, double y1, double x2, double y2, const Color& c)
{
    u32* bits = GetBits();
    // The upper end is the one with the smaller integer row.
    double xu = x1, yu = y1, xl = x2, yl = y2;
    if (to_int(y2) < to_int(y1)) {
        std::swap(xu, xl);
        std::swap(yu, yl);
    }
    const int Xu = to_int(xu), Yu = to_int(yu), Xl = to_int(xl), Yl = to_int(yl);
    const int ndx = std::abs(Xl - Xu), ndy = Yl - Yu;
    const int s = Xl >= Xu ? 1 : -1;
    // 16.16 accumulator, wrapping as an unsigned word.
    u32 e = static_cast<u32>(to_int(std::fabs(yu - Yu) * std::fabs(xu - Xu) * 65536.0));
    const double D = Xl >= Xu ? xl - xu : -(xl - xu);
    const bool yMajor = ndx < ndy;
    const double slope = yMajor ? D / (yl - yu) : (D != 0 ? (yl - yu) / D : 0.0);
    const u32 q = static_cast<u32>(to_int(slope * 65536.0));

    const u32 ca = c.mAlpha;
    auto plot = [&](int x, int y, u32 k) {
        if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
            return;
        const u32 weight = ca == 255 ? k : (k * (ca + 1)) >> 8;
        u32& d = bits[static_cast<std::size_t>(y) * mWidth + x];
        d = blend_over(d, c.mRed, c.mGreen, c.mBlue, weight);
    };
    auto cover = [](u32 acc) { return 255 - std::min<u32>(acc >> 8, 255); };

    int x = Xu, row = Yu;
    plot(x, row, cover(e));
    if (yMajor) {
        for (int n = 0; n < ndy - 1; ++n) {
            e += q;
            const u32 k = (e >> 8) & 255;
            if (e > 0xFFFF) {
                x += s;
                e &= 0xFFFF;
            }
            ++row;
            plot(x, row, 255 - k);
            if (x + s >= 0 && x + s <= mWidth - 1)
                plot(x + s, row, k);
        }
    } else {
        for (int n = 0; n < ndx - 1; ++n) {
            e += q;
            const u32 k = (e >> 8) & 255;
            if (e > 0xFFFF) {
                ++row;
                e &= 0xFFFF;
            }
            x += s;
            plot(x, row, 255 - k);
            if (row + 1 <= mHeight - 1)
                plot(x, row + 1, k);
        }
    }
    plot(Xl, Yl, cover(e));
}

void MemoryImage::Blt(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode)
{
    BltPlain(src, x, y, srcRect, color, drawMode, false);
}

void MemoryImage::BltMirror(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode)
{
    BltPlain(src, x, y, srcRect, color, drawMode, true);
}

void MemoryImage::BltPlain(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode, bool mirror)
{
    Rect s = srcRect;
    Image* source = ResolveSource(src, &s);
    if (drawMode == DRAWMODE_NORMAL)
        BlitNormal(source, x, y, s, color, mirror);
    else if (drawMode == DRAWMODE_ADDITIVE)
        BlitAdditive(source, x, y, s, color, mirror);
}

namespace {

// The memory image a blit reads and the area it draws; null when nothing is to be drawn.
MemoryImage* prepare_blit(Image* src, const Rect& srcRect, int x, int y, const MemoryImage& dst, bool mirror,
                          BlitArea* area)
{
    Rect s = srcRect;
    auto* source = dynamic_cast<MemoryImage*>(MemoryImage::ResolveSource(src, &s));
    if (!source || !clip_blit(x, y, s, source->mWidth, source->mHeight, dst.mWidth, dst.mHeight, mirror, area))
        return nullptr;
    return source;
}

}  // namespace

void MemoryImage::BlitNormal(Image* src, int x, int y, const Rect& srcRect, const Color& colour, bool mirror)
{
    BlitArea area;
    MemoryImage* source = prepare_blit(src, srcRect, x, y, *this, mirror, &area);
    if (!source)
        return;
    // The destination's bits first: a palletized image drawn onto itself trades its colour table
    // for bits here, before its pixels are read.
    GetBits();
    const Color c = clamped(colour);
    with_source_pixels(*source, [&](auto pixels) { blit_normal(*this, *source, area, c, mirror, pixels); });
    BitsChanged();
}

void MemoryImage::BlitAdditive(Image* src, int x, int y, const Rect& srcRect, const Color& colour, bool mirror)
{
    BlitArea area;
    MemoryImage* source = prepare_blit(src, srcRect, x, y, *this, mirror, &area);
    if (!source)
        return;
    GetBits();  // before the source is read, as in the normal blit
    source->CommitBits();
    const Color c = clamped(colour);
    with_source_pixels(*source, [&](auto pixels) { blit_additive(*this, *source, area, c, mirror, pixels); });
    BitsChanged();
}

}  // namespace Kit
