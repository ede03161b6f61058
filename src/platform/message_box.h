#pragma once
// Message boxes: an SDL2 message box when a display exists; in headless runs (no display, or
// the offscreen / dummy video drivers) the text is written to stderr and the default button
// is returned at once, so nothing ever blocks.
#include "platform/win32/windows_types.h"

#include <functional>
#include <string>

// Button sets, icons and placement flags of MessageBoxA.
#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
#define MB_ICONERROR 0x00000010u
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONWARNING 0x00000030u
#define MB_ICONINFORMATION 0x00000040u
#define MB_DEFBUTTON1 0x00000000u
#define MB_DEFBUTTON2 0x00000100u
#define MB_DEFBUTTON3 0x00000200u
#define MB_SETFOREGROUND 0x00010000u
#define MB_TOPMOST 0x00040000u

// Pressed buttons.
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

namespace platform {

// True when message boxes can be shown on a display (not once the display has gone away).
bool has_display();

// Shows the box and returns the pressed button (ID*); headless, the default button.
int message_box(HWND parent, const std::string& text, const std::string& caption, unsigned type);

// Replaces the box (for tests): the function receives text, caption and type and returns the
// button. An empty function restores the normal box.
void set_message_box_handler(std::function<int(const std::string&, const std::string&, unsigned)> handler);

}  // namespace platform

inline int MessageBoxA(HWND parent, const char* text, const char* caption, unsigned type)
{
    return platform::message_box(parent, text ? text : "", caption ? caption : "", type);
}
