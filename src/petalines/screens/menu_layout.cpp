/*
 * Builds menu widgets from skin entries and centres each one horizontally. Buttons and headers
 * treat the skin x as their centre and shift left by half their width. The text block instead
 * keeps its skin width, shrinks to its text, then moves right by half the width it lost. Colours
 * are set to white here rather than read from the skin.
 */
#include "petalines/screens/menu_layout.h"

#include "velto/kit/gui/skin/skin.h"

namespace velto::petalines {

std::unique_ptr<velto::kit::StringPushButton>
make_centred_button(velto::kit::Control* parent, const std::string& skin_path, const std::string& label_path)
{
    auto button = std::make_unique<velto::kit::StringPushButton>(parent, skin_path, "root/button/normal", label_path);
    const math::Point2<int> place = button->get_position();
    button->set_position({place.x - button->get_dimensions().width / 2, place.y});
    return button;
}

std::unique_ptr<velto::kit::StaticText> make_centred_text(velto::kit::Control* parent, const std::string& skin_path)
{
    auto text = std::make_unique<velto::kit::StaticText>(parent, skin_path);
    text->set_position(velto::kit::skin()->position(skin_path));
    text->set_color(Kit::Color(255, 255, 255));
    // Read before fit_text, because fit_text changes the dimensions.
    const int width = text->get_dimensions().width;
    text->fit_text();
    const math::Point2<int> place = text->get_position();
    // For example, a skin width of 300 and a fitted width of 200 move x right by 50, so the text
    // stays centred in the original 300.
    text->set_position({place.x + (width - text->get_dimensions().width) / 2, place.y});
    return text;
}

void set_up_header(velto::kit::StringSpot& header, const std::string& font_id, const std::string& text_key,
                   const std::string& position_path)
{
    velto::kit::Skin& s = *velto::kit::skin();
    header.set_font(s.font(font_id));
    header.set_color(Kit::Color(255, 255, 255));
    header.set_text(s.text(text_key));
    header.set_dimensions(header.get_text_dimensions());
    const math::Point2<int> top_centre = s.position(position_path);
    header.set_position({top_centre.x - header.get_dimensions().width / 2, top_centre.y});
}

}  // namespace velto::petalines
