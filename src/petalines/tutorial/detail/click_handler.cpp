/*
 * Lays a press-catching control over a balloon's content. The control is the content's size and
 * holds the dagger button as a child at its top right corner.
 */
#include "petalines/tutorial/detail/click_handler.h"

#include "kit/graphics/memory_image.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/input/cursor_events.h"

namespace velto::petalines::detail {

using velto::kit::lang_property_manager_id;

ClickHandler::ClickHandler(velto::kit::Control* content, const Action& action, bool within_only)
    : Control(content, std::string(), lang_property_manager_id),
      action_(action),
      within_only_(within_only),
      dagger_(this, "root/dagger", lang_property_manager_id)
{
    set_dimensions(content->get_dimensions());
    if (const auto& image = dagger_.get_normal_image())
        dagger_.set_dimensions({image->GetWidth(), image->GetHeight()});
    // Example: content 220 wide and a dagger 16 wide put the dagger at x 204, y 0.
    dagger_.set_position({get_dimensions().width - dagger_.get_dimensions().width, 0});
}

ClickHandler::~ClickHandler() = default;

void ClickHandler::test_event(velto::kit::TestResult& result, const velto::kit::events::Event& event)
{
    // Only left presses are claimed; every other event passes on to other controls.
    if (dynamic_cast<const velto::kit::SelectPressEvent*>(&event))
        result.set();
}

void ClickHandler::process_event(velto::kit::ProcessResult& /*result*/, const velto::kit::events::Event& event)
{
    const auto* press = dynamic_cast<const velto::kit::SelectPressEvent*>(&event);
    if (!press)
        return;
    const math::Point2<int> position = press->get_position();
    // The result is never set, so the press still reaches other controls. With within_only, a
    // press outside this control's bounds runs nothing.
    if (within_only_ && !hit_test(position))
        return;
    if (action_)
        action_(position);
}

}  // namespace velto::petalines::detail
