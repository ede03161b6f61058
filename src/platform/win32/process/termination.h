#pragma once
// Requests from outside that the program end, as Linux delivers them: SIGTERM (a log-out, a
// shut-down, `kill`), SIGINT (Control+C in its terminal), SIGHUP (its terminal closed; a log-out
// sends it right after SIGTERM), the system's own quit request and the loss of the display its
// windows are on. The window layer turns each into what the end of a session is on Windows: every
// window of the program is closed, and the program ends through its usual close path, saving as
// at any exit. Requests that come together are one.
#include <string>

namespace platform {

// From now on SIGTERM, SIGINT and SIGHUP are termination requests rather than an end on the spot:
// a save under way finishes, and the exit saves follow. A signal the program was started with
// ignored (nohup, a background job) stays ignored. Nor does SIGPIPE end the program: a write to a
// connection whose other end has gone (the display server's, at a log-out) fails instead, and
// Xlib reports the display's loss, which is a request too. The first call decides; later ones
// change nothing.
void catch_termination_signals();

// In a child process between fork and exec (only what a signal handler may call is called): the
// signal dispositions and the signal mask the program itself was started with, so that a program it
// starts gets what it would have had without it (SIGPIPE and the termination signals at their
// defaults unless the program was started with them ignored, and the signals blocked then, no
// others). An ignored signal and the mask would otherwise pass through exec as this program set them.
void restore_inherited_signals();

// A request with its reason for the log (the windows layer's own: the system's quit request).
void request_termination(const std::string& why);

// The display's connection is gone (the X server or the Wayland compositor ended): a request
// that the program end, after which nothing is shown (has_display() is false).
void note_display_lost();
bool display_lost();

// Whether a request came since the last call. Taking it leaves its reasons for
// take_termination_reasons().
bool take_termination_request();

// Whether a request has been taken: the program is ending at the system's request, and at a
// log-out the display may go at any moment meanwhile.
bool ending_on_request();

// The reasons of the requests taken and not yet told, joined by ", "; empty when there are none
// (the player closed the program). The program logs them as it ends.
std::string take_termination_reasons();

// Drops the requests pending and taken, with their reasons (a run of the message loop starts
// afresh, as tests start them one after another). A lost display stays lost.
void forget_termination_requests();

}  // namespace platform
