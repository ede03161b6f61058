// Program entry of Petalines: the application object opens the 800 x 600 window, runs the loop
// until the window is closed and shuts down.
//
// PETALINES_QUIT_AFTER_FRAMES=n closes the window after n presented frames, so that headless runs
// (smoke tests, CI) start, run the loop and end on their own.
#include "kit/kit_app_base.h"
#include "kit/string_util.h"
#include "kit/triangle_rasterizer.h"
#include "platform/win32/message_queue.h"
#include "velto/log.h"

#include <cstdlib>

namespace {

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
        if (const char* frames = std::getenv("PETALINES_QUIT_AFTER_FRAMES"))
            mQuitAfterFrames = std::atoi(frames);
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

private:
    int mQuitAfterFrames = 0;
    int mFramesPresented = 0;
};

}  // namespace

int main(int, char**)
{
    PetalinesApp app;
    velto::log_line(velto::message_log, "Petalines starting") << std::endl;
    app.Init();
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
    return 0;
}
