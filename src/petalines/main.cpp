// Program entry of Petalines: the application object opens the 800 x 600 window, runs the loop
// until the window is closed and shuts down.
//
// PETALINES_QUIT_AFTER_FRAMES=n closes the window after n presented frames, so that headless runs
// (smoke tests, CI) start, run the loop and end on their own.
//
// The exit status is 0 after a normal run and not 0 when an error ended the program (no display,
// no working 3D renderer, a demo that cannot be played, a bad PETALINES_QUIT_AFTER_FRAMES).
#include "kit/kit_app_base.h"
#include "kit/pak_file.h"
#include "kit/pak_interface.h"
#include "kit/string_util.h"
#include "kit/triangle_rasterizer.h"
#include "platform/folders.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/window_state.h"
#include "resources/group_resource_manager.h"
#include "velto/kit/pak_ifstream.h"
#include "velto/log.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Ties "grm.dat" to the game's data: a state file written for other data is ignored.
constexpr int grm_content_key = 0;

class PetalinesApp : public Kit::KitAppBase {
public:
    PetalinesApp()
    {
        mCompanyName = "Veltomark";
        mProductName = "Petalines";
        mTitle = L"Petalines";
        mRegKey = mCompanyName + "\\" + mProductName;
        mWidth = 800;
        mHeight = 600;
    }

    // At exit the group resource manager reports what it loaded and keeps what it learned.
    ~PetalinesApp() override
    {
        if (auto* manager = dynamic_cast<velto::resources::GroupResourceManager*>(mGroupResourceManager)) {
            manager->log_load_report();
            manager->save_state();
        }
    }

    // The group resource manager with four loader threads, its state in the user's folder and the
    // copy shipped in "data/" as fallback, both read through the archives.
    void CreateGroupResourceManager() override
    {
        auto* manager = new velto::resources::GroupResourceManager;
        manager->set_state_file_access(velto::resources::StateFileAccess{
            [](const std::string& path) { return pak_file_exists(path.c_str()); },
            [](const std::string& path) -> std::unique_ptr<velto::io::IStream> {
                return std::make_unique<velto::kit::PakIFStream>(path.c_str());
            }});
        manager->set_loader_count(4);
        // The per-user product folder; the application's own folder setting is made after this.
        const std::string folder = platform::special_folder(platform::csidl_common_appdata);
        const std::string state = folder.empty() ? std::string() : folder + "/" + mCompanyName + "/" + mProductName + "/grm.dat";
        manager->start(state, "data/grm.dat", grm_content_key);
        velto::resources::ResourceManager* previous = mGroupResourceManager;
        mGroupResourceManager = manager;
        delete previous;
    }

    bool DrawDirtyStuff() override
    {
        const bool presented = KitAppBase::DrawDirtyStuff();
        if (presented && mQuitAfterFrames > 0 && ++mFramesPresented == mQuitAfterFrames)
            PostMessageW(mHWnd, WM_CLOSE, 0, 0);
        return presented;
    }

    void BringToFront(WPARAM wparam, LPARAM lparam) override
    {
        velto::log_line(velto::message_log, "Woken by another instance") << std::endl;
        KitAppBase::BringToFront(wparam, lparam);
    }

    int mQuitAfterFrames = 0;

private:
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
    PetalinesApp app;
    app.mQuitAfterFrames = frames;
    velto::log_line(velto::message_log, "Petalines starting") << std::endl;
    app.Init();
    // Init mounts the archive of the program folder when there is one; every other name is read
    // from the disk.
    if (gPakInterface && !gPakInterface->mPakArchives.empty())
        velto::log_line(velto::message_log, "Archive main.pak mounted: ")
            << gPakInterface->mEntries.size() - 1 << " files" << std::endl;
    // Memory-image matrix and triangle blits draw through the software rasteriser's table.
    Kit::InitTriangleRasterizers();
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
