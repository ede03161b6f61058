#pragma once
// The rich tooltips of the HUD: a picture beside a block of text wrapped at 200 pixels, in the
// game's tooltip frame, kept beside the board (beside_board.h). Where the room beside the board is
// narrower, the text stands below the picture, wrapped at the room's width less the frame.
#include "kit/graphics/image.h"
#include "petalines/controls/hud/hud_services.h"

#include <string>

namespace velto::petalines::hud {

// The tooltip of the control: the picture at the scale, a gap of 5, then the text in the tooltip
// font (none without a skin that has it).
TooltipPtr make_picture_tooltip(kit::Control& owner, const Kit::ImagePtr& picture, float scale,
                                const std::wstring& text);

}  // namespace velto::petalines::hud
