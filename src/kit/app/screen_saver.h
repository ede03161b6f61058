#pragma once
// Screen-saver mode ("-screensaver"): a filter that sees every window message first and ends the
// program on a key, a click, activation leaving it or sustained mouse movement, and the log that
// stands in for message boxes. The old control panel's screen-saver password has no counterpart
// here, so no password is ever asked.
#include "platform/win32/windows_types.h"

#include <string>

namespace Kit {

class ScreenSaverFilterState {
public:
    // Whether the message was handled (its result then is *result, 0); otherwise the window
    // procedure goes on with it. `main_window` is the application's main window and `now` and
    // `last_monitor_power` tick counts in milliseconds.
    bool Filter(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, LRESULT* result, HWND main_window, DWORD now,
                DWORD last_monitor_power);

    bool mStarted = false;
    bool mClosing = false;
    short mMouseX = 0, mMouseY = 0;
    int mMouseMoves = 0;

private:
    // Starts the close unless the message is of another window or comes right after the monitor
    // was powered down; never handles the message.
    bool Close(HWND hwnd, UINT msg, HWND main_window, DWORD now, DWORD last_monitor_power);
};

// The process's filter, over the running application (kit_app_instance).
bool ScreenSaverFilter(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, LRESULT* result);

// "ScrError.txt" in the current folder: started afresh by the first text of the process.
class ScreenSaverLog {
public:
    // "<text> <hh:mm:ss> <tick>" and a line end; a file that cannot be opened loses the text.
    void Write(const std::string& text, DWORD tick);

private:
    bool mFirstWrite = true;
};

}  // namespace Kit
