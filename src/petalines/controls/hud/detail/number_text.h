#pragma once
// A number of the head-up display: its text spot centred horizontally on a skin position and its
// tooltip, a skin text with the number for one placeholder, given to a hover area.
#include "kit/text/font.h"
#include "velto/kit/gui/control.h"
#include "velto/kit/gui/spots/string_spot.h"

#include <cstdint>
#include <string>

namespace velto::petalines::hud::detail {

struct NumberText {
    std::string font;          // skin font id
    std::string place;         // skin path of the colour and the position
    std::string hint;          // skin text of the tooltip
    std::wstring placeholder;  // replaced by the number in the hint
};

void show_number(const NumberText& how, std::int32_t value, kit::StringSpot& text, kit::Control& tooltip_area);

}  // namespace velto::petalines::hud::detail
