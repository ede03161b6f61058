// Screen-mode switches in a real X window (a private Xvfb server): windowed, full screen, windowed
// again and a forced re-make, each drawing a frame with a textured image through the real
// renderer. Under X, destroying a window unbinds its OpenGL context, so a renderer that outlives
// its window frees its device without a current context and the process aborts; the headless
// driver hides that. Skipped, with the reason, where Xvfb cannot be started.
#include "d3d/device.h"
#include "kit/app/app_test_fixture.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/renderer/d3d_image.h"
#include "kit/renderer/d3d_interface.h"
#include "platform/d3d9/gl_test_support.h"
#include "platform/message_box.h"
#include "platform/win32/input/virtual_keys.h"
#include "platform/win32/windows/message_queue.h"
#include "platform/win32/windows/window.h"
#include "support/xvfb_server.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
// The display of the server the test started, for the process that runs the switches.
constexpr const char* kDisplayVariable = "PETALINES_TEST_XVFB_DISPLAY";

// Draws a frame of one colour with an image in its corner, reads the render target back (unless
// `check` is false) and presents it. Returns what went wrong, or an empty text.
std::string draw_frame(app_test::TestApp& app, Kit::MemoryImage& image, const Kit::Color& color, std::uint32_t rgb,
                       bool check)
{
    Kit::D3DInterface* renderer = app.mD3DInterface;
    if (renderer->mHWnd != app.mHWnd)
        return "the renderer is not on the main window";
    auto* screen = static_cast<Kit::D3dScreenImage*>(renderer->GetScreenImage());
    if (!screen || !renderer->GetDevice()->get_direct3d_device())
        return "no screen image or device";
    {
        Kit::Graphics g(screen);
        g.SetColor(color);
        g.FillRect(0, 0, app.mWidth, app.mHeight);
        g.DrawImage(&image, 0, 0);
    }
    screen->Finish();
    if (!check)
        return renderer->Present(nullptr) ? std::string() : "the frame was not presented";
    UINT width = 0;
    const std::vector<std::uint32_t> pixels = d3d9_test::read_render_target(
        renderer->GetDevice()->get_direct3d_device(), width);
    const RECT shown = renderer->mPresentationRect;
    const auto at = [&](LONG x, LONG y) { return pixels.at(static_cast<std::size_t>(y) * width + x) & 0xFFFFFFu; };
    char text[160];
    if (at((shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2) != rgb) {
        std::snprintf(text, sizeof text, "the middle of the frame is %06X, not %06X",
                      at((shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2), rgb);
        return text;
    }
    if (at(shown.left + 1, shown.top + 1) != 0xFFFF00u)
        return "the image's texture did not reach the frame";
    if (!renderer->Present(nullptr))
        return "the frame was not presented";
    return {};
}

// What Alt+Enter does: the key goes through the window procedure and the deferred handling.
void press_alt_enter(app_test::TestApp& app)
{
    SendMessageW(app.mHWnd, WM_SYSKEYDOWN, VK_RETURN, LPARAM(1) << 29);
    app.HandleDeferredMessages(false);
}

// Ends a process that ran on the X display: 0 when nothing failed, else 1 with the failure said.
[[noreturn]] void exit_reporting(const std::string& failure)
{
    if (!failure.empty())
        std::fprintf(stderr, "%s\n", failure.c_str());
    std::fflush(stderr);
    std::_Exit(failure.empty() ? 0 : 1);
}

// Readies a test whose body runs in a fresh process (which runs the test again up to the
// statement), so that SDL starts on the X display and not on the headless driver; the server is
// the parent's. False, with the reason, when no server could be started.
bool use_x_display(test_support::XvfbServer& server, bool with_opengl, std::string& why)
{
    if (!std::getenv(kDisplayVariable)) {
        if (!server.start(kScreenWidth, kScreenHeight, why, with_opengl))
            return false;
        setenv(kDisplayVariable, server.display().c_str(), 1);
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    app_test::use_temporary_user_data();  // made here, so that the child's files go with it
    setenv("DISPLAY", std::getenv(kDisplayVariable), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    return true;
}

void leave_x_display()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    unsetenv(kDisplayVariable);
}

// Runs in a process of its own on the X display; exits 0 when every step held.
[[noreturn]] void switch_modes_drawing_frames()
{
    std::string failure;
    {
        app_test::use_temporary_user_data();
        app_test::TestApp app;
        delete app.mD3DInterface;
        app.renderer = nullptr;
        app.mD3DInterface = new Kit::D3DInterface(&app);
        app.mWidth = 320;
        app.mHeight = 240;
        app.Init();
        Kit::MemoryImage image(&app);
        const std::vector<std::uint32_t> yellow(16 * 16, 0xFFFFFF00u);
        image.SetBits(yellow.data(), 16, 16);

        struct Step {
            const char* name;
            void (*act)(app_test::TestApp&);
            bool windowed;
            Kit::Color color;
            std::uint32_t rgb;
        };
        const Step steps[] = {
            {"windowed", nullptr, true, Kit::Color(255, 0, 0), 0xFF0000u},
            {"full screen", &press_alt_enter, false, Kit::Color(0, 255, 0), 0x00FF00u},
            {"windowed again", &press_alt_enter, true, Kit::Color(0, 0, 255), 0x0000FFu},
            // Control+Alt+Enter's path: the same mode made again.
            {"re-made", [](app_test::TestApp& a) { a.ReapplyScreenMode(); }, true, Kit::Color(255, 0, 255), 0xFF00FFu},
        };
        for (const Step& step : steps) {
            if (step.act)
                step.act(app);
            RECT client{0, 0, 0, 0};
            GetClientRect(app.mHWnd, &client);
            if (app.mShutdown || !app.mHWnd || app.mIsPhysWindowed != step.windowed)
                failure = "the switch did not make the window";
            else if (!step.windowed && (client.right != kScreenWidth || client.bottom != kScreenHeight))
                failure = "the full-screen window does not cover the screen";
            else
                // The first frame is only presented, as the game does: reading it back would
                // touch OpenGL functions that the faulty switch then calls without a context.
                failure = draw_frame(app, image, step.color, step.rgb, &step != &steps[0]);
            if (!failure.empty()) {
                failure = std::string(step.name) + ": " + failure;
                break;
            }
        }
    }
    exit_reporting(failure);
}

TEST(ScreenModeUnderX, WindowedFullScreenAndBackEachDrawAFrame)
{
    test_support::XvfbServer server;
    std::string why;
    if (!use_x_display(server, true, why))
        GTEST_SKIP() << why << ": the screen-mode switch under a real X server is not tested here";
    EXPECT_EXIT(switch_modes_drawing_frames(), ::testing::ExitedWithCode(0), "");
    leave_x_display();
}

// Runs in a process of its own on an X display without OpenGL; exits 0 when the program's start
// ended with the one box and a failing status.
[[noreturn]] void start_without_opengl()
{
    std::string failure;
    {
        app_test::use_temporary_user_data();
        std::vector<std::string> captions;
        platform::set_message_box_handler([&](const std::string&, const std::string& caption, unsigned) {
            captions.push_back(caption);
            return IDOK;
        });
        app_test::TestApp app;
        delete app.mD3DInterface;
        app.renderer = nullptr;
        app.mD3DInterface = new Kit::D3DInterface(&app);
        app.Init();
        if (!app.mShutdown)
            failure = "the program went on without OpenGL";
        else if (app.mExitCode == 0)
            failure = "the program ends reporting success";
        else if (captions != std::vector<std::string>{"You need 3D Acceleration"})
            failure = "the user was not told (" + std::to_string(captions.size()) + " boxes)";
        app.mRecordingDemo = false;
        platform::set_message_box_handler(nullptr);
    }
    exit_reporting(failure);
}

TEST(ScreenModeUnderX, AnXServerWithoutOpenGLEndsTheStartWithAMessageAndFailure)
{
    test_support::XvfbServer server;
    std::string why;
    if (!use_x_display(server, false, why))
        GTEST_SKIP() << why << ": the start on an X server without OpenGL is not tested here";
    EXPECT_EXIT(start_without_opengl(), ::testing::ExitedWithCode(0), "");
    leave_x_display();
}

}  // namespace
