#include "petalines/controls/hud/menu_button.h"

#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "petalines/controls/hud/beside_board.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/skin/skin.h"

#include <boost/make_shared.hpp>

namespace velto::petalines {

namespace {

// How far the pressed plate's picture lies below the others: the label goes down with it.
constexpr int pressed_drop = 2;

struct Plates {
    Kit::ImagePtr normal, active, selected;
};

// The text button spread over the plate: the plate's visible pixels take the pointer, the plate
// of the button's state is drawn under the label, and the label stays centred on the skin
// position of the button, whatever its text.
class PlateButton : public kit::StringPushButton {
public:
    PlateButton(kit::Control* parent, const std::string& skin_path, const Plates& plates)
        : kit::StringPushButton(parent, skin_path, "root/button/normal", "root/buttons/menu"),
          plates_(plates),
          label_at_(get_position())
    {
        use_own_hand_cursor();
        auto mask = boost::make_shared<Kit::MemoryImage>();
        mask->Create(plates_.normal->GetWidth(), plates_.normal->GetHeight());
        Kit::Graphics(mask.get()).DrawImage(plates_.normal.get(), 0, 0);
        set_input_mask(mask);
        set_position({0, 0});
        set_dimensions({plates_.normal->GetWidth(), plates_.normal->GetHeight()});
    }

    // A new label keeps the plate's size.
    void on_dimensions_changing(math::Dimensions2<int>& dimensions) override
    {
        dimensions = {plates_.normal->GetWidth(), plates_.normal->GetHeight()};
    }

    void on_draw(Kit::Graphics* g) override
    {
        const int state = get_state();
        const Kit::ImagePtr& plate = state == state_active     ? plates_.active
                                     : state == state_selected ? plates_.selected
                                                               : plates_.normal;
        g->DrawImage(plate ? plate : plates_.normal, 0, 0);
        Kit::MemoryImage* label = !is_enabled() && get_disabled_image() ? get_disabled_image() : get_current_image();
        if (!label)
            return;
        const int drop = state == state_selected && plates_.selected ? pressed_drop : 0;
        g->DrawImage(label, label_at_.x - label->GetWidth() / 2, label_at_.y + drop);
    }

private:
    Plates plates_;
    math::Point2<int> label_at_;
};

Plates read_plates(const std::string& skin_path)
{
    kit::Skin& skin = *kit::skin();
    Plates plates;
    plates.normal = skin.image(skin_path + "/menu_back");
    plates.active = skin.find_image(skin_path + "/menu_back/active");
    plates.selected = skin.find_image(skin_path + "/menu_back/selected");
    return plates;
}

}  // namespace

struct MenuButton::_Impl_ {
    PlateButton button;

    _Impl_(MenuButton* owner, const std::string& skin_path) : button(owner, skin_path + "/menu", read_plates(skin_path))
    {}
};

MenuButton::MenuButton(kit::Control* parent, const std::string& skin_path)
    : kit::Control(parent, skin_path, kit::lang_property_manager_id), impl_(std::make_unique<_Impl_>(this, skin_path))
{
    // The plate is the control: a smaller control would cut off the plate's input and drawing.
    set_dimensions(impl_->button.get_dimensions());
    hud::set_text_tooltip_beside_board(impl_->button, kit::skin()->text("root/tooltips/@game_menu_button"));
}

MenuButton::~MenuButton() = default;

void MenuButton::set_on_click(const boost::function<void()>& callback) { impl_->button.set_on_click(callback); }

kit::StringPushButton& MenuButton::button() { return impl_->button; }

}  // namespace velto::petalines
