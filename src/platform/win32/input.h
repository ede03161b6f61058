#pragma once
// Mouse capture, the cursor position and the state of the keys, as the window layer saw them in
// the SDL events it translated.
#include "platform/win32/window.h"

// While a window holds the capture, every mouse message goes to it.
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();

// Last cursor position in screen coordinates.
BOOL GetCursorPos(POINT* point);
// The window whose frame lies under the point while the cursor is over one of our windows.
HWND WindowFromPoint(POINT point);

// 0x8000 set while the key is down.
short GetAsyncKeyState(int virtual_key);
short GetKeyState(int virtual_key);
