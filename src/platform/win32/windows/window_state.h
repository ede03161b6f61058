#pragma once
// State shared by the parts of the window layer (windows, queue, input, event translation).
// Private to src/platform/win32/.
#include "platform/win32/windows/message_queue.h"
#include "platform/win32/windows/window.h"

#include <array>
#include <deque>
#include <map>
#include <mutex>
#include <string>

struct SDL_Window;

namespace platform::win32 {

struct WindowClass {
    UINT style = 0;
    WNDPROC proc = nullptr;
};

struct Window {
    HWND hwnd = nullptr;
    SDL_Window* sdl = nullptr;
    std::wstring class_name;
    UINT class_style = 0;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD ex_style = 0;
    RECT frame{};         // screen coordinates
    RECT normal_frame{};  // frame while neither minimised nor maximised
    bool visible = false;
    bool minimised = false;
    bool maximised = false;
    bool enabled = true;
    bool invalid = false;  // needs WM_PAINT
    LONG_PTR user_data = 0;
};

struct Timer {
    UINT period = 0;
    DWORD next_due = 0;
};

// The hover and leave notifications a window asked for (TrackMouseEvent); each is sent once.
struct MouseTracking {
    HWND hover = nullptr;
    DWORD hover_time = 0;
    POINT anchor{0, 0};  // screen point where the cursor came to rest
    DWORD anchor_time = 0;
    HWND leave = nullptr;
};

struct State {
    std::recursive_mutex mutex;
    std::map<std::wstring, WindowClass> classes;  // by lower-case name
    std::map<HWND, Window> windows;
    std::map<std::pair<HWND, std::uintptr_t>, Timer> timers;
    HWND capture = nullptr;
    HWND active = nullptr;
    HWND focus = nullptr;
    HWND mouse_window = nullptr;  // window the cursor is over, null when it left all of ours
    POINT cursor{0, 0};
    std::uint32_t mouse_buttons = 0;  // SDL button mask as the translated events left it
    std::array<bool, 256> keys{};
    std::deque<MSG> posted;
    MouseTracking tracking;
    bool quit_pending = false;  // a termination request came while there was no window to close
};

State& state();

// The window record, or null for an unknown handle. Call with the state mutex held.
Window* find_window(HWND hwnd);
// Offset of the client area inside the frame of a window with this style.
POINT client_offset(DWORD style);
// Client rectangle size of a window.
SIZE client_size(const Window& w);
// Milliseconds of the window layer's clock.
DWORD now_ms();

// The MK_* flags of mouse messages for the SDL button mask and the keys held.
WPARAM mouse_key_flags(const State& s, std::uint32_t buttons);
// The cursor moved to s.cursor: a move out of the hover rectangle starts the rest again.
void cursor_moved(State& s);
// The cursor left the window: true when the window asked for a leave notification, which the
// caller then sends; the window's tracking ends either way.
bool cursor_left(State& s, HWND hwnd);
// The hover notification due at `now`, if any; taking it (remove) ends the hover tracking.
bool due_hover(State& s, DWORD now, bool remove, MSG& msg);

// Calls the window's procedure without holding the state lock; 0 for an unknown window.
LRESULT send(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
// Sends the message to every window.
void send_to_all(UINT msg, WPARAM wparam, LPARAM lparam);
// Makes the window the active one; the first activation of the program sends WM_ACTIVATEAPP.
void activate(HWND hwnd);
// Adds a message to the posted queue.
void post(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
// Makes sure the SDL video subsystem is up; false when it cannot start.
bool ensure_video();
// False when the video driver was left to SDL and the only one that started draws nowhere (no
// display, or one that cannot be reached); a driver named in SDL_VIDEODRIVER is always taken.
bool display_found();
// Takes the wake-up messages that other instances sent (single_instance.cpp) into the queue.
void poll_wake_ups();
// Hands a registered message posted to HWND_BROADCAST to the first instance, if another process
// listens for it.
void forward_to_first_instance(const std::wstring& name, WPARAM wparam, LPARAM lparam);
// The registered name of a message number from 0xC000 up, empty for others.
std::wstring registered_name(UINT msg);
// Starts listening for a registered message sent by later instances, unless another process
// listens already.
void listen_for_wake_ups(const std::wstring& name, UINT msg);

// Narrow/wide conversions at the SDL boundary (UTF-8 there).
std::string to_utf8(const std::wstring& text);
std::wstring from_utf8(const char* text);

}  // namespace platform::win32
