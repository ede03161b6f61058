// The size of a window asked as the GL driver asks it, through the XGetGeometry the process
// resolves: once the window is destroyed or the connection lost, the answer is an empty window,
// whatever the caller's fields held (the driver sizes its buffers from them without looking at the
// status). Run in a process of its own on a private Xvfb; skipped, with the reason, where Xvfb cannot
// be started.
#include "platform/win32/windows/display_connection.h"

#include "platform/win32/windows/hidden_x_window.h"
#include "platform/win32/windows/window_handle.h"
#include "support/x_child.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

namespace {

// What the fields hold before the question: the leftovers of a caller's stack.
struct Geometry {
    Window root = 0x5eed;
    int x = -7;
    int y = -7;
    unsigned int width = 0xdeadbeef;
    unsigned int height = 0xdeadbeef;
    unsigned int border = 0xdeadbeef;
    unsigned int depth = 0xdeadbeef;
};

void ask_the_size_of_what_is_gone()
{
    test_support::XvfbServer server;
    unsigned long id = 0;
    const HWND hwnd = windows_test::hidden_window_on(server, id);
    ASSERT_NE(hwnd, nullptr);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_EQ(SDL_GetWindowWMInfo(platform::sdl_window_of(hwnd), &info), SDL_TRUE);
    Display* const display = info.info.x11.display;
    using GetGeometry = Status (*)(Display*, Drawable, Window*, int*, int*, unsigned int*, unsigned int*, unsigned int*,
                                   unsigned int*);
    const auto get_geometry = reinterpret_cast<GetGeometry>(::dlsym(RTLD_DEFAULT, "XGetGeometry"));
    ASSERT_NE(get_geometry, nullptr);
    const auto ask = [&](Geometry& g) {
        return get_geometry(display, id, &g.root, &g.x, &g.y, &g.width, &g.height, &g.border, &g.depth);
    };

    Geometry shown;
    ASSERT_NE(ask(shown), 0);
    EXPECT_GT(shown.width, 0u);
    EXPECT_LT(shown.width, 4096u);
    EXPECT_GT(shown.height, 0u);
    EXPECT_LT(shown.height, 4096u);

    const struct {
        const char* what;
        std::function<void()> make_it_go;
    } cases[] = {
        {"the window destroyed by another program",
         [&] { ASSERT_EQ(test_support::destroy_windows_of(server.display(), getpid()), 1); }},
        {"the connection lost", [&] { server.stop(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make_it_go();
        Geometry gone;
        EXPECT_EQ(ask(gone), 0);
        EXPECT_EQ(gone.width, 0u);
        EXPECT_EQ(gone.height, 0u);
        EXPECT_EQ(gone.depth, 0u);
    }
}

TEST(DisplayConnection, TheSizeOfAWindowGoneOrOfALostConnectionIsNothing)
{
    EXPECT_FINISHES_IN_CHILD_ON_XVFB(ask_the_size_of_what_is_gone());
}

}  // namespace
