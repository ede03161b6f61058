/*
 * Adds a clickable area over a tooltip balloon and keeps it in the widget manager for its
 * lifetime. In the test phase it claims every select press. In the process phase it runs the
 * call-back only for a press that is still unconsumed and falls inside its bounds.
 */
#include "petalines/buyers/baloon_input_handler.h"

#include "kit/widgets/widget.h"
#include "kit/widgets/widget_manager.h"
#include "velto/kit/gui/input/cursor_events.h"
#include "velto/kit/gui/tooltips/tooltip.h"

namespace velto::petalines {

BaloonInputHandler::BaloonInputHandler(kit::Tooltip& balloon, const boost::function<void()>& on_click,
                                       Kit::WidgetManager* manager)
    : on_click_(on_click), manager_(manager)
{
    // When the balloon has a target control, that control's bounds are used; otherwise the
    // balloon's own.
    if (const boost::shared_ptr<kit::Control>& content = balloon.get_target()) {
        set_position(content->get_absolute_position());
        set_dimensions(content->get_dimensions());
    } else {
        set_position(balloon.get_absolute_position());
        set_dimensions(balloon.get_dimensions());
    }
    // With a null manager the widget is never added, and the destructor's matching check skips
    // removal.
    if (manager_)
        manager_->AddWidget(static_cast<Kit::Widget*>(get_widget()));
}

BaloonInputHandler::~BaloonInputHandler()
{
    if (manager_)
        manager_->RemoveWidget(static_cast<Kit::Widget*>(get_widget()));
}

void BaloonInputHandler::test_event(kit::TestResult& result, const kit::events::Event& event)
{
    // Any select press is claimed here whatever its position; the position is only checked in
    // process_event.
    if (dynamic_cast<const kit::SelectPressEvent*>(&event))
        result.set();
}

void BaloonInputHandler::process_event(kit::ProcessResult& result, const kit::events::Event& event)
{
    const auto* press = dynamic_cast<const kit::SelectPressEvent*>(&event);
    // A control in front (an earlier candidate) may have taken the press already.
    if (!press || press->is_consumed() || !hit_test(press->get_position()))
        return;
    result.set();
    if (on_click_)
        on_click_();
}

}  // namespace velto::petalines
