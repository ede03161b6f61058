/*
 * Fills a statistic's text spot and its tooltip area from the skin in one pass: the value's
 * digits, font, colour and centred position, then a text tooltip with the value put into the hint.
 */
#include "petalines/ui/stat_number.h"

#include "petalines/ui/text_tooltips.h"
#include "velto/kit/gui/control.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/gui/spots/string_spot.h"
#include "velto/text/placeholders.h"

namespace velto::petalines {

void show_stat_number(velto::kit::StringSpot& text, velto::kit::Control& tooltip_area, std::int32_t value,
                      const StatNumberKeys& keys)
{
    velto::kit::Skin& skin = *velto::kit::skin();
    text.set_text(std::to_wstring(value));
    text.set_font(skin.font("root/fonts/game_stat"));
    text.set_color(skin.color(keys.text_path));
    const math::Point2<int> position = skin.position(keys.text_path);
    text.set_position(position);
    // Measured after the text and font are set, so the size is that of the new digits; for
    // example, a skin x of 100 and a width of 30 place the text at 85.
    const math::Dimensions2<int> size = text.get_text_dimensions();
    text.set_dimensions(size);
    text.set_position({position.x - size.width / 2, position.y});

    WPlaceholderMap placeholders;
    set_placeholder(placeholders, keys.placeholder, value);
    tooltip_area.set_tooltip(make_text_tooltip("root/tooltips/tooltip", skin.format_text(keys.hint_key, placeholders)));
}

}  // namespace velto::petalines
