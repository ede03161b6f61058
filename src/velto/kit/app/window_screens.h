#pragma once
// What the application asks of a screen system that lives in its window: to place its screens'
// controls again after the window was made anew, and to see every message of the window. A
// screen system of the GUI layer implements it; the application finds it by a cast.
#include "platform/win32/windows_types.h"

namespace velto::kit {

class WindowScreens {
public:
    virtual ~WindowScreens() = default;
    virtual void place_controls() = 0;
    virtual void handle_window_message(UINT message, WPARAM wparam, LPARAM lparam) = 0;
};

}  // namespace velto::kit
