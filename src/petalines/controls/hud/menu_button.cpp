#include "petalines/controls/hud/menu_button.h"

#include "kit/graphics/graphics.h"
#include "petalines/controls/hud/beside_board.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/skin/skin.h"

namespace velto::petalines {

MenuButton::MenuButton(kit::Control* parent, const std::string& skin_path)
    : kit::Control(parent, skin_path, kit::lang_property_manager_id),
      button_(this, skin_path + "/menu", "root/button/normal", "root/buttons/menu"),
      back_(kit::skin()->image(skin_path + "/menu_back"))
{
    button_.use_own_hand_cursor();
    hud::set_text_tooltip_beside_board(button_, kit::skin()->text("root/tooltips/@game_menu_button"));
    const math::Point2<int> at = button_.get_position();
    button_.set_position({at.x - button_.get_dimensions().width / 2, at.y});
}

MenuButton::~MenuButton() = default;

void MenuButton::set_on_click(const boost::function<void()>& callback) { button_.set_on_click(callback); }

void MenuButton::on_draw(Kit::Graphics* g)
{
    if (back_)
        g->DrawImage(back_, 0, 0);
}

}  // namespace velto::petalines
