#pragma once
// Translation of SDL events into the window messages the framework handles.
#include "platform/win32/windows/messages.h"

#include <SDL_events.h>

#include <vector>

namespace platform {

// Appends the messages one SDL event stands for (none for events without a window message):
// window close, move, size (restored, minimised, maximised), exposure, activation; mouse moves,
// buttons (double clicks for classes with CS_DBLCLKS), the wheel in steps of WHEEL_DELTA; keys as
// virtual keys (WM_SYSKEY* while Alt is held, and for F10), with WM_CHAR / WM_SYSCHAR in UTF-16
// units for typed text and for Enter, Backspace, Tab, Escape and Control+letter. Keeps the
// key-state table, the cursor position and the window geometry of the window layer up to date.
void translate_sdl_event(const SDL_Event& event, std::vector<MSG>& out);

}  // namespace platform
