#pragma once
// Where the shop puts a tile's tooltip: away from the pointer, so that it hides neither the tile's
// texts and buttons nor the gold the player is counting.
#include "kit/graphics/rect.h"
#include "velto/math/dimensions2.h"
#include "velto/math/point2.h"

#include <vector>

namespace velto::petalines {

// Whether two rectangles share a pixel.
bool rects_meet(const Kit::Rect& a, const Kit::Rect& b);

// The top left corner of a tooltip of the size for the tile, everything in screen coordinates: on
// the screen and clear of the tile and of every keep-clear rectangle, 4 pixels apart. Tried in
// turn: above the tile, centred on it; above the tile and every keep-clear rectangle; above the
// tile beside one of them (right, then left); under the tile. When none is free, above the tile
// as far as the screen allows.
math::Point2<int> place_tile_tooltip(const Kit::Rect& tile, const math::Dimensions2<int>& size,
                                     const std::vector<Kit::Rect>& keep_clear, const Kit::Rect& screen);

}  // namespace velto::petalines
