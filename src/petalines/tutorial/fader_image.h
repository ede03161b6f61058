#pragma once
// The veils of the hint screens: a screen-sized black image at alpha 125 in which holes are cut
// in the shape of masks (a control, the shop button, the flower shown in a board cell), so the
// player sees through where the hint points.
//
//   fill_fader_image(fader);
//   cut_fader_hole(fader, {650, 380}, skin->image("root/tutorial/shop_button_fader").get());
#include "petalines/cells/cell.h"
#include "velto/math/point2.h"

namespace Kit {
class Image;
class MemoryImage;
}  // namespace Kit

namespace velto::petalines {

class CellSkin;
class CellViewGrid;

// The alpha of the even veil.
inline constexpr int fader_veil_alpha = 125;

// Clears the image and fills it whole with black at the veil's alpha.
void fill_fader_image(Kit::MemoryImage& fader);

// Multiplies the fader's alpha under the mask (its top-left corner at the position) by
// (255 - mask alpha) / 255: opaque mask pixels open the veil, transparent ones leave it. The
// colour bits stay; the part of the mask outside the fader is ignored. A null mask cuts nothing.
void cut_fader_hole(Kit::MemoryImage& fader, const math::Point2<int>& position, Kit::Image* mask);

// A hole shaped like the image the cell's view shows now, at the cell's place on the screen (the
// skin's board origin plus the view's position in the board).
void cut_fader_hole_at_cell(Kit::MemoryImage& fader, const CellViewGrid& views, const CellSkin& skin,
                            const CellIndex& cell);

}  // namespace velto::petalines
