/*
 * Turns SDL events into Win32-style messages for the queue while keeping the shared window state
 * in step. That state covers the key table, the cursor in screen coordinates, the window under the
 * mouse, capture, focus and activation, and each window's frame, visibility and minimised or
 * maximised flags. translate_sdl_event takes the state mutex once, every helper below runs under
 * it, and each appends to the caller's vector. Messages are stamped with the window clock and with
 * the cursor as it stands after the event. SDL_QUIT produces no message; it becomes a termination
 * request or a noted display loss.
 */
#include "platform/win32/windows/sdl_events.h"

#include "platform/win32/input/virtual_keys.h"
#include "platform/win32/process/termination.h"
#include "platform/win32/windows/display_connection.h"
#include "platform/win32/windows/window_handle.h"
#include "platform/win32/windows/window_state.h"

#include <SDL.h>

#include <algorithm>

namespace platform {

// Buttons come from the SDL mask the caller passes, Shift and Control from the key table, so both
// must be current before the call.
WPARAM win32::mouse_key_flags(const win32::State& s, std::uint32_t buttons)
{
    WPARAM flags = 0;
    if (buttons & SDL_BUTTON_LMASK)
        flags |= MK_LBUTTON;
    if (buttons & SDL_BUTTON_RMASK)
        flags |= MK_RBUTTON;
    if (buttons & SDL_BUTTON_MMASK)
        flags |= MK_MBUTTON;
    if (s.keys[VK_SHIFT])
        flags |= MK_SHIFT;
    if (s.keys[VK_CONTROL])
        flags |= MK_CONTROL;
    return flags;
}

namespace {

using win32::State;
using win32::Window;

// Null for an id SDL no longer knows.
HWND window_of(Uint32 window_id)
{
    SDL_Window* sdl = SDL_GetWindowFromID(window_id);
    return sdl ? hwnd_of(sdl) : nullptr;
}

void add(std::vector<MSG>& out, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto& s = win32::state();
    out.push_back(MSG{hwnd, message, wparam, lparam, win32::now_ms(), s.cursor});
}

using win32::mouse_key_flags;

// The window that receives a mouse message at client point (x, y) of `hwnd`, with the point
// converted to that window's client coordinates; the capture window takes every message.
HWND mouse_target(State& s, HWND hwnd, int& x, int& y)
{
    // Client point to screen cursor: for a frame at (100, 50) with a client offset of (8, 30),
    // client point (10, 20) puts the cursor at (118, 100).
    Window* w = win32::find_window(hwnd);
    if (w) {
        POINT off = win32::client_offset(w->style);
        s.cursor = POINT{w->frame.left + off.x + x, w->frame.top + off.y + y};
        s.mouse_window = hwnd;
        win32::cursor_moved(s);
    }
    // When another window holds the capture, the same screen point is re-expressed in that
    // window's client coordinates, and it receives the message even outside its frame.
    Window* capture = win32::find_window(s.capture);
    if (capture && capture->hwnd != hwnd) {
        POINT off = win32::client_offset(capture->style);
        x = s.cursor.x - capture->frame.left - off.x;
        y = s.cursor.y - capture->frame.top - off.y;
        return capture->hwnd;
    }
    return w ? hwnd : nullptr;
}

void set_key(State& s, SDL_Scancode sc, UINT vk, bool down)
{
    s.keys[vk] = down;
    UINT side = 0;
    switch (sc) {
    case SDL_SCANCODE_LSHIFT:
        side = VK_LSHIFT;
        break;
    case SDL_SCANCODE_RSHIFT:
        side = VK_RSHIFT;
        break;
    case SDL_SCANCODE_LCTRL:
        side = VK_LCONTROL;
        break;
    case SDL_SCANCODE_RCTRL:
        side = VK_RCONTROL;
        break;
    case SDL_SCANCODE_LALT:
        side = VK_LMENU;
        break;
    case SDL_SCANCODE_RALT:
        side = VK_RMENU;
        break;
    default:
        break;
    }
    if (!side)
        return;
    // The side-specific keys decide the combined ones: releasing left Shift while right Shift is
    // held leaves VK_SHIFT down.
    s.keys[side] = down;
    s.keys[VK_SHIFT] = s.keys[VK_LSHIFT] || s.keys[VK_RSHIFT];
    s.keys[VK_CONTROL] = s.keys[VK_LCONTROL] || s.keys[VK_RCONTROL];
    s.keys[VK_MENU] = s.keys[VK_LMENU] || s.keys[VK_RMENU];
}

// Character units of a key that produces no text event: Enter, Backspace, Tab, Escape, and
// Control+letter as the control characters 1..26, Alt+letter as the letter.
int control_char(const SDL_Keysym& key, bool ctrl, bool alt)
{
    switch (key.scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        return '\r';
    case SDL_SCANCODE_BACKSPACE:
        return '\b';
    case SDL_SCANCODE_TAB:
        return '\t';
    case SDL_SCANCODE_ESCAPE:
        return 0x1B;
    default:
        break;
    }
    // Ctrl+C gives letter 2 and so character 3, and Alt+Shift+X gives 'X'. With both Control and
    // Alt held, a letter makes no character.
    if (key.sym >= SDLK_a && key.sym <= SDLK_z) {
        int letter = key.sym - SDLK_a;
        if (ctrl && !alt)
            return 1 + letter;
        if (alt && !ctrl)
            return ((key.mod & KMOD_SHIFT) ? 'A' : 'a') + letter;
    }
    return -1;
}

void translate_key(const SDL_KeyboardEvent& e, std::vector<MSG>& out)
{
    auto& s = win32::state();
    HWND hwnd = window_of(e.windowID);
    if (!hwnd)
        hwnd = s.focus;
    UINT vk = virtual_key_of(e.keysym);
    bool down = e.type == SDL_KEYDOWN;
    // Read before set_key updates the table, so a second down for a key already held is flagged as
    // a repeat even when SDL does not mark it.
    bool was_down = vk && s.keys[vk];
    if (vk)
        set_key(s, e.keysym.scancode, vk, down);
    // On the release of Alt itself the table already shows it up, yet the key-up is still counted
    // as an Alt key and so becomes the system kind.
    bool alt = s.keys[VK_MENU] || (!down && vk == VK_MENU);
    bool ctrl = s.keys[VK_CONTROL];
    if (!hwnd || !vk)
        return;
    // Alt without Control makes the messages WM_SYSKEY*, and F10 always does; Ctrl+Alt stays
    // ordinary.
    bool system = (alt && !ctrl) || vk == VK_F10;
    // Keystroke lParam: a repeat count of 1 in bits 0-15, the scancode's low byte in bits 16-23,
    // the extended flag in bit 24, Alt context in bit 29, previous state in bit 30, and the
    // transition in bit 31 for a release.
    LPARAM lparam = 1 | ((static_cast<LPARAM>(e.keysym.scancode) & 0xFF) << 16);
    if (is_extended_key(e.keysym.scancode))
        lparam |= 1 << 24;
    if (alt)
        lparam |= 1 << 29;
    if (down && (was_down || e.repeat))
        lparam |= 1 << 30;
    if (!down)
        lparam |= (1 << 30) | (static_cast<LPARAM>(1) << 31);
    if (down) {
        add(out, hwnd, system ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, lparam);
        int c = control_char(e.keysym, ctrl, alt);
        if (c >= 0)
            add(out, hwnd, alt && !ctrl ? WM_SYSCHAR : WM_CHAR, static_cast<WPARAM>(c), lparam);
    } else {
        add(out, hwnd, system ? WM_SYSKEYUP : WM_KEYUP, vk, lparam);
    }
}

void translate_text(const SDL_TextInputEvent& e, std::vector<MSG>& out)
{
    auto& s = win32::state();
    // With Control or Alt held the key events produce the characters.
    if (s.keys[VK_CONTROL] || s.keys[VK_MENU])
        return;
    HWND hwnd = window_of(e.windowID);
    if (!hwnd)
        hwnd = s.focus;
    if (!hwnd)
        return;
    for (wchar_t c : win32::from_utf8(e.text)) {
        auto cp = static_cast<std::uint32_t>(c);
        // A wchar_t above U+FFFF is sent as a UTF-16 surrogate pair: U+1F600 leaves 0xF600, giving
        // 0xD83D and then 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            add(out, hwnd, WM_CHAR, 0xD800 + (cp >> 10), 1);
            add(out, hwnd, WM_CHAR, 0xDC00 + (cp & 0x3FF), 1);
        } else {
            add(out, hwnd, WM_CHAR, cp, 1);
        }
    }
}

void translate_window(const SDL_WindowEvent& e, std::vector<MSG>& out)
{
    auto& s = win32::state();
    HWND hwnd = window_of(e.windowID);
    Window* w = win32::find_window(hwnd);
    if (!w)
        return;
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
        add(out, hwnd, WM_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        w->invalid = true;
        break;
    case SDL_WINDOWEVENT_SHOWN:
        w->visible = true;
        w->invalid = true;
        break;
    case SDL_WINDOWEVENT_HIDDEN:
        w->visible = false;
        break;
    case SDL_WINDOWEVENT_MOVED: {
        POINT off = win32::client_offset(w->style);
        // SDL reports the client area's position; the frame's corner is that position minus the
        // client offset, and the frame's size is kept.
        LONG left = e.data1 - off.x, top = e.data2 - off.y;
        if (left == w->frame.left && top == w->frame.top)
            break;
        LONG width = w->frame.right - w->frame.left, height = w->frame.bottom - w->frame.top;
        w->frame = RECT{left, top, left + width, top + height};
        // normal_frame is the placement to restore to, so it changes only while the window is
        // neither minimised nor maximised.
        if (!w->minimised && !w->maximised)
            w->normal_frame = w->frame;
        add(out, hwnd, WM_MOVE, 0, MAKELPARAM(e.data1, e.data2));
        break;
    }
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED: {
        SIZE client = win32::client_size(*w);
        // The frame grows by the client's change: going from 800x600 to 1024x768 moves right by
        // 224 and bottom by 168. Sizes reported while minimised are ignored, and an unchanged size
        // sends no WM_SIZE.
        if (w->minimised || (client.cx == e.data1 && client.cy == e.data2))
            break;
        w->frame.right += e.data1 - client.cx;
        w->frame.bottom += e.data2 - client.cy;
        if (!w->maximised)
            w->normal_frame = w->frame;
        add(out, hwnd, WM_SIZE, w->maximised ? SIZE_MAXIMIZED : SIZE_RESTORED, MAKELPARAM(e.data1, e.data2));
        break;
    }
    case SDL_WINDOWEVENT_MINIMIZED:
        if (w->minimised)
            break;
        w->minimised = true;
        add(out, hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
        break;
    case SDL_WINDOWEVENT_MAXIMIZED: {
        // Maximising straight from the minimised state still reports a WM_SIZE, because the
        // minimised flag has to be cleared.
        if (w->maximised && !w->minimised)
            break;
        w->maximised = true;
        w->minimised = false;
        SIZE client = win32::client_size(*w);
        add(out, hwnd, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(client.cx, client.cy));
        break;
    }
    case SDL_WINDOWEVENT_RESTORED: {
        if (!w->minimised && !w->maximised)
            break;
        w->minimised = w->maximised = false;
        w->invalid = true;
        SIZE client = win32::client_size(*w);
        add(out, hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.cx, client.cy));
        break;
    }
    case SDL_WINDOWEVENT_ENTER:
        s.mouse_window = hwnd;
        break;
    case SDL_WINDOWEVENT_LEAVE:
        if (s.mouse_window == hwnd)
            s.mouse_window = nullptr;
        if (win32::cursor_left(s, hwnd))
            add(out, hwnd, WM_MOUSELEAVE, 0, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (s.active != hwnd) {
            // WM_ACTIVATEAPP goes to every window only when the program passes from no active
            // window to one; moving focus between its own windows sends nothing.
            bool first = s.active == nullptr;
            s.active = s.focus = hwnd;
            if (first)
                for (auto& [h, other] : s.windows)
                    add(out, h, WM_ACTIVATEAPP, TRUE, 0);
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Only a focus loss by the active window deactivates the program; a loss reported for any
        // other window is ignored.
        if (s.active == hwnd) {
            s.active = nullptr;
            if (s.focus == hwnd)
                s.focus = nullptr;
            for (auto& [h, other] : s.windows)
                add(out, h, WM_ACTIVATEAPP, FALSE, 0);
        }
        break;
    default:
        break;
    }
}

}  // namespace

void translate_sdl_event(const SDL_Event& event, std::vector<MSG>& out)
{
    auto& s = win32::state();
    std::lock_guard lock(s.mutex);
    switch (event.type) {
    case SDL_QUIT: {
        // The system's quit request, or on Wayland the loss of the compositor, which SDL reports
        // so: a termination request, served as every other one is (win32::close_for_termination).
        const auto any = s.windows.begin();
        if (any != s.windows.end() && win32::display_connection_failed(any->second.sdl))
            platform::note_display_lost();
        else
            platform::request_termination("the system asked the program to quit");
        break;
    }
    case SDL_WINDOWEVENT:
        translate_window(event.window, out);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        translate_key(event.key, out);
        break;
    case SDL_TEXTINPUT:
        translate_text(event.text, out);
        break;
    case SDL_MOUSEMOTION: {
        int x = event.motion.x, y = event.motion.y;
        HWND target = mouse_target(s, window_of(event.motion.windowID), x, y);
        if (target)
            add(out, target, WM_MOUSEMOVE, mouse_key_flags(s, s.mouse_buttons), MAKELPARAM(x, y));
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const auto& b = event.button;
        int x = b.x, y = b.y;
        HWND target = mouse_target(s, window_of(b.windowID), x, y);
        Window* w = win32::find_window(target);
        if (!w)
            break;
        bool down = b.type == SDL_MOUSEBUTTONDOWN;
        // Only even click counts make a double click, and only for classes with CS_DBLCLKS: a
        // triple click is a plain down again, and the fourth click is a double.
        bool dbl = down && (w->class_style & CS_DBLCLKS) && b.clicks >= 2 && b.clicks % 2 == 0;
        UINT base;
        switch (b.button) {
        case SDL_BUTTON_LEFT:
            base = WM_LBUTTONDOWN;
            break;
        case SDL_BUTTON_RIGHT:
            base = WM_RBUTTONDOWN;
            break;
        case SDL_BUTTON_MIDDLE:
            base = WM_MBUTTONDOWN;
            break;
        default:
            // Other buttons make no message and leave the tracked mask unchanged.
            return;
        }
        UINT message = down ? (dbl ? base + 2 : base) : base + 1;
        if (down)
            s.mouse_buttons |= SDL_BUTTON(b.button);
        else
            s.mouse_buttons &= ~SDL_BUTTON(b.button);
        add(out, target, message, mouse_key_flags(s, s.mouse_buttons), MAKELPARAM(x, y));
        break;
    }
    case SDL_MOUSEWHEEL: {
        const auto& wheel = event.wheel;
        // The wheel goes to the focused window rather than the one under the cursor; lParam
        // carries the cursor's screen position.
        HWND target = s.focus ? s.focus : window_of(wheel.windowID);
        if (!target)
            target = window_of(wheel.windowID);
        if (!target)
            break;
        int notches = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y;
        // Three notches make 360; the clamp keeps the delta within the signed 16-bit high word of
        // wParam.
        int delta = std::clamp(notches * WHEEL_DELTA, -32768, 32767);
        add(out, target, WM_MOUSEWHEEL, MAKEWPARAM(mouse_key_flags(s, s.mouse_buttons), delta),
            MAKELPARAM(s.cursor.x, s.cursor.y));
        break;
    }
    default:
        break;
    }
}

}  // namespace platform
