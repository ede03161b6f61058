/*
 * Places a tile's tooltip by building an ordered list of candidate corners and returning the first
 * free one. A corner is free once its box, pushed onto the screen horizontally, fits the screen
 * vertically and meets neither the tile nor any keep-clear rectangle. rects_meet is the overlap
 * test for both checks.
 */
#include "petalines/screens/shop/tile_tooltip_place.h"

#include <algorithm>

namespace velto::petalines {

bool rects_meet(const Kit::Rect& a, const Kit::Rect& b)
{
    // The comparisons are strict, so rectangles that only touch share no pixel: one spanning 0 to
    // 10 and one starting at 10 do not meet.
    return a.mX < b.mX + b.mWidth && b.mX < a.mX + a.mWidth && a.mY < b.mY + b.mHeight && b.mY < a.mY + a.mHeight;
}

math::Point2<int> place_tile_tooltip(const Kit::Rect& tile, const math::Dimensions2<int>& size,
                                     const std::vector<Kit::Rect>& keep_clear, const Kit::Rect& screen)
{
    constexpr int gap = 4;
    const auto on_screen_x = [&](int x) {
        // The right edge is kept inside the screen, and then the left edge wins, so a tooltip
        // wider than the screen starts at its left edge. Example: on a screen 800 wide, a tooltip
        // 200 wide asked for at 700 moves to 600.
        return std::max(screen.mX, std::min(x, screen.mX + screen.mWidth - size.width));
    };
    const int centred = tile.mX + (tile.mWidth - size.width) / 2;
    const int above = tile.mY - gap - size.height;
    // This starts at the tile's top, so the second candidate clears the tile even when every
    // keep-clear box lies lower.
    int highest = tile.mY;
    for (const Kit::Rect& box : keep_clear)
        highest = std::min(highest, box.mY);
    std::vector<math::Point2<int>> places{{centred, above}, {centred, highest - gap - size.height}};
    for (const Kit::Rect& box : keep_clear) {
        places.push_back({box.mX + box.mWidth + gap, above});
        places.push_back({box.mX - gap - size.width, above});
    }
    places.push_back({centred, tile.mY + tile.mHeight + gap});
    for (const math::Point2<int>& place : places) {
        const Kit::Rect box(on_screen_x(place.x), place.y, size.width, size.height);
        const bool on_screen = box.mY >= screen.mY && box.mY + box.mHeight <= screen.mY + screen.mHeight;
        if (on_screen && !rects_meet(box, tile) &&
            std::none_of(keep_clear.begin(), keep_clear.end(), [&](const Kit::Rect& r) { return rects_meet(box, r); }))
            return {box.mX, box.mY};
    }
    // The fallback ignores overlaps, and its y is clamped only against the screen's top.
    return {on_screen_x(centred), std::max(screen.mY, above)};
}

}  // namespace velto::petalines
