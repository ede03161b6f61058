#pragma once
// The rectangle property holder of a control: the "position" and "dimensions" of the control's
// skin path move and resize the control, when the control is made and whenever the properties
// change later (the live editor). Owned by its control.
#include "velto/kit/dev/kit_property_holder.h"

namespace velto::kit {

class Control;

class ControlPropertyHolder : public RectanglePropertyHolder {
public:
    ControlPropertyHolder(Control* control, const std::string& path, const std::string& manager_id);

    // The control's current size and place on screen.
    math::Dimensions2<int> dimensions() override;
    math::Point2<int> screen_position() override;
    // Offered to the editor while the control may be picked, is visible and is on the top screen.
    bool is_editable() override;

    Control* control() const { return control_; }

private:
    void bind_control_();

    Control* control_;
};

}  // namespace velto::kit
