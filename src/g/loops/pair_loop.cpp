/*
 * Clips a source rectangle and its target position against both images, shifting the position
 * whenever an edge of the rectangle moves.
 */
#include "g/loops/pair_loop.h"

#include <algorithm>

namespace velto::g {

bool clip_to_bounds(const Image& target, int32_t& x, int32_t& y, const Image& source, Rect& r)
{
    // 64-bit throughout: callers' rectangles may lie anywhere.
    int64_t tx = x, ty = y;
    int64_t left = r.left, top = r.top, right = r.right, bottom = r.bottom;
    // Each edge cut on the source side moves the target position by the same amount.
    if (left < 0) {
        tx -= left;
        left = 0;
    }
    if (top < 0) {
        ty -= top;
        top = 0;
    }
    right = std::min<int64_t>(right, source.width());
    bottom = std::min<int64_t>(bottom, source.height());
    // A negative target position trims the source's left or top edge instead.
    if (tx < 0) {
        left -= tx;
        tx = 0;
    }
    if (ty < 0) {
        top -= ty;
        ty = 0;
    }
    // Example: r {-3,0,20,10} at x 10, with a source 16 wide and a target 25 wide, gives left 0
    // and tx 13, then right 16 and then 12, so x 13 and r {0,0,12,10}.
    right = std::min<int64_t>(right, left + (int64_t(target.width()) - tx));
    bottom = std::min<int64_t>(bottom, top + (int64_t(target.height()) - ty));
    // An empty result leaves x, y and r untouched.
    if (right <= left || bottom <= top)
        return false;
    x = int32_t(tx);
    y = int32_t(ty);
    r = Rect{int32_t(left), int32_t(top), int32_t(right), int32_t(bottom)};
    return true;
}

}  // namespace velto::g
