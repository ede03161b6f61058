/*
 * Screen-saver mode: a per-process filter state sees window messages before the window procedure
 * and decides whether to swallow them or to begin closing the main window. Once closing starts,
 * the filter lets every later message through, including the WM_CLOSE it posted. Close starts the
 * close only for the main window, and not for messages that arrive within a second of a monitor
 * power-off. The log writes one timestamped line per call, recreating the file on the process's
 * first write and appending after that.
 */
#include "kit/app/screen_saver.h"

#include "kit/app/kit_app_base.h"
#include "platform/files.h"
#include "platform/win32/input/input.h"
#include "platform/win32/windows/message_queue.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace Kit {

namespace {

// The three messages that report activation changes.
bool is_activation(UINT msg) { return msg == WM_ACTIVATE || msg == WM_ACTIVATEAPP || msg == WM_NCACTIVATE; }

}  // namespace

bool ScreenSaverFilterState::Close(HWND hwnd, UINT msg, HWND main_window, DWORD now, DWORD last_monitor_power)
{
    if (hwnd != main_window)
        return false;
    // Powering the monitor down moves the mouse and switches activation: not the user.
    if (now - last_monitor_power < 1000 && (msg == WM_CLOSE || msg == WM_MOUSEMOVE || is_activation(msg)))
        return false;
    // From here Filter lets everything through, so the posted WM_CLOSE reaches the window
    // procedure.
    mClosing = true;
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
    return false;
}

bool ScreenSaverFilterState::Filter(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, LRESULT* result,
                                    HWND main_window, DWORD now, DWORD last_monitor_power)
{
    if (mClosing)
        return false;
    *result = 0;
    switch (msg) {
    case WM_CREATE:
        // The cursor position at creation is the baseline, so a report of the unmoved cursor is
        // not counted as movement.
        if (!mStarted) {
            mStarted = true;
            POINT cursor{0, 0};
            GetCursorPos(&cursor);
            mMouseX = static_cast<short>(cursor.x);
            mMouseY = static_cast<short>(cursor.y);
        }
        return false;
    case WM_SYSCOMMAND:
        // Swallowed: the close command, window switching, and starting another screen saver.
        switch (wparam & 0xFFF0) {
        case SC_CLOSE:
        case SC_NEXTWINDOW:
        case SC_PREVWINDOW:
        case SC_SCREENSAVE:
            return true;
        default:
            return false;
        }
    case WM_MOUSEMOVE: {
        const short x = static_cast<short>(LOWORD(lparam)), y = static_cast<short>(HIWORD(lparam));
        if (x == mMouseX && y == mMouseY)
            return false;
        mMouseX = x;
        mMouseY = y;
        // The first three real moves are swallowed; the fourth starts the close.
        if (++mMouseMoves <= 3)
            return true;
        return Close(hwnd, msg, main_window, now, last_monitor_power);
    }
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
    case WM_NCACTIVATE:
        // A nonzero wparam means activation was gained, which is ignored; only losing activation
        // closes.
        if (wparam != 0)
            return false;
        return Close(hwnd, msg, main_window, now, last_monitor_power);
    case WM_CLOSE:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        return Close(hwnd, msg, main_window, now, last_monitor_power);
    default:
        return false;
    }
}

bool ScreenSaverFilter(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, LRESULT* result)
{
    // One state for the process; mClosing is never cleared once set.
    static ScreenSaverFilterState state;
    KitAppBase* app = kit_app_instance;
    if (!app)
        return false;
    return state.Filter(hwnd, msg, wparam, lparam, result, app->mHWnd, app->mClock->GetTickCount(),
                        GetLastMonitorPowerOffTick());
}

void ScreenSaverLog::Write(const std::string& text, DWORD tick)
{
    // A run starts the file anew; never through a link at its name.
    const int fd = mFirstWrite ? platform::create_fresh_file("ScrError.txt")
                               : ::open("ScrError.txt", O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0644);
    mFirstWrite = false;
    FILE* file = fd < 0 ? nullptr : ::fdopen(fd, "a");
    if (!file) {
        // When fdopen fails, the descriptor is closed here because no FILE owns it.
        if (fd >= 0)
            ::close(fd);
        return;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char time[16];
    std::strftime(time, sizeof time, "%H:%M:%S", &local);
    std::fprintf(file, "%s %s %u\n", text.c_str(), time, static_cast<unsigned>(tick));
    std::fclose(file);
}

}  // namespace Kit
