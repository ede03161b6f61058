/*
 * Fills a number's text spot from the skin and hangs a tooltip, the skin hint with the number put
 * in for one placeholder, on the given hover area.
 */
#include "petalines/controls/hud/detail/number_text.h"

#include "petalines/controls/hud/beside_board.h"
#include "velto/kit/gui/skin/skin.h"

namespace velto::petalines::hud::detail {

void show_number(const NumberText& how, std::int32_t value, kit::StringSpot& text, kit::Control& tooltip_area)
{
    kit::Skin& skin = *kit::skin();
    text.set_text(std::to_wstring(value));
    text.set_font(skin.font(how.font));
    text.set_color(skin.color(how.place));
    const math::Point2<int> at = skin.position(how.place);
    const math::Dimensions2<int> size = text.get_text_dimensions();
    text.set_dimensions(size);
    // The skin x is the text's centre and the skin y its top: a text 40 wide at x 100 starts at x
    // 80.
    text.set_position({at.x - size.width / 2, at.y});

    WPlaceholderMap placeholders;
    set_placeholder(placeholders, how.placeholder, value);
    set_text_tooltip_beside_board(tooltip_area, skin.format_text(how.hint, placeholders));
}

}  // namespace velto::petalines::hud::detail
