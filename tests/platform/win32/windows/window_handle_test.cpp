/*
 * Checks the two-way table between SDL windows and HWNDs: registering a window again returns its
 * first handle, lookups work in both directions, a null window gets no handle, and unregistering
 * one entry leaves the other.
 */
#include "platform/win32/windows/window_handle.h"

#include <gtest/gtest.h>

namespace {

// Distinct fake window addresses: the table never dereferences them.
SDL_Window* fake_window(int n) { return reinterpret_cast<SDL_Window*>(0x1000 + 16 * n); }

TEST(WindowHandle, SameWindowSameHandleAndBackAgain)
{
    HWND a = platform::register_sdl_window(fake_window(1));
    HWND b = platform::register_sdl_window(fake_window(2));
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(platform::register_sdl_window(fake_window(1)), a);
    EXPECT_EQ(platform::sdl_window_of(a), fake_window(1));
    EXPECT_EQ(platform::hwnd_of(fake_window(2)), b);

    platform::unregister_window(a);
    EXPECT_EQ(platform::sdl_window_of(a == b ? nullptr : b), fake_window(2));
    EXPECT_EQ(platform::hwnd_of(fake_window(1)), nullptr);
    EXPECT_EQ(platform::register_sdl_window(nullptr), nullptr);
    EXPECT_EQ(platform::sdl_window_of(nullptr), nullptr);
    // Removes the second entry as well, so neither fake address stays registered after this test.
    platform::unregister_window(b);
}

}  // namespace
