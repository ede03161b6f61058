#pragma once
// The errors an X server reports about the program's requests. Xlib's own handler ends the process
// for any of them; the program's keeps it running:
// - An error saying that one of the program's windows, or its drawable, is unknown to the server
//   (BadWindow, BadDrawable and GLX's like kinds about it) means the window has gone: another
//   program destroyed it, or the server is ending. That is the end of the session, a termination
//   request (platform/win32/process/termination.h) whose reason names the error and the request,
//   made once; nothing more is shown on that window (while_displayed).
// - Any other error (a request refused, as a focus on an unmapped window is) is recorded for the
//   log, each kind once, and the program goes on.
// Once the connection itself has failed (display_connection.h), what follows is that loss's doing
// and is left alone.
#include <string>
#include <vector>

struct SDL_Window;

namespace platform::win32 {

// Puts the program's handler in place, once; later calls change nothing. Called before SDL's
// video starts: SDL keeps the handler it finds, hands every error on to it after its own work
// (putting back the desktop's screen mode) and puts it back when its video ends.
void catch_display_errors();

// One of the program's windows, made on X: an error saying it has gone is the window's end. The
// server's ids are the same on every connection to it, so an error any connection of the
// process reports about the window counts. Windows of other video drivers are not kept.
void note_program_window(SDL_Window* window);
// The window is about to be destroyed by the program itself; errors about it count no more.
void forget_program_window(SDL_Window* window);

// Whether an X error said the window has gone.
bool window_gone(SDL_Window* window);

// The errors recorded for the log since the last call, one line each, and forgets them.
std::vector<std::string> take_display_error_reports();

}  // namespace platform::win32
