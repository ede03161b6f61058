#pragma once
// The thread's message queue: posted and sent messages, registered messages and timers. SDL
// events are pumped into the queue (translated by sdl_events.h) whenever it is peeked.
// The queue belongs to the thread that runs the windows; PostMessage may be called from any
// thread.
#include "platform/win32/windows/messages.h"
#include "platform/win32/windows/window.h"

typedef void (*TIMERPROC)(HWND, UINT, std::uintptr_t, DWORD);

// Takes the next message for the window (null: any window of the thread) within [min, max]
// (0, 0: every message): posted messages first, then WM_PAINT of an invalid window, then WM_TIMER
// of a due timer. FALSE when there is none.
BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT min, UINT max, UINT remove);
BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT min, UINT max, UINT remove);
// Character messages are produced when the SDL events are translated; this only reports whether
// the message is a key message.
BOOL TranslateMessage(const MSG* msg);
// Calls the window procedure of the message's window; 0 for a window that no longer exists.
LRESULT DispatchMessageA(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

// Message numbers from 0xC000 up, one per name (the same name always gets the same number).
UINT RegisterWindowMessageA(LPCSTR name);
UINT RegisterWindowMessageW(LPCWSTR name);

// A timer posts WM_TIMER (wParam = id) at most once per period while nothing else is queued.
// Setting an existing id again restarts it with the new period.
std::uintptr_t SetTimer(HWND hwnd, std::uintptr_t id, UINT period_ms, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, std::uintptr_t id);

namespace platform {

// Clock of the window layer's timers and message times, in milliseconds; tests replace it to
// make timers fall due without waiting. Null restores the monotonic clock.
using WindowClock = DWORD (*)();
void set_window_clock(WindowClock clock);

// Forgets every queued message and termination request, with its reasons (tests start from an
// empty queue).
void clear_message_queue();

}  // namespace platform
