#pragma once
// The row and pixel walk shared by every two-image loop (copy, draw, blend).

#include "g/image/image.h"
#include "g/image/rect.h"
#include "g/ops/op.h"

#include <cstdint>

namespace velto::g {

// Cuts a source rectangle r placed at (x, y) of the target so that it reads
// only inside the source and writes only inside the target; pixels inside
// both images keep their pairing. False when nothing is left.
bool clip_to_bounds(const Image& target, int32_t& x, int32_t& y, const Image& source, Rect& r);

// Where a two-image operation reads and writes: the target position is the
// left and top of the operation's rectangle, the size that of the source
// rectangle (the whole source when none is set).
struct PairArea {
    int32_t x;
    int32_t y;
    Rect from;
};

inline PairArea pair_area(const BOp& op)
{
    return PairArea{op.rect ? op.rect->left : 0, op.rect ? op.rect->top : 0,
                    op.source_rect ? *op.source_rect : op.source->get_rect()};
}

// A loop over one (target, source) pair: target, target x and y, source, source rectangle.
using PairLoop = void (*)(Image&, int32_t, int32_t, Image&, const Rect&);

// Runs the keyed loop when the source's colour key is on, the plain one otherwise.
template <PairLoop Plain, PairLoop Keyed>
void run_pair_loop(const BOp& op)
{
    const PairArea area = pair_area(op);
    (op.source->key_on() ? Keyed : Plain)(*op.target, area.x, area.y, *op.source, area.from);
}

// Locks the target area for writing, then the source rectangle for reading,
// and calls row(target_row, source_row, width) for each row, top to bottom.
// The locks are released source first, also when an exception passes.
template <class D, class S, class RowFn>
void for_each_row(Image& target, int32_t x, int32_t y, Image& source, Rect from, RowFn&& row)
{
    if (!clip_to_bounds(target, x, y, source, from))
        return;
    const int32_t w = from.width();
    const int32_t h = from.height();
    const Rect to{x, y, x + w, y + h};
    Image::Lock target_lock;
    target.lock(target_lock, &to, Image::lock_read_write);
    Image::Lock source_lock;
    source.lock(source_lock, &from, Image::lock_read);
    if (!target_lock.bits || !source_lock.bits)
        return;
    uint8_t* t = target_lock.bits;
    const uint8_t* s = source_lock.bits;
    for (int32_t j = 0; j < h; ++j, t += target_lock.pitch, s += source_lock.pitch)
        row(reinterpret_cast<D*>(t), reinterpret_cast<const S*>(s), w);
}

// As for_each_row, calling pel(target_pixel, source_pixel) for every pixel.
template <class D, class S, class PelFn>
void for_each_pel(Image& target, int32_t x, int32_t y, Image& source, const Rect& from, PelFn&& pel)
{
    for_each_row<D, S>(target, x, y, source, from, [&pel](D* t, const S* s, int32_t w) {
        for (int32_t i = 0; i < w; ++i)
            pel(t[i], s[i]);
    });
}

}  // namespace velto::g
