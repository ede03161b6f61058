// The X server ends under a device drawing into a window on it, as at a log-out: from then on no
// frame reaches the window and nothing is asked of it, the process's memory does not climb, and
// the window and the device go without waiting for the server. Each case runs in a process of its
// own on a private Xvfb (the loss is the process's for good); skipped, with the reason, where Xvfb
// cannot be started.
#include "platform/d3d9/gl_test_support.h"
#include "platform/d3d9/test_hooks.h"
#include "platform/win32/process/termination.h"
#include "platform/win32/windows/window.h"
#include "support/x_child.h"
#include "support/xvfb_server.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace d3d9_test {
namespace {

// The peak of the process's resident memory since the last reset, in KiB (0 when unknown).
long peak_kib()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

// From here on the peak is the current size.
void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Runs in the child: a window and a device on a server of its own, frames drawn, the server ended,
// and more frames asked for.
void draw_on_while_the_display_goes()
{
    test_support::XvfbServer server;
    std::string why;
    ASSERT_TRUE(server.start_for_this_process(1024, 768, why)) << why;

    HWND hwnd = make_window(L"d3d", WS_POPUP | WS_CAPTION, 800, 600);
    ASSERT_NE(hwnd, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS params{};
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(make_device(d3d, hwnd, params, &device), D3D_OK);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetFVF(kTlFvf);
    const TlVertex quad[4] = {{0, 0, 0, 1, 0xFF00FF00, 0, 0},
                              {64, 0, 0, 1, 0xFF00FF00, 1, 0},
                              {0, 64, 0, 1, 0xFF00FF00, 0, 1},
                              {64, 64, 0, 1, 0xFF00FF00, 1, 1}};
    // A frame as the game draws one: the back buffer cleared and drawn into, presented, and the
    // bars beside the picture cleared after.
    const auto frame = [&] {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TlVertex));
        device->EndScene();
        const HRESULT presented = device->Present(nullptr, nullptr, nullptr, nullptr);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        return presented;
    };
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(frame(), D3D_OK);
    ASSERT_EQ(platform::d3d9::test::frames_presented(device), 3u);

    reset_peak();
    const long before = peak_kib();
    server.stop();
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(frame(), D3DERR_DEVICELOST) << "frame " << i << " after the loss";
    EXPECT_TRUE(platform::display_lost());
    EXPECT_EQ(platform::d3d9::test::frames_presented(device), 3u) << "frames reached the lost window";
    // The frames after the loss draw nothing: a few MiB at most, where the window's buffers sized
    // from the lost server took hundreds of MiB to gigabytes.
    EXPECT_LT(peak_kib() - before, 32 * 1024) << "the memory climbed after the display went away";

    // Hiding and destroying the window and freeing the device wait for no answer.
    ShowWindow(hwnd, SW_HIDE);
    EXPECT_EQ(device->Release(), 0u);
    d3d->Release();
    DestroyWindow(hwnd);
}

TEST(DisplayGoneUnderX, NoFrameReachesTheLostWindowAndNothingWaitsForIt)
{
    EXPECT_FINISHES_IN_CHILD_ON_XVFB(draw_on_while_the_display_goes());
}

}  // namespace
}  // namespace d3d9_test
