#pragma once
// Statics: controls that show something and take no input. BasicStatic is their base;
// StaticImage, StaticString and StaticText each keep one spot, fill it from the skin or from
// setters and draw it. They answer no to every event.
#include "velto/kit/gui/control.h"

#include <string>

namespace velto::kit {

class BasicStatic : public Control {
public:
    BasicStatic();
    BasicStatic(Control* parent, const std::string& skin_path, const std::string& property_manager_id);
    BasicStatic(const std::string& skin_path, const std::string& property_manager_id);
    ~BasicStatic() override;

    // A mouse-transparent static is never found under the pointer.
    void set_mouse_transparent(bool transparent);
};

}  // namespace velto::kit
