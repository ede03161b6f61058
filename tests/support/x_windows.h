#pragma once
// What a window manager, or any other program, does to a program's windows, done from outside the
// program on an X display (a private Xvfb), for the tests that start the program in a real window.
// Each call opens a connection of its own and waits for the server's answers before it returns.
#include <sys/types.h>

#include <string>
#include <vector>

namespace test_support {

// Unmaps every mapped top-level window of the display titled `title`, as a window manager hides a
// minimised window. The number of windows unmapped; -1 when the display cannot be opened.
int unmap_windows_titled(const std::string& display, const std::string& title);

// The number of top-level windows of the display titled `title` that are mapped and viewable; -1
// when the display cannot be opened.
int viewable_windows_titled(const std::string& display, const std::string& title);

// The windows of the display whose _NET_WM_PID property names the process (SDL sets it on each
// window it makes), found by walking the tree from the root.
std::vector<unsigned long> windows_of(const std::string& display, pid_t pid);

// Destroys the windows windows_of() finds, as another program may. The number destroyed; -1 when
// the display cannot be opened.
int destroy_windows_of(const std::string& display, pid_t pid);

// One request about the window: giving it the input focus, mapping it. The error the server may
// answer with goes to the X error handler of the calling process, as Xlib serves every connection
// of a process with one handler. False when the display cannot be opened.
bool focus_window(const std::string& display, unsigned long window);
bool map_window(const std::string& display, unsigned long window);

}  // namespace test_support
