#pragma once
// Mouse capture, the cursor position and the state of the keys, as the window layer saw them in
// the SDL events it translated.
#include "platform/win32/windows/window.h"

// While a window holds the capture, every mouse message goes to it.
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();

// Mouse tracking: TME_HOVER posts one WM_MOUSEHOVER (client coordinates in lParam) once the
// cursor has rested over the window for the hover time, within a rectangle of SM_CXMOUSEHOVER x
// SM_CYMOUSEHOVER pixels; TME_LEAVE posts one WM_MOUSELEAVE when the cursor leaves the window, at
// once when it is not over it. Each request is answered once; TME_CANCEL withdraws them.
#define TME_HOVER 0x00000001u
#define TME_LEAVE 0x00000002u
#define TME_CANCEL 0x80000000u
#define HOVER_DEFAULT 0xFFFFFFFFu
// The system's hover time and rectangle.
#define HOVER_DEFAULT_MS 400u
#define SM_CXMOUSEHOVER 4
#define SM_CYMOUSEHOVER 4

struct TRACKMOUSEEVENT {
    DWORD cbSize;
    DWORD dwFlags;
    HWND hwndTrack;
    DWORD dwHoverTime;
};

// FALSE for an unknown window.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);

// Last cursor position in screen coordinates.
BOOL GetCursorPos(POINT* point);
// The window whose frame lies under the point while the cursor is over one of our windows.
HWND WindowFromPoint(POINT point);

// 0x8000 set while the key is down.
short GetAsyncKeyState(int virtual_key);
short GetKeyState(int virtual_key);
