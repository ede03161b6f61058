/*
 * Draws stippled horizontal and vertical lines and a solid general line into direct-colour images
 * by the same two-stage visit as the fill. The target's format builds the implementation for its
 * struct, and the second visit picks Lines for that format's byte width. Each routine cuts the
 * operation rectangle to the image and clips the segment to it with clip_segment, in int64_t for
 * the straight lines and in float for the general line. It then locks only the area it may touch
 * and writes raw pixel values with put. Straight lines step pixel by pixel along their axis under
 * a 32-bit stipple, and the general line steps one integral column or row at a time along its
 * major axis.
 */
#include "g/ops/op_line.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace velto::g {

// Tests both ends against the half-open box, then, for each end outside, finds where the segment
// crosses the edges it can enter or leave through. The ends are first ordered by x, so a start
// outside can enter only through the left column or the row on the side it comes from. An end
// outside can leave only through the last column or the row it heads toward.
template <class N>
bool clip_segment(N& x0, N& y0, N& x1, N& y1, N left, N top, N right, N bottom)
{
    // After this swap x0 <= x1 holds, which the choice of edges below relies on, and the caller
    // gets the ends in x order even when nothing is cut.
    if (x1 < x0) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    // Inside is half-open: a point on right or bottom counts as outside.
    auto inside = [&](N x, N y) { return left <= x && x < right && top <= y && y < bottom; };
    // Whether e lies between a and b, both included; compared rather than multiplied, so that
    // long segments cannot overflow.
    auto between = [](N e, N a, N b) { return std::min(a, b) <= e && e <= std::max(a, b); };
    bool have_start = inside(x0, y0), have_end = inside(x1, y1);
    if (have_start && have_end)
        return true;
    N sx = x0, sy = y0, ex = x1, ey = y1;
    const bool vertical = x0 == x1;
    // The slope dy/dx; for int64_t this is integer division, which the straight lines never depend
    // on, since a horizontal segment gives 0 and a vertical one takes its own branch.
    const N m = vertical ? N(0) : (y1 - y0) / (x1 - x0);

    // Edge y = e with x from a to b.
    auto hit_row = [&](N e, N a, N b, N& hx, N& hy) {
        if (vertical) {
            // A vertical segment meets row e at its own x, provided that x lies in the edge's span
            // and e lies between its ends.
            if (a <= x0 && x0 <= b && between(e, y0, y1)) {
                hx = x0;
                hy = e;
                return true;
            }
            return false;
        }
        // With m of 0 the division below would fail, so a horizontal segment is found through the
        // columns instead.
        if (!between(e, y0, y1) || m == N(0))
            return false;
        // x where the segment reaches row e, checked against the edge's inclusive span a to b.
        const N x = x0 + (e - y0) / m;
        if (x < a || x > b)
            return false;
        hx = x;
        hy = e;
        return true;
    };
    // Edge x = e with y from a to b.
    auto hit_column = [&](N e, N a, N b, N& hx, N& hy) {
        // A vertical segment never meets a column through this test; its ends are found through
        // the rows.
        if (vertical || !between(e, x0, x1))
            return false;
        // y where the segment reaches column e; for a horizontal segment m is 0 and y stays y0.
        const N y = y0 + m * (e - x0);
        if (y < a || y > b)
            return false;
        hx = e;
        hy = y;
        return true;
    };

    // Edges are tested on the last pixel inside, right - 1 and bottom - 1, so a clipped end lands
    // on a pixel of the box rather than on its exclusive bound.
    const N last_x = right - 1, last_y = bottom - 1;
    // A segment moving down enters through the top row and leaves through the bottom row; one
    // moving up or level is given the reverse.
    const N start_row = y0 < y1 ? top : last_y;
    const N end_row = y0 < y1 ? last_y : top;
    if (!have_start) {
        // Both tests run, since |= does not short-circuit, and a column hit overwrites a row hit
        // in sx and sy.
        have_start |= hit_row(start_row, left, last_x, sx, sy);
        have_start |= hit_column(left, top, last_y, sx, sy);
    }
    // Example with int64_t: (-10, 5) to (20, 5) in {0, 0, 16, 16} gives m of 0, so both rows miss;
    // column 0 gives the start (0, 5) and column 15 the end (15, 5).
    if (!have_end) {
        have_end |= hit_row(end_row, left, last_x, ex, ey);
        have_end |= hit_column(last_x, top, last_y, ex, ey);
    }
    // An end outside with no edge hit means the segment misses the box.
    if (!have_start || !have_end)
        return false;
    x0 = sx;
    y0 = sy;
    x1 = ex;
    y1 = ey;
    return true;
}

template bool clip_segment<float>(float&, float&, float&, float&, float, float, float, float);
template bool clip_segment<int64_t>(int64_t&, int64_t&, int64_t&, int64_t&, int64_t, int64_t, int64_t, int64_t);

namespace {

// Writes the low Bytes bytes of a raw pixel value.
template <int Bytes>
inline void put(uint8_t* at, uint32_t colour)
{
    // Bytes go low byte first: 0xAABBCCDD with Bytes 3 writes DD CC BB, and memcpy stores them at
    // any alignment.
    const uint8_t b[4] = {uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16), uint8_t(colour >> 24)};
    std::memcpy(at, b, Bytes);
}

// The operation rectangle cut to the image: with the clip flag clear the rectangle may reach
// past the image, and nothing outside the image may be written.
Rect drawable(const Image& image, const Rect& r)
{
    // The same cut as the fill: {-3, 0, 500, 20} on a 320 by 240 image gives {0, 0, 320, 20}.
    return Rect{std::max(r.left, int32_t(0)), std::max(r.top, int32_t(0)), std::min(r.right, image.width()),
                std::min(r.bottom, image.height())};
}

// The stippled line of n + 1 pixels from (x, y) along one axis, clipped to r. The far end
// x + n or y + n may lie beyond 32 bits, so the clip runs in 64.
template <int Bytes, bool Vertical>
void draw_straight(Image& image, const Rect& op_rect, uint32_t colour, int32_t x, int32_t y, int32_t n,
                   uint32_t pattern)
{
    const Rect r = drawable(image, op_rect);
    if (r.empty())
        return;
    // The far end is held in 64 bits, because x = 2147483000 with n = 1000 would overflow int32_t.
    // A negative n puts the far end above or to the left of the start.
    int64_t x0 = x, y0 = y, x1 = Vertical ? x : int64_t(x) + n, y1 = Vertical ? int64_t(y) + n : y;
    // clip_segment takes r's right and bottom as exclusive, like the Rect.
    if (!clip_segment<int64_t>(x0, y0, x1, y1, r.left, r.top, r.right, r.bottom))
        return;
    // The visible run along the axis, from its top or left end; inside r, so 32 bits again.
    const int32_t first = int32_t(Vertical ? std::min(y0, y1) : std::min(x0, x1));
    const int32_t last = int32_t(Vertical ? std::max(y0, y1) : std::max(x0, x1));
    // A one-pixel-thick area, so the lock covers only the pixels the loop walks.
    const Rect area = Vertical ? Rect{x, first, x + 1, last + 1} : Rect{first, y, last + 1, y + 1};
    Image::Lock lock;
    image.lock(lock, &area, Image::lock_read_write);
    if (!lock.bits)
        return;
    // The first pixel's pattern bit: a horizontal line counts columns from x, a vertical one
    // takes the bit of its visible end nearer the start point.
    const int32_t counted = Vertical && n < 0 ? last : first;
    // The difference is taken in 64 bits, and masking the unsigned value gives the residue mod 32
    // for negatives too: first 0 with x = 20 gives (0 - 20) & 31 = 12.
    uint32_t bit = uint32_t(int64_t(counted) - (Vertical ? y : x)) & 31;
    // out starts at the area's first pixel and moves one row down or one pixel right per step.
    const std::ptrdiff_t step = Vertical ? lock.pitch : Bytes;
    uint8_t* out = lock.bits;
    // The bit wraps after 31, so the pattern repeats every 32 pixels.
    for (int32_t i = first; i <= last; ++i, out += step, bit = (bit + 1) & 31)
        if ((pattern >> bit) & 1)
            put<Bytes>(out, colour);
}

template <int Bytes>
void draw_line(Image& image, const Rect& op_rect, uint32_t colour, float xa, float ya, float xb, float yb)
{
    // Non-finite ends must stop here: comparisons with NaN are all false, so the clip tests cannot
    // reject them, and converting infinity to int32_t is undefined.
    if (!std::isfinite(xa) || !std::isfinite(ya) || !std::isfinite(xb) || !std::isfinite(yb))
        return;
    const Rect r = drawable(image, op_rect);
    if (r.empty())
        return;
    // After the clip both ends lie within r, so the conversions to int32_t below stay in range.
    if (!clip_segment<float>(xa, ya, xb, yb, float(r.left), float(r.top), float(r.right), float(r.bottom)))
        return;
    const float dx = std::fabs(xb - xa), dy = std::fabs(yb - ya);
    const float box_left = std::min(xa, xb), box_top = std::min(ya, yb);
    // The bounding box of the visible part, one pixel wider each way for the stepping's
    // overshoot, never beyond the operation rectangle; nothing outside it is written.
    Rect area{int32_t(box_left) - 1, int32_t(box_top) - 1, int32_t(box_left + dx + 1) + 1,
              int32_t(box_top + dy + 1) + 1};
    // Example: visible ends (2.5, 3.0) and (7.2, 4.5) give {1, 2, 9, 6} before this cut to r.
    area.left = std::max(area.left, r.left);
    area.top = std::max(area.top, r.top);
    area.right = std::min(area.right, r.right);
    area.bottom = std::min(area.bottom, r.bottom);
    if (area.empty())
        return;
    Image::Lock lock;
    image.lock(lock, &area, Image::lock_read_write);
    if (!lock.bits)
        return;
    auto plot = [&](int32_t px, int32_t py) {
        // The bounds test drops any point the stepping places outside the locked area, including
        // any overshoot past the far end.
        if (px < area.left || px >= area.right || py < area.top || py >= area.bottom)
            return;
        put<Bytes>(lock.bits + std::ptrdiff_t(py - area.top) * lock.pitch + std::ptrdiff_t(px - area.left) * Bytes,
                   colour);
    };

    // The major axis compares truncated spans, with ties going to x: dx 3.9 and dy 3.2 give 3
    // against 3, so the line steps by columns.
    const bool x_major = std::trunc(dx) >= std::trunc(dy);
    // The ends are put in increasing order along the major axis, so the loops below count upward.
    if (x_major ? xb < xa : yb < ya) {
        std::swap(xa, xb);
        std::swap(ya, yb);
    }
    // The start pixel is plotted by truncation, which equals floor here because the clipped ends
    // are never negative.
    plot(int32_t(xa), int32_t(ya));
    if (dx == 0 && dy == 0)
        return;  // one point: no slope
    if (x_major) {
        // An x-major line with xb == xa has dx 0 and therefore dy below 1; m is set to 0 instead
        // of dividing by zero.
        const float m = xb == xa ? 0.0f : (yb - ya) / (xb - xa);
        // y is moved from xa to the first integral column ceil(xa). With the example ends (2.5,
        // 3.0) and (7.2, 4.5), m is about 0.32 and y starts near 3.16 at column 3, and the loop
        // runs to column 8.
        float y = ya + (std::ceil(xa) - xa) * m;
        for (int32_t c = int32_t(std::ceil(xa)), end = int32_t(std::ceil(xb)); c <= end; ++c, y += m)
            plot(c, int32_t(std::floor(y)));
    } else {
        // A y-major line has trunc(dy) above trunc(dx), so dy is at least 1 and this division is
        // never by zero.
        const float m = (xb - xa) / (yb - ya);
        // x is moved from ya to the first integral row ceil(ya), then advances by m on each row.
        float x = xa + (std::ceil(ya) - ya) * m;
        for (int32_t row = int32_t(std::ceil(ya)), end = int32_t(std::ceil(yb)); row <= end; ++row, x += m)
            plot(int32_t(std::floor(x)), row);
    }
}

// Each line operation's routine for a pixel size, chosen by the operation's type.
template <int Bytes>
struct Lines {
    template <bool Vertical>
    static void straight(const UOpStraightLine& op)
    {
        // The op's target and rect pointers are dereferenced here, so both must be set.
        draw_straight<Bytes, Vertical>(*op.target, *op.rect, op.colour, op.x, op.y, op.length, op.pattern);
    }
    // The overload is picked by the operation's static type, so each second stage, derived from
    // one of these three, reaches its own routine.
    static void run(const UOpHLineStd& op) { straight<false>(op); }
    static void run(const UOpVLineStd& op) { straight<true>(op); }
    static void run(const UOpLineStd& op)
    {
        draw_line<Bytes>(*op.target, *op.rect, op.colour, op.x0, op.y0, op.x1, op.y1);
    }
};

}  // namespace

// First stage (visited by the target) and second stage (visited again, for struct P).
#define VELTO_G_LINE_OP(Op, Impl)                                                                                      \
    void Op::visit_palette() { raise_not_implemented(); }                                                              \
    void Op::visit(Reserved12*) { raise_not_implemented(); }                                                           \
    void Op::visit(Index8*) { raise_not_implemented(); }                                                               \
    void Op::visit(Reserved10*) { raise_not_implemented(); }                                                           \
    void Op::visit(Reserved11*) { raise_not_implemented(); }                                                           \
    void Op::visit(Rgbx4444*) { visit_target_with<Impl<Rgbx4444>>(*this); }                                            \
    void Op::visit(Rgba4444*) { visit_target_with<Impl<Rgba4444>>(*this); }                                            \
    void Op::visit(Rgbx5551*) { visit_target_with<Impl<Rgbx5551>>(*this); }                                            \
    void Op::visit(Rgba5551*) { visit_target_with<Impl<Rgba5551>>(*this); }                                            \
    void Op::visit(Rgb565*) { visit_target_with<Impl<Rgb565>>(*this); }                                                \
    void Op::visit(Rgb888*) { visit_target_with<Impl<Rgb888>>(*this); }                                                \
    void Op::visit(Rgba8888*) { visit_target_with<Impl<Rgba8888>>(*this); }                                            \
    void Op::visit(Rgbx8888*) { visit_target_with<Impl<Rgbx8888>>(*this); }                                            \
    template <PixelStruct P>                                                                                           \
    void Impl<P>::visit_palette()                                                                                      \
    {                                                                                                                  \
        raise_not_implemented();                                                                                       \
    }                                                                                                                  \
    template <PixelStruct P>                                                                                           \
    void Impl<P>::visit(Reserved12*)                                                                                   \
    {                                                                                                                  \
        raise_not_implemented();                                                                                       \
    }                                                                                                                  \
    template <PixelStruct P>                                                                                           \
    void Impl<P>::visit(Index8*)                                                                                       \
    {                                                                                                                  \
        raise_not_implemented();                                                                                       \
    }                                                                                                                  \
    template <PixelStruct P>                                                                                           \
    void Impl<P>::visit(Reserved10*)                                                                                   \
    {                                                                                                                  \
        raise_not_implemented();                                                                                       \
    }                                                                                                                  \
    template <PixelStruct P>                                                                                           \
    void Impl<P>::visit(Reserved11*)                                                                                   \
    {                                                                                                                  \
        raise_not_implemented();                                                                                       \
    }                                                                                                                  \
    template <PixelStruct P>                                                                                           \
    void Impl<P>::visit(Rgbx4444*)                                                                                     \
    {                                                                                                                  \
        Lines<Rgbx4444::bytes>::run(*this);                                                                            \
    }                                                                                                                  \
    template <PixelStruct P>                                                                                           \
    void Impl<P>::visit(Rgba4444*)                                                                                     \
    {                                                                                                                  \
        Lines<Rgba4444::bytes>::run(*this);                                                                            \
    }                                                                                                                  \
    template <PixelStruct P>                                                                                           \
    void Impl<P>::visit(Rgbx5551*)                                                                                     \
    {                                                                                                                  \
        Lines<Rgbx5551::bytes>::run(*this);                                                                            \
    }                                                                                                                  \
    template <PixelStruct P>                                                                                           \
    void Impl<P>::visit(Rgba5551*)                                                                                     \
    {                                                                                                                  \
        Lines<Rgba5551::bytes>::run(*this);                                                                            \
    }                                                                                                                  \
    template <PixelStruct P>                                                                                           \
    void Impl<P>::visit(Rgb565*)                                                                                       \
    {                                                                                                                  \
        Lines<Rgb565::bytes>::run(*this);                                                                              \
    }                                                                                                                  \
    template <PixelStruct P>                                                                                           \
    void Impl<P>::visit(Rgb888*)                                                                                       \
    {                                                                                                                  \
        Lines<Rgb888::bytes>::run(*this);                                                                              \
    }                                                                                                                  \
    template <PixelStruct P>                                                                                           \
    void Impl<P>::visit(Rgba8888*)                                                                                     \
    {                                                                                                                  \
        Lines<Rgba8888::bytes>::run(*this);                                                                            \
    }                                                                                                                  \
    template <PixelStruct P>                                                                                           \
    void Impl<P>::visit(Rgbx8888*)                                                                                     \
    {                                                                                                                  \
        Lines<Rgbx8888::bytes>::run(*this);                                                                            \
    }                                                                                                                  \
    template class Impl<Rgbx8888>;                                                                                     \
    template class Impl<Rgba8888>;                                                                                     \
    template class Impl<Rgb888>;                                                                                       \
    template class Impl<Rgb565>;                                                                                       \
    template class Impl<Rgbx5551>;                                                                                     \
    template class Impl<Rgba5551>;                                                                                     \
    template class Impl<Rgbx4444>;                                                                                     \
    template class Impl<Rgba4444>;

// Each expansion defines both stages of one line operation and its eight instances; the second
// stage takes Lines for the byte width of the visiting type.
VELTO_G_LINE_OP(UOpHLineStd, UOpHLineStdImplementation)
VELTO_G_LINE_OP(UOpVLineStd, UOpVLineStdImplementation)
VELTO_G_LINE_OP(UOpLineStd, UOpLineStdImplementation)

#undef VELTO_G_LINE_OP

}  // namespace velto::g
