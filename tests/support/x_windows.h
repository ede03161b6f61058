#pragma once
// What a window manager does to a program's windows, done from outside the program on an X
// display (a private Xvfb), for the tests that start the program in a real window.
#include <string>

namespace test_support {

// Unmaps every mapped top-level window of the display titled `title`, as a window manager hides a
// minimised window. The number of windows unmapped; -1 when the display cannot be opened.
int unmap_windows_titled(const std::string& display, const std::string& title);

}  // namespace test_support
