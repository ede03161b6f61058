#pragma once
// A hidden window of the window layer on a private Xvfb of the test's own process, for the cases
// that need the server to answer about one of the program's windows.
#include "platform/win32/process/termination.h"
#include "platform/win32/windows/display_errors.h"
#include "platform/win32/windows/window.h"
#include "support/x_windows.h"
#include "support/xvfb_server.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace windows_test {

// In the child: a server of its own, and a hidden window of the window layer on it, whose X
// window (the only one the process made) lands in `id`. Nothing is pending after it.
inline HWND hidden_window_on(test_support::XvfbServer& server, unsigned long& id)
{
    std::string why;
    EXPECT_TRUE(server.start_for_this_process(640, 480, why)) << why;
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"DisplayErrorsTest";
    RegisterClassW(&wc);
    const HWND hwnd = CreateWindowExW(0, L"DisplayErrorsTest", L"errors", WS_POPUP | WS_CAPTION, 0, 0, 320, 240,
                                      nullptr, nullptr, nullptr, nullptr);
    const std::vector<unsigned long> ours = test_support::windows_of(server.display(), getpid());
    EXPECT_EQ(ours.size(), 1u);
    id = ours.empty() ? 0 : ours[0];
    platform::take_termination_request();
    platform::take_termination_reasons();
    platform::win32::take_display_error_reports();
    return hwnd;
}

}  // namespace windows_test
