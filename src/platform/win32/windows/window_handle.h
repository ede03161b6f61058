#pragma once
// The link between window handles and the SDL windows behind them. The window layer registers
// every window it creates; the Direct3D layer finds the SDL window (created with
// SDL_WINDOW_OPENGL) on which it makes its OpenGL context.
#include "platform/win32/windows_types.h"

struct SDL_Window;

namespace platform {

// Hands out a handle for an SDL window; the same window always gets the same handle.
HWND register_sdl_window(SDL_Window* window);
// Forgets the handle (the SDL window itself is not destroyed).
void unregister_window(HWND hwnd);
// The SDL window of a handle, or nullptr for an unknown or forgotten handle.
SDL_Window* sdl_window_of(HWND hwnd);
// The handle of an SDL window, or nullptr when it was never registered.
HWND hwnd_of(SDL_Window* window);

// What draws into windows (the Direct3D layer's OpenGL contexts) hears of a window just before
// the window layer destroys it, while it can still make its context current on it.
using WindowClosingListener = void (*)(SDL_Window* window);
void set_window_closing_listener(WindowClosingListener listener);
// Called by the window layer with the window it is about to destroy.
void window_closing(SDL_Window* window);

}  // namespace platform
