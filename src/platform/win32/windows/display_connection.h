#pragma once
// The connection to the display the windows are on, which can go away under the program (a
// log-out ends the X server or the Wayland compositor, often before any signal arrives). Its loss
// is a termination request (platform/win32/process/termination.h): the program ends through its
// close path and makes the saves that need no display.
//
// On X11, Xlib reports the loss to an I/O error handler and then ends the process itself unless
// the display has an exit handler of its own: the windows' display is given one that returns, so
// the program goes on, and Xlib makes every later call on that display do nothing. On Wayland,
// SDL turns the loss into its quit event, which the window layer tells apart by the connection's
// error.
#include <SDL_video.h>

namespace platform::win32 {

// Watches the connection of the display the window is on (each window made calls it).
void watch_display_connection(SDL_Window* window);

// The window to hand SDL, or null once the display has gone away: SDL's calls that wait for the
// display's answer (showing or hiding a window, destroying a shown one) would wait for ever on a
// lost connection, and it refuses a null window at once. The windows are left to the process's end.
SDL_Window* while_displayed(SDL_Window* window);

// True when the connection of the window's display has failed (Wayland; the loss of an X display
// is reported as it happens).
bool display_connection_failed(SDL_Window* window);

}  // namespace platform::win32
