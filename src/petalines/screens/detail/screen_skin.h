#pragma once
// What the screens of this folder share of the skin: the current skin itself, the drawing colour
// that leaves an image's or a font's own colours as they are, the plain buttons' style, and
// placing a control by its skin position.
#include "kit/graphics/color.h"
#include "velto/kit/gui/control.h"
#include "velto/kit/gui/skin/skin.h"

#include <string>

namespace velto::petalines::detail {

inline velto::kit::Skin& current_skin() { return *velto::kit::skin(); }

inline const Kit::Color white(255, 255, 255);

inline const std::string button_style = "root/button/normal";

// Centred horizontally on its skin position.
inline void center_on_position(velto::kit::Control& control)
{
    const math::Point2<int> position = control.get_position();
    control.set_position({position.x - control.get_dimensions().width / 2, position.y});
}

}  // namespace velto::petalines::detail
