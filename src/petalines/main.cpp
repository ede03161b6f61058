// Program entry of Petalines: checks what the environment asks for, then runs the game
// (petalines/play/run_game.h).
//
// PETALINES_QUIT_AFTER_FRAMES=n closes the window after n presented frames, so that headless runs
// (smoke tests, CI) start, run the loop and end on their own.
// PETALINES_MEMORY_REPORT=1 logs the memory report at the main menu and in a level
// (petalines/io/memory_report.h).
// PETALINES_DEMO_TO_END=1 plays a demo ("-play") at full speed to its end, drawing a frame a
// second (the demo key "M" from the first update), so that replays in tests take no real time.
//
// The exit status is 0 after a normal run and not 0 when an error ended the program (no display,
// no working 3D renderer, a demo that cannot be played, a bad PETALINES_QUIT_AFTER_FRAMES). A
// termination request (SIGTERM, SIGINT, SIGHUP, the display gone away) ends a normal run.
#include "petalines/play/run_game.h"
#include "platform/process_memory.h"
#include "platform/win32/process/termination.h"
#include "platform/win32/windows/window_state.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The frame count of PETALINES_QUIT_AFTER_FRAMES: digits only, 1 or more; 0 when the variable is
// not set, -1 for anything else.
int quit_after_frames(const char* text)
{
    if (!text)
        return 0;
    const char* end = text + std::strlen(text);
    int frames = 0;
    const auto [stop, error] = std::from_chars(text, end, frames);
    if (text == end || *text < '0' || *text > '9' || error != std::errc() || stop != end || frames < 1)
        return -1;
    return frames;
}

}  // namespace

int main(int, char**)
{
    // A log-out, a closed terminal or Control+C from now on ends the game through its exit saves.
    platform::catch_termination_signals();
    const char* frames_text = std::getenv("PETALINES_QUIT_AFTER_FRAMES");
    const int frames = quit_after_frames(frames_text);
    if (frames < 0) {
        std::fprintf(stderr, "petalines: PETALINES_QUIT_AFTER_FRAMES must be a positive number of frames, not \"%s\"\n",
                     frames_text);
        return 2;
    }
    if (!platform::win32::display_found()) {
        std::fprintf(stderr,
                     "petalines: no display was found (DISPLAY=\"%s\", WAYLAND_DISPLAY=\"%s\").\n"
                     "To run without a display: SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "
                     "PETALINES_QUIT_AFTER_FRAMES=100 petalines\n",
                     std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "",
                     std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "");
        return 1;
    }
    // Frames then reuse the heap's pages instead of faulting in fresh ones.
    platform::keep_freed_heap_memory();
    const char* to_end = std::getenv("PETALINES_DEMO_TO_END");
    return velto::petalines::run_game(frames, to_end && std::strcmp(to_end, "1") == 0);
}
