// Hover and leave notifications (TrackMouseEvent): the translated SDL events move the cursor and
// report when it leaves a window; the message queue hands out a hover that fell due.
#include "platform/win32/input/input.h"
#include "platform/win32/windows/window_state.h"

#include <cstdlib>

namespace platform::win32 {

namespace {

void stop_hover(MouseTracking& t) { t.hover = nullptr; }

}  // namespace

// Takes no lock itself and works on the State it is given; nothing changes unless a hover request
// is pending.
void cursor_moved(State& s)
{
    MouseTracking& t = s.tracking;
    if (!t.hover)
        return;
    // A move within the hover rectangle centred on the resting point does not restart the rest.
    if (std::abs(s.cursor.x - t.anchor.x) > SM_CXMOUSEHOVER / 2 ||
        std::abs(s.cursor.y - t.anchor.y) > SM_CYMOUSEHOVER / 2) {
        t.anchor = s.cursor;
        t.anchor_time = now_ms();
    }
}

// Drops any hover request for the window; returns true only when a leave was pending for it, and
// clears it so WM_MOUSELEAVE goes out once.
bool cursor_left(State& s, HWND hwnd)
{
    MouseTracking& t = s.tracking;
    if (t.hover == hwnd)
        stop_hover(t);
    if (t.leave != hwnd)
        return false;
    t.leave = nullptr;
    return true;
}

bool due_hover(State& s, DWORD now, bool remove, MSG& msg)
{
    MouseTracking& t = s.tracking;
    if (!t.hover)
        return false;
    Window* w = find_window(t.hover);
    // A hover request whose window no longer exists is dropped.
    if (!w) {
        stop_hover(t);
        return false;
    }
    // The unsigned difference read as signed: anchor_time 1000, hover_time 400, now 1300 gives
    // -100 (not due); now 1400 gives 0 (due).
    if (s.mouse_window != t.hover || static_cast<std::int32_t>(now - t.anchor_time - t.hover_time) < 0)
        return false;
    const POINT offset = client_offset(w->style);
    // lParam is in client coordinates: the screen cursor minus the frame origin minus the style's
    // client offset.
    const LPARAM lparam = MAKELPARAM(s.cursor.x - w->frame.left - offset.x, s.cursor.y - w->frame.top - offset.y);
    msg = MSG{t.hover, WM_MOUSEHOVER, mouse_key_flags(s, s.mouse_buttons), lparam, now, s.cursor};
    // Without remove the request stays, so a later removing call hands out the same message again.
    if (remove)
        stop_hover(t);
    return true;
}

}  // namespace platform::win32

using namespace platform::win32;

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track)
{
    if (!track)
        return FALSE;
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (!find_window(track->hwndTrack))
        return FALSE;
    MouseTracking& t = s.tracking;
    if (track->dwFlags & TME_CANCEL) {
        // A cancel affects a request only when it is for the same window.
        if ((track->dwFlags & TME_HOVER) && t.hover == track->hwndTrack)
            t.hover = nullptr;
        if ((track->dwFlags & TME_LEAVE) && t.leave == track->hwndTrack)
            t.leave = nullptr;
        return TRUE;
    }
    if (track->dwFlags & TME_HOVER) {
        // One hover and one leave request are kept; a new request replaces one for any other
        // window and restarts the rest at the current cursor.
        t.hover = track->hwndTrack;
        t.hover_time = track->dwHoverTime == HOVER_DEFAULT ? HOVER_DEFAULT_MS : track->dwHoverTime;
        t.anchor = s.cursor;
        t.anchor_time = now_ms();
    }
    if (track->dwFlags & TME_LEAVE) {
        // When the cursor is not over the window, WM_MOUSELEAVE is posted at once and nothing is
        // stored.
        if (s.mouse_window == track->hwndTrack)
            t.leave = track->hwndTrack;
        else
            post(track->hwndTrack, WM_MOUSELEAVE, 0, 0);
    }
    return TRUE;
}
