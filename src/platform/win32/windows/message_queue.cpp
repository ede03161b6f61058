/*
 * Emulates the thread's message queue on top of SDL. Each peek first pumps SDL's events,
 * translating them into posted MSG records, then serves a pending termination request by posting
 * WM_CLOSE, and polls wake-ups. Only then does it answer, in this order, from the posted list, a
 * synthesised WM_PAINT, a due hover and a due timer. Posted messages, windows, timers and the
 * cursor live in the shared window state and are touched only under its mutex. Registered message
 * names sit in their own two-way map under a separate mutex.
 */
#include "platform/win32/windows/message_queue.h"

#include "platform/clock.h"
#include "platform/win32/process/termination.h"
#include "platform/win32/shell/drag_drop.h"
#include "platform/win32/windows/sdl_events.h"
#include "platform/win32/windows/window_state.h"

#include <SDL.h>

#include <atomic>
#include <vector>

namespace platform::win32 {

namespace {

// Null selects platform::tick_count_ms (see now_ms); tests store their own clock here.
std::atomic<platform::WindowClock> g_clock{nullptr};

// Registered names and numbers kept both ways; by_number lets a broadcast find the name to forward
// to the first instance.
struct Registered {
    std::mutex mutex;
    std::map<std::wstring, UINT> by_name;
    std::map<UINT, std::wstring> by_number;
};

Registered& registered()
{
    static Registered r;
    return r;
}

// A (0, 0) filter accepts every message; otherwise both bounds are inclusive, so (WM_KEYDOWN,
// WM_KEYUP) takes both.
bool in_range(UINT msg, UINT min, UINT max) { return (min == 0 && max == 0) || (msg >= min && msg <= max); }

// Does nothing until SDL's video is initialised. The vector is cleared for each event, so the
// messages of one event are posted together and in SDL's order.
void pump_sdl()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    SDL_PumpEvents();
    SDL_Event event;
    std::vector<MSG> messages;
    while (SDL_PollEvent(&event) == 1) {
        // Drops go to the window's drop target rather than into the queue.
        if (platform::handle_sdl_drop_event(event))
            continue;
        messages.clear();
        platform::translate_sdl_event(event, messages);
        for (const MSG& m : messages)
            post(m.hwnd, m.message, m.wParam, m.lParam);
    }
}

// A termination request (platform/win32/process/termination.h) closes every window, shown or not: a
// minimised window is unmapped, and its program must end all the same. With no window yet the
// request waits for the first one.
void serve_termination_request()
{
    if (!platform::take_termination_request())
        return;
    // With no window yet, quit_pending keeps the request for the first one.
    auto& s = state();
    std::lock_guard lock(s.mutex);
    for (auto& [hwnd, w] : s.windows)
        post(hwnd, WM_CLOSE, 0, 0);
    if (s.windows.empty())
        s.quit_pending = true;
}

// Pumping happens on every peek, even a filtered one, so SDL events reach the queue whatever range
// the caller asks for. Among posted messages the oldest matching one is taken.
BOOL peek(MSG* msg, HWND hwnd, UINT min, UINT max, UINT remove)
{
    pump_sdl();
    serve_termination_request();
    poll_wake_ups();
    auto& s = state();
    std::lock_guard lock(s.mutex);
    for (auto it = s.posted.begin(); it != s.posted.end(); ++it) {
        if ((hwnd && it->hwnd != hwnd) || !in_range(it->message, min, max))
            continue;
        if (msg)
            *msg = *it;
        if (remove & PM_REMOVE)
            s.posted.erase(it);
        return TRUE;
    }
    DWORD now = now_ms();
    auto fill = [&](HWND target, UINT message, WPARAM wparam) {
        if (msg)
            *msg = MSG{target, message, wparam, 0, now, s.cursor};
    };
    // WM_PAINT is never queued: it is made each time a visible, unminimised window is still
    // invalid, so several invalidations give a single paint.
    if (in_range(WM_PAINT, min, max)) {
        for (auto& [h, w] : s.windows) {
            if ((!hwnd || h == hwnd) && w.invalid && w.visible && !w.minimised) {
                fill(h, WM_PAINT, 0);
                return TRUE;
            }
        }
    }
    if (in_range(WM_MOUSEHOVER, min, max)) {
        MSG hover;
        // With a window filter, only the window being tracked for hover can receive the hover
        // message.
        if ((!hwnd || s.tracking.hover == hwnd) && due_hover(s, now, remove & PM_REMOVE, hover)) {
            if (msg)
                *msg = hover;
            return TRUE;
        }
    }
    if (in_range(WM_TIMER, min, max)) {
        for (auto& [key, timer] : s.timers) {
            if (hwnd && key.first != hwnd)
                continue;
            // The difference is read as signed so the test survives the millisecond counter
            // wrapping: with next_due 0xFFFFFFF0 and now 5, now - next_due is 21 and the timer is
            // due.
            if (static_cast<std::int32_t>(now - timer.next_due) < 0)
                continue;
            fill(key.first, WM_TIMER, key.second);
            // Only a removing peek re-arms the timer, one period from now rather than from the
            // missed due time, so a late loop gets one WM_TIMER rather than a burst.
            if (remove & PM_REMOVE)
                timer.next_due = now + timer.period;
            return TRUE;
        }
    }
    return FALSE;
}

LRESULT dispatch(const MSG* msg)
{
    if (!msg || !msg->hwnd)
        return 0;
    return send(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// A broadcast reaches every known window, and a registered message is also forwarded to the first
// instance. A direct post to an unknown handle fails, while a null handle is posted as it is.
BOOL post_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (hwnd == HWND_BROADCAST) {
        {
            auto& s = state();
            std::lock_guard lock(s.mutex);
            for (auto& [h, w] : s.windows)
                post(h, message, wparam, lparam);
        }
        std::wstring name = registered_name(message);
        if (!name.empty())
            forward_to_first_instance(name, wparam, lparam);
        return TRUE;
    }
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (hwnd && !find_window(hwnd))
        return FALSE;
    post(hwnd, message, wparam, lparam);
    return TRUE;
}

LRESULT send_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (hwnd == HWND_BROADCAST) {
        send_to_all(message, wparam, lparam);
        return 0;
    }
    return send(hwnd, message, wparam, lparam);
}

UINT register_message(const std::wstring& name)
{
    if (name.empty())
        return 0;
    UINT number = 0;
    {
        auto& r = registered();
        std::lock_guard lock(r.mutex);
        auto it = r.by_name.find(name);
        if (it != r.by_name.end()) {
            number = it->second;
        } else {
            // Numbers are handed out in order of first registration: the first name gets 0xC000,
            // the second 0xC001, and a repeated name keeps its number.
            number = static_cast<UINT>(0xC000 + r.by_name.size());
            r.by_name[name] = number;
            r.by_number[number] = name;
        }
    }
    // Every registration listens: the user-data folder, and with it the wake-up socket, may have
    // changed since the name was first registered in this process.
    listen_for_wake_ups(name, number);
    return number;
}

}  // namespace

DWORD now_ms()
{
    platform::WindowClock clock = g_clock.load();
    return clock ? clock() : platform::tick_count_ms();
}

void post(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.posted.push_back(MSG{hwnd, message, wparam, lparam, now_ms(), s.cursor});
}

std::wstring registered_name(UINT msg)
{
    auto& r = registered();
    std::lock_guard lock(r.mutex);
    auto it = r.by_number.find(msg);
    return it == r.by_number.end() ? std::wstring() : it->second;
}

}  // namespace platform::win32

using namespace platform::win32;

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT min, UINT max, UINT remove) { return peek(msg, hwnd, min, max, remove); }

BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT min, UINT max, UINT remove) { return peek(msg, hwnd, min, max, remove); }

BOOL TranslateMessage(const MSG* msg)
{
    if (!msg)
        return FALSE;
    switch (msg->message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        return TRUE;
    default:
        return FALSE;
    }
}

LRESULT DispatchMessageA(const MSG* msg) { return dispatch(msg); }

LRESULT DispatchMessageW(const MSG* msg) { return dispatch(msg); }

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) { return post_message(hwnd, msg, wparam, lparam); }

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) { return post_message(hwnd, msg, wparam, lparam); }

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam)
{
    return send_message(hwnd, msg, wparam, lparam);
}

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam)
{
    return send_message(hwnd, msg, wparam, lparam);
}

UINT RegisterWindowMessageA(LPCSTR name) { return name ? register_message(from_utf8(name)) : 0; }

UINT RegisterWindowMessageW(LPCWSTR name) { return name ? register_message(name) : 0; }

std::uintptr_t SetTimer(HWND hwnd, std::uintptr_t id, UINT period_ms, TIMERPROC)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (!find_window(hwnd))
        return 0;
    // A zero period is raised to 1 ms; otherwise each re-arm would leave the timer already due. A
    // zero id is reported back as 1.
    UINT period = period_ms ? period_ms : 1;
    s.timers[{hwnd, id}] = Timer{period, now_ms() + period};
    return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, std::uintptr_t id)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.timers.erase({hwnd, id}) ? TRUE : FALSE;
}

namespace platform {

void set_window_clock(WindowClock clock) { win32::g_clock.store(clock); }

// Also resets mouse tracking and the pending quit, then drops SDL events not yet pumped, so they
// cannot be translated into the emptied queue.
void clear_message_queue()
{
    auto& s = win32::state();
    std::lock_guard lock(s.mutex);
    s.posted.clear();
    s.tracking = win32::MouseTracking{};
    s.quit_pending = false;
    platform::forget_termination_requests();
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
}

}  // namespace platform
