#pragma once
// The rich tooltips of the goal controls: a picture beside a block of text wrapped at 200 pixels,
// in the game's tooltip frame.
#include "kit/graphics/image.h"
#include "petalines/controls/hud/hud_services.h"

#include <string>

namespace velto::petalines::hud {

// The picture at the scale, a gap of 5, then the text in the tooltip font (none without a skin
// that has it).
TooltipPtr make_picture_tooltip(const Kit::ImagePtr& picture, float scale, const std::wstring& text);

}  // namespace velto::petalines::hud
