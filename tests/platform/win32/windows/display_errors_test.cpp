// X protocol errors under a window of the program on a private Xvfb. The requests that bring them
// come from a connection of the test's own: the server's ids are the same on every connection, and
// Xlib serves the errors of all the connections of a process with one handler, the one SDL's video
// hands its errors on to. Each case runs in a process of its own (a window's end is the process's
// for good); skipped, with the reason, where Xvfb cannot be started.
#include "platform/win32/windows/display_errors.h"

#include "platform/win32/process/termination.h"
#include "platform/win32/windows/display_connection.h"
#include "platform/win32/windows/hidden_x_window.h"
#include "platform/win32/windows/window.h"
#include "platform/win32/windows/window_handle.h"
#include "support/x_child.h"
#include "support/x_windows.h"
#include "support/xvfb_server.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using windows_test::hidden_window_on;

// Errors that say nothing of the window's end: a request about a window that is not the program's
// (an id of the program's range it never made), and the focus given to the program's unmapped
// window, which the server refuses naming the window. Each kind is told once however often it
// comes, and nothing ends.
void tell_the_errors_that_end_nothing()
{
    test_support::XvfbServer server;
    unsigned long id = 0;
    const HWND hwnd = hidden_window_on(server, id);
    ASSERT_NE(hwnd, nullptr);
    ASSERT_NE(id, 0u);
    SDL_Window* const sdl = platform::sdl_window_of(hwnd);
    const std::string display = server.display();
    const struct {
        const char* what;
        std::function<bool()> request;
        const char* error;
        const char* request_name;
    } cases[] = {
        {"a window that is not the program's", [&] { return test_support::map_window(display, id + 0x10000); },
         "BadWindow", "X_MapWindow"},
        {"the focus given to the program's unmapped window", [&] { return test_support::focus_window(display, id); },
         "BadMatch", "X_SetInputFocus"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(c.request());
        const std::vector<std::string> reports = platform::win32::take_display_error_reports();
        ASSERT_EQ(reports.size(), 1u) << "each kind is told once";
        EXPECT_NE(reports[0].find(c.error), std::string::npos) << reports[0];
        EXPECT_NE(reports[0].find(c.request_name), std::string::npos) << reports[0];
        EXPECT_FALSE(platform::take_termination_request()) << platform::take_termination_reasons();
        EXPECT_FALSE(platform::win32::window_gone(sdl));
        EXPECT_EQ(platform::win32::while_displayed(sdl), sdl);
    }
    DestroyWindow(hwnd);
}

TEST(DisplayErrors, ThoseThatSayNothingOfTheWindowsEndAreToldOnceAndEndNothing)
{
    EXPECT_FINISHES_IN_CHILD_ON_XVFB(tell_the_errors_that_end_nothing());
}

// Another program destroys the window: the errors that say so, however many, are one termination
// request naming the error and the request, nothing more is handed to SDL for the window, and its
// destruction waits for nothing.
void end_on_the_windows_end()
{
    test_support::XvfbServer server;
    unsigned long id = 0;
    const HWND hwnd = hidden_window_on(server, id);
    ASSERT_NE(hwnd, nullptr);
    SDL_Window* const sdl = platform::sdl_window_of(hwnd);
    ASSERT_EQ(test_support::destroy_windows_of(server.display(), getpid()), 1);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(test_support::map_window(server.display(), id));
    // Before the request is taken: the program ending hands SDL no window either.
    EXPECT_TRUE(platform::win32::window_gone(sdl));
    EXPECT_EQ(platform::win32::while_displayed(sdl), nullptr);
    EXPECT_TRUE(platform::take_termination_request());
    const std::string reasons = platform::take_termination_reasons();
    for (const char* part : {"window of the program went away", "BadWindow", "X_MapWindow"})
        EXPECT_NE(reasons.find(part), std::string::npos) << reasons;
    EXPECT_EQ(reasons.find(", "), std::string::npos) << "one reason: " << reasons;
    EXPECT_FALSE(platform::take_termination_request()) << "one request";
    EXPECT_EQ(platform::win32::take_display_error_reports(), std::vector<std::string>{});
    EXPECT_TRUE(DestroyWindow(hwnd));
}

TEST(DisplayErrors, TheWindowsEndIsOneTerminationRequestNamingTheError)
{
    EXPECT_FINISHES_IN_CHILD_ON_XVFB(end_on_the_windows_end());
}

}  // namespace
