/*
 * Turns widget-manager input calls into kit events dispatched to the screen system, updating
 * input_ along the way. Every handler except hover and leave returns early while visual holders
 * are active, so that input reaches neither the state nor the system. Events refer to input_
 * itself, so whether the state is updated before or after a dispatch decides what the handlers
 * read.
 */
#include "velto/kit/gui/input_processor.h"

#include "velto/kit/dev/visual_holders.h"
#include "velto/kit/gui/input/cursor_events.h"
#include "velto/kit/gui/input/keyboard_events.h"
#include "velto/kit/gui/screen_system.h"

namespace velto::kit {

KitInputProcessor::KitInputProcessor(ScreenSystem* target) : target_(target) {}

void KitInputProcessor::MouseMove(int x, int y)
{
    if (visual_holders_active())
        return;
    const math::Point2<int> old = input_.position();
    input_.set_position({x, y});
    // The offset is taken from the position before the update: moving from (10,10) to (13,8) sends
    // (3,-2), while the event's position already reads (13,8).
    target_->dispatch(PositionEvent(input_, {x - old.x, y - old.y}));
    target_->on_cursor_move(x, y);
}

void KitInputProcessor::MouseDown(int, int, int clickCode)
{
    if (visual_holders_active())
        return;
    switch (clickCode) {
    case 1:
        target_->dispatch(SelectPressEvent(input_));
        break;
    case 2:
        target_->dispatch(OpenEventA(input_));
        break;
    case 3:
        target_->dispatch(MiddlePressEvent(input_));
        break;
    case -1:
        target_->dispatch(ContextPressEvent(input_));
        break;
    case -2:
        // Code -2 sends both a context press and a context open, whereas code 2 sends only the
        // open.
        target_->dispatch(ContextPressEvent(input_));
        target_->dispatch(ContextOpenEvent(input_));
        break;
    default:
        break;
    }
}

void KitInputProcessor::MouseUp(int, int, int clickCode)
{
    if (visual_holders_active())
        return;
    // Only codes 1, -1 and 3 have a release event; codes 2 and -2 send nothing here.
    if (clickCode == 1)
        target_->dispatch(SelectReleaseEvent(input_));
    else if (clickCode == -1)
        target_->dispatch(ContextReleaseEvent(input_));
    else if (clickCode == 3)
        target_->dispatch(MiddleReleaseEvent(input_));
}

void KitInputProcessor::MouseWheel(int steps)
{
    if (visual_holders_active())
        return;
    target_->dispatch(WheelEvent(input_, steps * 120));
}

void KitInputProcessor::MouseHover(int x, int y) { target_->on_hover(x, y); }

void KitInputProcessor::MouseLeave() { target_->track_hover(); }

void KitInputProcessor::KeyUp(int key)
{
    if (visual_holders_active())
        return;
    target_->dispatch(KeyReleaseEvent(input_, key));
    input_.set_key(key, 0);
}

void KitInputProcessor::KeyDown(int key)
{
    if (visual_holders_active())
        return;
    target_->dispatch(KeyPressEvent(input_, key));
    input_.set_key(key, 1);
}

void KitInputProcessor::KeyChar(wchar_t c)
{
    if (visual_holders_active())
        return;
    target_->dispatch(CharEvent(input_, c, true));
}

}  // namespace velto::kit
