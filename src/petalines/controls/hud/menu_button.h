#pragma once
// The "menu" text button of the game screen and of the adventure map: a text button centred on its
// skin position over a background image, with its own hand cursor and a tooltip.
#include "kit/graphics/image.h"
#include "velto/kit/gui/buttons/string_push_button.h"
#include "velto/kit/gui/control.h"

#include <boost/function.hpp>

#include <string>

namespace velto::petalines {

class MenuButton : public kit::Control {
public:
    // A skin without the path's "/menu_back" image raises the skin's image error.
    MenuButton(kit::Control* parent, const std::string& skin_path);
    ~MenuButton() override;

    void set_on_click(const boost::function<void()>& callback);
    kit::StringPushButton& button() { return button_; }

    void on_draw(Kit::Graphics* g) override;

private:
    kit::StringPushButton button_;
    Kit::ImagePtr back_;
};

}  // namespace velto::petalines
