#pragma once
// A number of the game's statistics (points, gold) shown centred on a skin position, with a
// tooltip on its hover area that names the number: the head-up display and the map's navigator
// bar show them alike.
#include <cstdint>
#include <string>

namespace velto::kit {
class Control;
class StringSpot;
}  // namespace velto::kit

namespace velto::petalines {

struct StatNumberKeys {
    // Colour and position of the text.
    std::string text_path;
    // The placeholder of the value in the hint ("%points%").
    std::wstring placeholder;
    // The hint's text ("root/tooltips/@points_hint").
    std::string hint_key;
};

// The value's decimal digits in the font "root/fonts/game_stat", the colour and position of the
// text path, sized to the text and moved left by half its width; a new tooltip
// "root/tooltips/tooltip" on the area with the hint text, the placeholder filled in.
void show_stat_number(velto::kit::StringSpot& text, velto::kit::Control& tooltip_area, std::int32_t value,
                      const StatNumberKeys& keys);

}  // namespace velto::petalines
