#pragma once
// A private virtual X server (Xvfb) for the few tests that need a real X display. Tests that
// cannot start one skip with the reason, so headless machines without Xvfb still pass.
#include <sys/types.h>

#include <string>

namespace test_support {

class XvfbServer {
public:
    XvfbServer() = default;
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Starts Xvfb on a free display with one screen of the given size and 24-bit colour, without
    // its OpenGL extension (GLX) when `with_opengl` is false. False, with the reason in `why`,
    // when Xvfb is not installed or does not come up.
    bool start(int width, int height, std::string& why, bool with_opengl = true);
    // The same, and the server made the display of this process's windows from now on: SDL's X11
    // driver on it (SDL_VIDEODRIVER and DISPLAY set). For a child process of a test's own.
    bool start_for_this_process(int width, int height, std::string& why);
    // Whether a server can be started here (one is started and ended); false with the reason.
    static bool can_start(std::string& why);
    // Ends the server as a log-out ends it, under whatever runs on it, and waits for it to go.
    void stop();
    // The display name (":N") for DISPLAY; empty until started.
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace test_support
