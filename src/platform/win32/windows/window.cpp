/*
 * Provides Win32-style window calls on top of SDL windows. A single process-wide State, guarded by
 * a recursive mutex, holds registered classes under lowercased names and Window records keyed by
 * HWND, together with the active, focus, capture and mouse windows, timers and posted messages.
 * Each function copies what it needs under the lock, often through LockedWindow, and releases the
 * lock before it calls a window procedure through send. Frames are kept in screen coordinates of a
 * nominal decorated window, and SDL is given only the client origin and size derived from them.
 */
#include "platform/win32/windows/window.h"

#include "platform/utf8.h"
#include "platform/win32/input/input.h"
#include "platform/win32/process/termination.h"
#include "platform/win32/windows/display_connection.h"
#include "platform/win32/windows/display_errors.h"
#include "platform/win32/windows/message_queue.h"
#include "platform/win32/windows/window_handle.h"
#include "platform/win32/windows/window_state.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <utility>
#include <vector>

namespace platform::win32 {

namespace {

// Nominal frame of a captioned window; SDL windows carry their decorations outside our sight.
constexpr int kFrameX = 3;
constexpr int kFrameY = 3;
constexpr int kCaption = 23;

// Folds each wchar_t on its own with towlower under the current C locale. Registration and lookup
// both pass names through here, so class names match without regard to case.
std::wstring lower(std::wstring s)
{
    for (auto& c : s)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return s;
}

// Names and texts of the narrow and wide calls as the wide string the layer keeps; null is empty.
std::wstring widen(LPCSTR text) { return text ? from_utf8(text) : std::wstring(); }

std::wstring widen(LPCWSTR text) { return text ? std::wstring(text) : std::wstring(); }

// Both bits of WS_CAPTION must be set, so a style carrying only WS_BORDER counts as uncaptioned
// and gets no frame or caption.
bool has_caption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

}  // namespace

// Function-local static: it is built on first use, thread-safely under C++11 rules, and lives
// until exit.
State& state()
{
    static State s;
    return s;
}

// Every caller here holds s.mutex. The returned pointer points into the map and stays valid only
// until that entry is erased.
Window* find_window(HWND hwnd)
{
    auto& s = state();
    auto it = s.windows.find(hwnd);
    return it == s.windows.end() ? nullptr : &it->second;
}

// Gives the client origin relative to the frame's top-left corner: (3, 26) for a captioned style
// and (0, 0) otherwise.
POINT client_offset(DWORD style)
{
    if (has_caption(style))
        return POINT{kFrameX, kFrameY + kCaption};
    return POINT{0, 0};
}

// Example: a captioned frame {0,0,640,480} yields a client of 634x451, that is 640-2*3 by
// 480-(2*3+23). Sizes below zero are clamped to zero.
SIZE client_size(const Window& w)
{
    LONG width = w.frame.right - w.frame.left;
    LONG height = w.frame.bottom - w.frame.top;
    if (has_caption(w.style)) {
        width -= 2 * kFrameX;
        height -= 2 * kFrameY + kCaption;
    }
    return SIZE{std::max<LONG>(width, 0), std::max<LONG>(height, 0)};
}

bool ensure_video()
{
    // Before SDL's video starts, which would otherwise take SIGTERM and SIGINT for itself; whoever
    // started it first, a program with windows serves every termination request.
    platform::catch_termination_signals();
    // Returns at once when video is already up, so catch_display_errors runs only on the call that
    // starts video.
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    // Before SDL's video too, whose X11 driver hands errors on to the handler it finds.
    catch_display_errors();
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

// Whether the display the windows are on is still there, looked at through any window made on it
// (before the first one, only a loss already noted is known).
bool display_still_there()
{
    // Only the SDL pointer is copied under the lock, so display_connected runs without holding it.
    // With no SDL window, null is passed.
    SDL_Window* any = nullptr;
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        for (const auto& [hwnd, w] : s.windows)
            if (w.sdl) {
                any = w.sdl;
                break;
            }
    }
    return display_connected(any);
}

// A non-empty SDL_VIDEODRIVER counts as a display without starting video. Otherwise video is
// started and the headless "offscreen" and "dummy" drivers are rejected.
bool display_found()
{
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (chosen && *chosen)
        return true;
    if (!ensure_video())
        return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

// The procedure is read afresh on each call, so one replaced through SetWindowLongPtrW takes
// effect at once. It runs unlocked, and an unknown handle yields 0.
LRESULT send(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam)
{
    WNDPROC proc = nullptr;
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        if (Window* w = find_window(hwnd))
            proc = w->proc;
    }
    return proc ? proc(hwnd, msg, wparam, lparam) : 0;
}

void send_to_all(UINT msg, WPARAM wparam, LPARAM lparam)
{
    // Handles are snapshotted first because procedures may create or destroy windows, which would
    // upset iteration over the map. A window destroyed mid-loop just gets 0 from send.
    std::vector<HWND> targets;
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        for (auto& [hwnd, w] : s.windows)
            targets.push_back(hwnd);
    }
    for (HWND hwnd : targets)
        send(hwnd, msg, wparam, lparam);
}

// Does nothing for an unknown or already active handle, and moves focus along with activation.
// WM_ACTIVATEAPP goes out only when no window was active before, for example at the first
// activation or after the active window was hidden or destroyed.
void activate(HWND hwnd)
{
    bool first = false;
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        if (!find_window(hwnd) || s.active == hwnd)
            return;
        first = s.active == nullptr;
        s.active = hwnd;
        s.focus = hwnd;
    }
    if (first)
        send_to_all(WM_ACTIVATEAPP, TRUE, 0);
}

// Each wchar_t is taken as a code point by itself, and anything append_utf8 refuses becomes
// U+FFFD.
std::string to_utf8(const std::wstring& text)
{
    std::string out;
    for (wchar_t wc : text)
        if (!append_utf8(out, static_cast<char32_t>(wc)))
            append_utf8(out, 0xFFFD);
    return out;
}

// The text must not be null, which the widen overloads check. Undecodable input becomes U+FFFD,
// and each step advances by the length read_utf8 reports.
std::wstring from_utf8(const char* text)
{
    std::wstring out;
    for (std::string_view rest(text); !rest.empty();) {
        const Utf8Read read = read_utf8(rest);
        out += read.valid ? static_cast<wchar_t>(read.character) : L'\uFFFD';
        rest.remove_prefix(read.length);
    }
    return out;
}

namespace {

// A window's record, looked up and kept under the state lock for as long as this object lives;
// tests false for an unknown handle.
class LockedWindow {
public:
    // lock_ is declared before window_, so the mutex is taken before the lookup. It is held until
    // this object is destroyed.
    explicit LockedWindow(HWND hwnd) : lock_(state().mutex), window_(find_window(hwnd)) {}
    explicit operator bool() const { return window_ != nullptr; }
    Window* operator->() const { return window_; }
    Window& operator*() const { return *window_; }

private:
    std::lock_guard<std::recursive_mutex> lock_;
    Window* window_;
};

// Rejects an empty name, a null procedure, or a name already registered in any case; a result of 0
// means failure. The atom is 0xC000 plus the class count after insertion, so the first class gets
// 0xC001.
ATOM register_class(const std::wstring& name, UINT style, WNDPROC proc)
{
    if (name.empty() || !proc)
        return 0;
    auto& s = state();
    std::lock_guard lock(s.mutex);
    auto key = lower(name);
    if (s.classes.count(key))
        return 0;
    s.classes[key] = WindowClass{style, proc};
    return static_cast<ATOM>(0xC000 + s.classes.size());
}

HWND create_window(DWORD ex_style, const std::wstring& class_name, const std::wstring& title, DWORD style, int x, int y,
                   int width, int height)
{
    // The class is copied under the lock so that its style and procedure stay fixed for this
    // window even if the class is unregistered later.
    WindowClass cls;
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        auto it = s.classes.find(lower(class_name));
        if (it == s.classes.end())
            return nullptr;
        cls = it->second;
    }
    if (!ensure_video())
        return nullptr;
    // A display that has gone takes no new window: SDL would go on to ask it questions nobody
    // answers, and make nothing that could be shown.
    if (!display_still_there())
        return nullptr;
    // CW_USEDEFAULT in x places the window at (0,0), and CW_USEDEFAULT in width makes it 0x0; SDL
    // still receives at least 1x1 below.
    if (x == CW_USEDEFAULT)
        x = y = 0;
    if (width == CW_USEDEFAULT)
        width = height = 0;

    Window w;
    w.class_name = class_name;
    w.class_style = cls.style;
    w.proc = cls.proc;
    w.style = style;
    w.ex_style = ex_style;
    // Negative sizes collapse to an empty frame. normal_frame starts equal to frame and follows it
    // only while the window is neither minimised nor maximised.
    w.frame = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    w.normal_frame = w.frame;
    SIZE client = client_size(w);
    POINT off = client_offset(style);

    // The window is created hidden, and only ShowWindow or WS_VISIBLE shows it.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (!has_caption(style))
        flags |= SDL_WINDOW_BORDERLESS;
    if (ex_style & WS_EX_TOPMOST)
        flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    SDL_DisplayMode mode;
    // An uncaptioned window at the origin whose client covers display 0's desktop mode becomes
    // desktop-fullscreen; for example, a 1920x1080 popup at (0,0) on a 1920x1080 desktop.
    if (!has_caption(style) && x == 0 && y == 0 && SDL_GetDesktopDisplayMode(0, &mode) == 0 && client.cx >= mode.w &&
        client.cy >= mode.h)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // SDL gets the client rectangle: the frame position plus client_offset, and the client size
    // with a minimum of 1.
    SDL_Window* sdl = SDL_CreateWindow(to_utf8(title).c_str(), x + off.x, y + off.y, std::max<int>(client.cx, 1),
                                       std::max<int>(client.cy, 1), flags);
    if (!sdl)
        return nullptr;
    win32::watch_display_connection(sdl);
    HWND hwnd = platform::register_sdl_window(sdl);
    w.hwnd = hwnd;
    w.sdl = sdl;
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        s.windows[hwnd] = w;
        // A close request recorded while no window existed is posted to the next window made. The
        // flag is cleared here, so only that one window receives it.
        if (std::exchange(s.quit_pending, false))
            post(hwnd, WM_CLOSE, 0, 0);
    }
    // As in Win32, a WM_CREATE result of -1 destroys the half-made window and makes creation fail.
    if (send(hwnd, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (style & WS_VISIBLE)
        ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}

LRESULT default_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam)
{
    // Defaults for messages the framework's procedures pass on. Any message not listed returns 0.
    switch (msg) {
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_PAINT:
        if (LockedWindow w(hwnd); w)
            w->invalid = false;
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_QUERYOPEN:
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_SYSKEYDOWN:
        // Bit 29 of lparam is the context code, set while Alt is held. Alt+F4 is posted as
        // SC_CLOSE, which then sends WM_CLOSE, so the program's procedure can still refuse to
        // close.
        if (wparam == 0x73 /* VK_F4 */ && (lparam & (1 << 29)))
            PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a WM_SYSCOMMAND code are masked off before the commands are
        // compared.
        switch (wparam & 0xFFF0) {
        case SC_CLOSE:
            return send(hwnd, WM_CLOSE, 0, 0);
        case SC_MINIMIZE:
            ShowWindow(hwnd, SW_MINIMIZE);
            return 0;
        case SC_MAXIMIZE:
            ShowWindow(hwnd, SW_MAXIMIZE);
            return 0;
        case SC_RESTORE:
            ShowWindow(hwnd, SW_RESTORE);
            return 0;
        default:
            return 0;
        }
    default:
        return 0;
    }
}

void set_frame(HWND hwnd, RECT frame, bool move, bool size)
{
    bool moved = false, resized = false;
    SIZE client{};
    POINT origin{};
    {
        LockedWindow w(hwnd);
        if (!w)
            return;
        RECT next = w->frame;
        // A move keeps the current width and height. A resize keeps the new left and top. Example:
        // frame {10,10,110,60} moved to (50,20) becomes {50,20,150,70}.
        if (move) {
            LONG width = next.right - next.left, height = next.bottom - next.top;
            next.left = frame.left;
            next.top = frame.top;
            next.right = next.left + width;
            next.bottom = next.top + height;
        }
        if (size) {
            next.right = next.left + (frame.right - frame.left);
            next.bottom = next.top + (frame.bottom - frame.top);
        }
        moved = next.left != w->frame.left || next.top != w->frame.top;
        resized = (next.right - next.left) != (w->frame.right - w->frame.left) ||
                  (next.bottom - next.top) != (w->frame.bottom - w->frame.top);
        w->frame = next;
        if (!w->minimised && !w->maximised)
            w->normal_frame = next;
        client = client_size(*w);
        POINT off = client_offset(w->style);
        origin = POINT{next.left + off.x, next.top + off.y};
        if (moved)
            SDL_SetWindowPosition(while_displayed(w->sdl), origin.x, origin.y);
        if (resized)
            SDL_SetWindowSize(while_displayed(w->sdl), std::max<int>(client.cx, 1), std::max<int>(client.cy, 1));
    }
    // WM_MOVE carries the client origin in screen coordinates. WM_SIZE always says SIZE_RESTORED,
    // even for a maximised window.
    if (moved)
        send(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    if (resized)
        send(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.cx, client.cy));
}

// Adds `sign` times the screen position of the client area's origin to the point.
BOOL move_by_client_origin(HWND hwnd, POINT* point, int sign)
{
    LockedWindow w(hwnd);
    if (!w || !point)
        return FALSE;
    POINT off = client_offset(w->style);
    point->x += sign * (w->frame.left + off.x);
    point->y += sign * (w->frame.top + off.y);
    return TRUE;
}

template <class Char>
ATOM register_class(const WNDCLASST<Char>* wc)
{
    // The template picks the narrow or wide widen overload from the character type; a null class
    // pointer yields 0.
    return wc ? register_class(widen(wc->lpszClassName), wc->style, wc->lpfnWndProc) : 0;
}

}  // namespace
}  // namespace platform::win32

using namespace platform::win32;

ATOM RegisterClassA(const WNDCLASSA* wc) { return register_class(wc); }

ATOM RegisterClassW(const WNDCLASSW* wc) { return register_class(wc); }

// Matches without regard to case. Windows already made keep the style and procedure they copied.
BOOL UnregisterClassW(LPCWSTR class_name, HINSTANCE)
{
    if (!class_name)
        return FALSE;
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.classes.erase(lower(class_name)) ? TRUE : FALSE;
}

// Parent, menu, instance and creation parameter are ignored, and narrow strings are read as UTF-8.
HWND CreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR title, DWORD style, int x, int y, int width, int height,
                     HWND, HMENU, HINSTANCE, LPVOID)
{
    return create_window(ex_style, widen(class_name), widen(title), style, x, y, width, height);
}

HWND CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR title, DWORD style, int x, int y, int width,
                     int height, HWND, HMENU, HINSTANCE, LPVOID)
{
    return create_window(ex_style, widen(class_name), widen(title), style, x, y, width, height);
}

BOOL DestroyWindow(HWND hwnd)
{
    if (!IsWindow(hwnd))
        return FALSE;
    // WM_DESTROY is sent while the window is still registered, so its procedure can still query
    // it. The lookup below then covers the procedure having destroyed the window itself meanwhile.
    send(hwnd, WM_DESTROY, 0, 0);
    SDL_Window* sdl = nullptr;
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        Window* w = find_window(hwnd);
        if (!w)
            return FALSE;
        sdl = w->sdl;
        s.windows.erase(hwnd);
        // Timers are keyed by a pair whose first member is the handle; the window's timers and
        // posted messages are dropped together with it.
        for (auto it = s.timers.begin(); it != s.timers.end();)
            it = it->first.first == hwnd ? s.timers.erase(it) : std::next(it);
        std::erase_if(s.posted, [hwnd](const MSG& m) { return m.hwnd == hwnd; });
        if (s.capture == hwnd) {
            s.capture = nullptr;
            SDL_CaptureMouse(SDL_FALSE);
        }
        // Active and focus are cleared without choosing a replacement, and no WM_ACTIVATEAPP is
        // sent.
        if (s.active == hwnd)
            s.active = nullptr;
        if (s.focus == hwnd)
            s.focus = nullptr;
        if (s.mouse_window == hwnd)
            s.mouse_window = nullptr;
    }
    platform::unregister_window(hwnd);
    // The SDL side is torn down after the lock is released, and SDL_DestroyWindow runs only if
    // while_displayed still yields the window.
    if (sdl) {
        platform::window_closing(sdl);
        if (SDL_Window* const shown = while_displayed(sdl)) {
            forget_program_window(shown);
            SDL_DestroyWindow(shown);
        }
    }
    return TRUE;
}

BOOL IsWindow(HWND hwnd)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return find_window(hwnd) ? TRUE : FALSE;
}

// Only GWLP_USERDATA and GWLP_WNDPROC are kept. A null procedure, or any other index, changes
// nothing and returns 0. Otherwise the previous value is returned.
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value)
{
    LockedWindow w(hwnd);
    if (!w)
        return 0;
    LONG_PTR old = 0;
    if (index == GWLP_USERDATA) {
        old = w->user_data;
        w->user_data = value;
    } else if (index == GWLP_WNDPROC && value) {
        old = reinterpret_cast<LONG_PTR>(w->proc);
        w->proc = reinterpret_cast<WNDPROC>(value);
    }
    return old;
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index)
{
    LockedWindow w(hwnd);
    if (!w)
        return 0;
    if (index == GWLP_USERDATA)
        return w->user_data;
    if (index == GWLP_WNDPROC)
        return reinterpret_cast<LONG_PTR>(w->proc);
    return 0;
}

// The A forms share the W storage without any conversion.
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) { return SetWindowLongPtrW(hwnd, index, value); }

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) { return GetWindowLongPtrW(hwnd, index); }

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam)
{
    return proc ? proc(hwnd, msg, wparam, lparam) : 0;
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam)
{
    return CallWindowProcW(proc, hwnd, msg, wparam, lparam);
}

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam)
{
    return default_proc(hwnd, msg, wparam, lparam);
}

LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam)
{
    return default_proc(hwnd, msg, wparam, lparam);
}

// The inverse of client_size: the client {0,0,634,451} grows to {-3,-26,637,454}, a 640x480 frame.
// The menu flag is ignored, and uncaptioned styles are left unchanged.
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL)
{
    if (!rect)
        return FALSE;
    if (has_caption(style)) {
        rect->left -= kFrameX;
        rect->right += kFrameX;
        rect->top -= kFrameY + kCaption;
        rect->bottom += kFrameY;
    }
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect)
{
    LockedWindow w(hwnd);
    if (!w || !rect)
        return FALSE;
    *rect = w->frame;
    return TRUE;
}

// A minimised window reports an empty client area, matching the 0x0 that ShowWindow sends with
// SIZE_MINIMIZED.
BOOL GetClientRect(HWND hwnd, RECT* rect)
{
    LockedWindow w(hwnd);
    if (!w || !rect)
        return FALSE;
    SIZE size = w->minimised ? SIZE{0, 0} : client_size(*w);
    *rect = RECT{0, 0, size.cx, size.cy};
    return TRUE;
}

// Example: a captioned frame at (100,50) maps client (0,0) to screen (103,76), and ScreenToClient
// maps it back.
BOOL ClientToScreen(HWND hwnd, POINT* point) { return move_by_client_origin(hwnd, point, 1); }

BOOL ScreenToClient(HWND hwnd, POINT* point) { return move_by_client_origin(hwnd, point, -1); }

// The repaint flag is ignored, and the move and the resize always both apply.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL)
{
    if (!IsWindow(hwnd))
        return FALSE;
    set_frame(hwnd, RECT{x, y, x + width, y + height}, true, true);
    return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int width, int height, UINT flags)
{
    if (!IsWindow(hwnd))
        return FALSE;
    // Only SWP_NOMOVE and SWP_NOSIZE are honoured; the insert-after handle and all other flags are
    // ignored.
    set_frame(hwnd, RECT{x, y, x + width, y + height}, !(flags & SWP_NOMOVE), !(flags & SWP_NOSIZE));
    return TRUE;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement)
{
    LockedWindow w(hwnd);
    if (!w || !placement)
        return FALSE;
    placement->flags = 0;
    // Minimised is checked before maximised. The min and max positions are reported as (-1,-1),
    // and the normal rectangle is the last frame set in the normal state.
    placement->showCmd = w->minimised ? SW_SHOWMINIMIZED : w->maximised ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    placement->rcNormalPosition = w->normal_frame;
    return TRUE;
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text)
{
    LockedWindow w(hwnd);
    if (!w)
        return FALSE;
    // A null text sets an empty title.
    SDL_SetWindowTitle(while_displayed(w->sdl), to_utf8(widen(text)).c_str());
    return TRUE;
}

BOOL ShowWindow(HWND hwnd, int command)
{
    bool was_visible = false;
    bool activating = false;
    int size_kind = -1;
    SIZE client{};
    {
        LockedWindow w(hwnd);
        if (!w)
            return FALSE;
        auto& s = state();
        was_visible = w->visible;
        SDL_Window* const sdl = while_displayed(w->sdl);
        switch (command) {
        // Hiding gives up activation without activating any other window.
        case SW_HIDE:
            SDL_HideWindow(sdl);
            w->visible = false;
            if (s.active == hwnd)
                s.active = nullptr;
            break;
        // Minimising shows the window but does not activate it.
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE:
        case SW_FORCEMINIMIZE:
            SDL_ShowWindow(sdl);
            SDL_MinimizeWindow(sdl);
            w->visible = true;
            if (!w->minimised)
                size_kind = SIZE_MINIMIZED;
            w->minimised = true;
            break;
        case SW_MAXIMIZE:
            SDL_ShowWindow(sdl);
            SDL_MaximizeWindow(sdl);
            w->visible = true;
            w->invalid = true;
            if (w->minimised || !w->maximised)
                size_kind = SIZE_MAXIMIZED;
            w->minimised = false;
            w->maximised = true;
            activating = true;
            break;
        case SW_RESTORE:
            SDL_ShowWindow(sdl);
            SDL_RestoreWindow(sdl);
            w->visible = true;
            w->invalid = true;
            if (w->minimised || w->maximised)
                size_kind = SIZE_RESTORED;
            w->minimised = w->maximised = false;
            activating = true;
            break;
        // SW_SHOW does not restore a minimised or maximised window; only SW_SHOWNORMAL does.
        // SW_SHOWNOACTIVATE and SW_SHOWNA do not activate.
        default:  // SW_SHOWNORMAL, SW_SHOW, SW_SHOWNOACTIVATE, SW_SHOWNA
            SDL_ShowWindow(sdl);
            w->visible = true;
            w->invalid = true;
            if (command == SW_SHOWNORMAL && (w->minimised || w->maximised)) {
                SDL_RestoreWindow(sdl);
                size_kind = SIZE_RESTORED;
                w->minimised = w->maximised = false;
            }
            activating = command == SW_SHOW || command == SW_SHOWNORMAL;
            break;
        }
        client = size_kind == SIZE_MINIMIZED ? SIZE{0, 0} : client_size(*w);
    }
    if (size_kind >= 0)
        send(hwnd, WM_SIZE, static_cast<WPARAM>(size_kind), MAKELPARAM(client.cx, client.cy));
    if (activating)
        activate(hwnd);
    return was_visible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd)
{
    LockedWindow w(hwnd);
    return w && w->visible ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd)
{
    LockedWindow w(hwnd);
    return w && w->minimised ? TRUE : FALSE;
}

// WM_PAINT is sent only for a window that is both invalid and visible. It stays invalid until the
// procedure calls BeginPaint or passes WM_PAINT to default_proc.
BOOL UpdateWindow(HWND hwnd)
{
    bool paint = false;
    {
        LockedWindow w(hwnd);
        if (!w)
            return FALSE;
        paint = w->invalid && w->visible;
    }
    if (paint)
        send(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

// Only visible windows are raised, but even a hidden one becomes active.
BOOL SetForegroundWindow(HWND hwnd)
{
    SDL_Window* sdl = nullptr;
    {
        LockedWindow w(hwnd);
        if (!w)
            return FALSE;
        sdl = w->visible ? while_displayed(w->sdl) : nullptr;
    }
    if (sdl)
        SDL_RaiseWindow(sdl);
    activate(hwnd);
    return TRUE;
}

// The foreground window is simply the active one.
HWND GetForegroundWindow() { return GetActiveWindow(); }

HWND GetActiveWindow()
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.active;
}

// A null handle clears focus, while an unknown one returns null and leaves focus as it was. No
// WM_SETFOCUS or WM_KILLFOCUS is sent.
HWND SetFocus(HWND hwnd)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    HWND previous = s.focus;
    if (hwnd && !find_window(hwnd))
        return nullptr;
    s.focus = hwnd;
    return previous;
}

HWND GetFocus()
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.focus;
}

// Returns whether the window was disabled before, and sends WM_ENABLE only when the state actually
// changes.
BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    bool was_disabled = false;
    bool changed = false;
    {
        LockedWindow w(hwnd);
        if (!w)
            return FALSE;
        was_disabled = !w->enabled;
        changed = w->enabled != (enable != FALSE);
        w->enabled = enable != FALSE;
    }
    if (changed)
        send(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return was_disabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd)
{
    LockedWindow w(hwnd);
    return w && w->enabled ? TRUE : FALSE;
}

// The whole window is marked invalid whatever the rectangle, and the erase flag is ignored.
BOOL InvalidateRect(HWND hwnd, const RECT*, BOOL)
{
    LockedWindow w(hwnd);
    if (!w)
        return FALSE;
    w->invalid = true;
    return TRUE;
}

// The device context handed out is the SDL window pointer itself. rcPaint always covers the whole
// client area, and painting marks the window valid.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint)
{
    LockedWindow w(hwnd);
    if (!w)
        return nullptr;
    w->invalid = false;
    if (paint) {
        SIZE size = client_size(*w);
        paint->hdc = w->sdl;
        paint->fErase = FALSE;
        paint->rcPaint = RECT{0, 0, size.cx, size.cy};
    }
    return w->sdl;
}

BOOL EndPaint(HWND, const PAINTSTRUCT*) { return TRUE; }

// Screen sizes come from display 0's desktop mode and are 0 on failure. The frame and caption
// values match AdjustWindowRect, and any other index gives 0.
int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
        SDL_DisplayMode mode;
        if (!ensure_video() || SDL_GetDesktopDisplayMode(0, &mode) != 0)
            return 0;
        return index == SM_CXSCREEN ? mode.w : mode.h;
    }
    case SM_CYCAPTION:
        return kCaption;
    case SM_CXFIXEDFRAME:
        return kFrameX;
    case SM_CYFIXEDFRAME:
        return kFrameY;
    default:
        return 0;
    }
}

// Only SPI_GETWORKAREA is served, from display 0's usable bounds converted from origin and size to
// edges: x=0,w=1920 gives left 0, right 1920.
BOOL SystemParametersInfoA(UINT action, UINT, void* data, UINT)
{
    if (action != SPI_GETWORKAREA || !data || !ensure_video())
        return FALSE;
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(0, &r) != 0)
        return FALSE;
    *static_cast<RECT*>(data) = RECT{r.x, r.y, r.x + r.w, r.y + r.h};
    return TRUE;
}
