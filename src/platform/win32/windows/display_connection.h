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

// Watches the connection of the display the window is on, and the window itself as one of the
// program's (display_errors.h); each window made calls it.
void watch_display_connection(SDL_Window* window);

// Whether the display the window is on is still there, as of now. On X11 a request that needs no
// answer is sent, so that a connection the server has closed is found (and its loss noted) here,
// rather than inside a call that cannot tell a lost connection from an answer: Mesa's software
// driver takes the window's size from an unanswered request and allocates and clears buffers of
// whatever size that leaves, SDL's hide waits for ever for the unmapping.
bool display_connected(SDL_Window* window);

// The window to hand SDL, or null once the display has gone away (display_connected) or an X error
// said the window itself has gone (display_errors.h), and on X11 also once the program is ending
// at the system's request (a log-out ends the X server soon after its signals): SDL's X11 calls
// that wait for the server's answer (showing or hiding a window, destroying a shown one) would wait
// for ever on a connection lost meanwhile, and it refuses a null window at once. The windows are
// left to the process's end. On X11 the server is asked about the window (one request answered at
// once, each time): a window another program destroyed is found gone here, not by SDL or the
// driver.
SDL_Window* while_displayed(SDL_Window* window);

// True when the connection of the window's display has failed (Wayland; the loss of an X display
// is reported as it happens).
bool display_connection_failed(SDL_Window* window);

}  // namespace platform::win32
