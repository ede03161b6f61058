// Program entry of Petalines: the GUI layer's application object reads the publisher document and
// the configurations, opens the 800 x 600 window, shows the logo and loading screens, runs the
// loop until the window is closed or the screen stack empties, and shuts down.
//
// PETALINES_QUIT_AFTER_FRAMES=n closes the window after n presented frames, so that headless runs
// (smoke tests, CI) start, run the loop and end on their own.
//
// The exit status is 0 after a normal run and not 0 when an error ended the program (no display,
// no working 3D renderer, a demo that cannot be played, a bad PETALINES_QUIT_AFTER_FRAMES).
#include "kit/pak/pak_interface.h"
#include "kit/util/string_util.h"
#include "petalines/start/start_screens.h"
#include "platform/process_memory.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/window_state.h"
#include "velto/kit/app/app.h"
#include "velto/kit/gui/screen_system.h"
#include "velto/kit/dev/kit_developer_tools.h"
#include "velto/log.h"
#include "velto/screens/screen.h"
#include "velto/screens/screen_system.h"

#include <boost/make_shared.hpp>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Holds the stack until the game's own screens take its place.
class FirstScreen : public velto::screens::Screen {};

class PetalinesApp : public velto::kit::App {
public:
    explicit PetalinesApp(int quit_after_frames) : mQuitAfterFrames(quit_after_frames)
    {
        mProductName = "Petalines";
        mTitle = L"Petalines";
        mWidth = 800;
        mHeight = 600;
    }

    // The program ends once the last screen is gone.
    bool is_finished() override
    {
        const velto::screens::ScreenSystem* screens = screen_system();
        return screens && screens->is_empty() && screens->commands_done();
    }

    velto::screens::ScreenSystem* create_screen_system() override
    {
        return new velto::kit::ScreenSystem(mWidgetManager, resource_manager());
    }

    bool DrawDirtyStuff() override
    {
        const bool presented = App::DrawDirtyStuff();
        if (presented && mQuitAfterFrames > 0 && ++mFramesPresented == mQuitAfterFrames)
            PostMessageW(mHWnd, WM_CLOSE, 0, 0);
        return presented;
    }

    void BringToFront(WPARAM wparam, LPARAM lparam) override
    {
        velto::log_line(velto::message_log, "Woken by another instance") << std::endl;
        App::BringToFront(wparam, lparam);
    }

private:
    int mQuitAfterFrames;
    int mFramesPresented = 0;
};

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
    PetalinesApp app(frames);
    app.set_developer_tools(std::make_unique<velto::kit::KitDeveloperTools>());
    velto::log_line(velto::message_log, "Petalines starting") << std::endl;
    app.Init();
    // Init mounts the archive of the program folder when there is one; every other name is read
    // from the disk.
    if (gPakInterface && !gPakInterface->mPakArchives.empty())
        velto::log_line(velto::message_log, "Archive main.pak mounted: ")
            << gPakInterface->mEntries.size() - 1 << " files" << std::endl;
    // The logo screen, then the loading screen of the shared resources, then the first screen.
    velto::petalines::set_up_skin(app);
    velto::petalines::StartScreens start_screens(app, boost::make_shared<FirstScreen>());
    start_screens.start();
    if (app.mHWnd) {
        RECT client{0, 0, 0, 0};
        GetClientRect(app.mHWnd, &client);
        velto::log_line(velto::message_log, "Main window ")
            << client.right << "x" << client.bottom << " \"" << Kit::WStringToString(app.mTitle) << "\"" << std::endl;
    }
    app.Start();
    velto::log_line(velto::message_log, "Petalines finished") << std::endl;
    return app.mExitCode;
}
