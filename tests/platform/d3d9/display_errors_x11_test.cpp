// Another program destroys the window a device draws into, on a private Xvfb: the errors the
// device's requests meet end nothing but the window, one termination request is made, and no frame
// reaches the window after. Xlib's handler, which would end the process, is never back in place:
// not after SDL's video has started and ended, nor after SDL has made its OpenGL context (it puts
// a handler of its own in place meanwhile). Run in a process of its own; skipped, with the reason,
// where Xvfb cannot be started.
#include "platform/d3d9/gl_test_support.h"
#include "platform/d3d9/test_hooks.h"
#include "platform/win32/process/termination.h"
#include "platform/win32/windows/display_errors.h"
#include "platform/win32/windows/window.h"
#include "platform/win32/windows/window_handle.h"
#include "support/x_child.h"
#include "support/x_windows.h"
#include "support/xvfb_server.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace d3d9_test {
namespace {

void draw_on_while_another_program_destroys_the_window()
{
    test_support::XvfbServer server;
    std::string why;
    ASSERT_TRUE(server.start_for_this_process(1024, 768, why)) << why;

    // SDL's video started and ended before any window is made.
    IDirect3D9* first = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(first, nullptr);
    first->Release();
    ASSERT_TRUE(test_support::map_window(server.display(), 0x1ffff0)) << "an error of nothing the program made";

    HWND hwnd = make_window(L"d3d", WS_POPUP | WS_CAPTION, 640, 480);
    ASSERT_NE(hwnd, nullptr) << SDL_GetError();
    ShowWindow(hwnd, SW_SHOW);
    SDL_Window* const sdl = platform::sdl_window_of(hwnd);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS params{};
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(make_device(d3d, hwnd, params, &device), D3D_OK);
    const auto frame = [&] {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
        device->BeginScene();
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        // The events are read as the program reads them, and with them the errors come in.
        SDL_PumpEvents();
    };
    for (int i = 0; i < 3; ++i)
        frame();
    ASSERT_EQ(platform::d3d9::test::frames_presented(device), 3u);
    EXPECT_EQ(platform::win32::take_display_error_reports().size(), 1u);

    ASSERT_GE(test_support::destroy_windows_of(server.display(), getpid()), 1);
    // The first frames may go out before the server's answer comes back; the bound only ends a
    // wait that would never end.
    for (int i = 0; i < 200 && !platform::win32::window_gone(sdl); ++i)
        frame();
    ASSERT_TRUE(platform::win32::window_gone(sdl));
    const std::uint64_t presented = platform::d3d9::test::frames_presented(device);
    for (int i = 0; i < 20; ++i)
        frame();
    EXPECT_EQ(platform::d3d9::test::frames_presented(device), presented) << "frames reached the window after its end";
    EXPECT_TRUE(platform::take_termination_request());
    const std::string reasons = platform::take_termination_reasons();
    EXPECT_NE(reasons.find("window of the program went away"), std::string::npos) << reasons;
    EXPECT_EQ(reasons.find(", "), std::string::npos) << "one reason: " << reasons;
    EXPECT_FALSE(platform::take_termination_request());

    EXPECT_EQ(device->Release(), 0u);
    d3d->Release();
    DestroyWindow(hwnd);
}

TEST(DisplayErrorsUnderX, AWindowDestroyedUnderTheDeviceEndsItsFramesAndIsOneRequest)
{
    EXPECT_FINISHES_IN_CHILD_ON_XVFB(draw_on_while_another_program_destroys_the_window());
}

}  // namespace
}  // namespace d3d9_test
