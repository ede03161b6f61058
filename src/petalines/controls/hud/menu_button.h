#pragma once
// The "menu" button of the game screen and of the adventure map: a plate picture that is the
// button as a whole, in the look of the button's state (the plate's active and selected pictures
// where the skin has them), under a text label centred on its skin position; with its own hand
// cursor and a tooltip.
#include "velto/kit/gui/buttons/string_push_button.h"
#include "velto/kit/gui/control.h"

#include <boost/function.hpp>

#include <memory>
#include <string>

namespace velto::petalines {

class MenuButton : public kit::Control {
public:
    // A skin without the path's "/menu_back" image raises the skin's image error.
    MenuButton(kit::Control* parent, const std::string& skin_path);
    ~MenuButton() override;

    void set_on_click(const boost::function<void()>& callback);
    // The button: the plate's picture at this control's origin, its visible pixels taking the
    // pointer.
    kit::StringPushButton& button();

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::petalines
