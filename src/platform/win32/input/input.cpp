/*
 * Answers queries about mouse capture, the cursor position, the window under the cursor and key
 * state. It reads and writes the shared window-layer state under that state's mutex; the values
 * are filled in elsewhere as SDL events are translated.
 */
#include "platform/win32/input/input.h"

#include "platform/win32/input/virtual_keys.h"
#include "platform/win32/windows/window_state.h"

#include <SDL.h>

using namespace platform::win32;

HWND SetCapture(HWND hwnd)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    HWND previous = s.capture;
    // An unknown window leaves the capture unchanged and the call still returns the current
    // holder.
    if (!find_window(hwnd))
        return previous;
    s.capture = hwnd;
    // Not every video driver can capture; the window layer routes the mouse messages itself.
    SDL_CaptureMouse(SDL_TRUE);
    return previous;
}

BOOL ReleaseCapture()
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // SDL's capture is released only when a window held it, but the stored capture is cleared and
    // TRUE returned either way.
    if (s.capture)
        SDL_CaptureMouse(SDL_FALSE);
    s.capture = nullptr;
    return TRUE;
}

HWND GetCapture()
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.capture;
}

BOOL GetCursorPos(POINT* point)
{
    if (!point)
        return FALSE;
    auto& s = state();
    std::lock_guard lock(s.mutex);
    *point = s.cursor;
    return TRUE;
}

HWND WindowFromPoint(POINT point)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Only the window SDL last reported the mouse in is tested, so a point over another of our
    // windows gives null.
    Window* w = find_window(s.mouse_window);
    if (!w || !w->visible)
        return nullptr;
    const RECT& f = w->frame;
    // The frame is half-open: with left 0 and right 100, x = 100 is outside and gives null.
    if (point.x < f.left || point.x >= f.right || point.y < f.top || point.y >= f.bottom)
        return nullptr;
    return w->hwnd;
}

short GetAsyncKeyState(int virtual_key)
{
    if (virtual_key < 0 || virtual_key > 255)
        return 0;
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Only the down bit 0x8000 is ever set; GetKeyState returns the same value.
    return s.keys[static_cast<std::size_t>(virtual_key)] ? static_cast<short>(0x8000) : 0;
}

short GetKeyState(int virtual_key) { return GetAsyncKeyState(virtual_key); }
