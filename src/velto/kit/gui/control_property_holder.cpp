/*
 * Binds the control's "position" and "dimensions" properties to updaters that call set_position
 * and set_dimensions. It answers the rectangle holder's queries for size, place on screen and
 * editability from the control's live state.
 */
#include "velto/kit/gui/control_property_holder.h"

#include "velto/kit/gui/control.h"

namespace velto::kit {

ControlPropertyHolder::ControlPropertyHolder(Control* control, const std::string& path, const std::string& manager_id)
    : RectanglePropertyHolder(path, manager_id), control_(control)
{
    bind_control_();
}

void ControlPropertyHolder::bind_control_()
{
    pair_value("position", control_->get_position(), Control::make_position_updater(control_));
    dimensions_value("dimensions", control_->get_dimensions(), Control::make_dimensions_updater(control_));
}

math::Dimensions2<int> ControlPropertyHolder::dimensions() { return control_->get_dimensions(); }

math::Point2<int> ControlPropertyHolder::screen_position() { return control_->get_absolute_position(); }

bool ControlPropertyHolder::is_editable()
{
    // The control is editable only when all three tests hold, and they run in order: user flag,
    // then visibility, then whether it is on the top screen.
    return control_->get_user_flag() && control_->is_visible() && control_->is_on_top_screen();
}

}  // namespace velto::kit
