/*
 * Acts on an X display's windows from outside the program that owns them. The counting, listing
 * and destroying calls install ErrorsIgnored, and with_display opens a connection of its own, runs
 * the requests and syncs before closing. Every request has therefore reached the server, and any
 * error it raised has been dropped, before the previous handler is put back. Windows are found in
 * two ways: for_windows_titled looks only at the root's direct children, by name, while walk
 * descends the whole tree matching _NET_WM_PID.
 */
#include "support/x_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <functional>

namespace test_support {

namespace {

// While it lives, errors are dropped rather than ending the process: the windows walked may go at
// any moment under the program that made them.
class ErrorsIgnored {
public:
    // Keeps whatever handler was installed before, so that the destructor puts that one back
    // rather than Xlib's default.
    ErrorsIgnored() : previous_(XSetErrorHandler(&ignore)) {}
    ~ErrorsIgnored() { XSetErrorHandler(previous_); }
    ErrorsIgnored(const ErrorsIgnored&) = delete;
    ErrorsIgnored& operator=(const ErrorsIgnored&) = delete;

private:
    // Drops every error, so the failure shows up only as the failing call's own return value.
    static int ignore(Display*, XErrorEvent*) { return 0; }
    XErrorHandler previous_;
};

// Calls `visit` with the display open, then waits for the server's answers and closes it. False
// when the display cannot be opened.
bool with_display(const std::string& name, const std::function<void(Display*)>& visit)
{
    Display* x = XOpenDisplay(name.c_str());
    if (!x)
        return false;
    visit(x);
    // XSync waits until the server has handled every request sent in `visit`. Errors thus arrive
    // while ErrorsIgnored is still installed, and unmaps or destroys have taken effect before the
    // caller looks again.
    XSync(x, False);
    XCloseDisplay(x);
    return true;
}

// Depth first over `window` and all its descendants. Appends each window whose _NET_WM_PID holds
// exactly one 32-bit CARDINAL equal to `pid`.
void walk(Display* x, Window window, pid_t pid, Atom pid_atom, std::vector<unsigned long>& found)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* value = nullptr;
    // Only one item is asked for (offset 0, length 1). With format 32, Xlib hands each item back
    // as a C long, hence the long cast below.
    if (XGetWindowProperty(x, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &left, &value) ==
            Success &&
        value) {
        if (type == XA_CARDINAL && format == 32 && count == 1 && *reinterpret_cast<long*>(value) == pid)
            found.push_back(window);
        XFree(value);
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int n = 0;
    // A window that is gone by now fails the query, and its subtree is skipped.
    if (!XQueryTree(x, window, &root, &parent, &children, &n))
        return;
    for (unsigned int i = 0; i < n; ++i)
        walk(x, children[i], pid, pid_atom, found);
    if (children)
        XFree(children);
}

std::vector<unsigned long> windows_of(Display* x, pid_t pid)
{
    std::vector<unsigned long> found;
    // With False, XInternAtom creates the atom when the server does not have it yet, so the walk
    // never compares against None.
    walk(x, DefaultRootWindow(x), pid, XInternAtom(x, "_NET_WM_PID", False), found);
    return found;
}

// Calls `visit` for each top-level window titled `title` whose map state it is given.
void for_windows_titled(Display* x, const std::string& title, const std::function<void(Window, int)>& visit)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count))
        return;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        char* name = nullptr;
        // Windows that vanished or have no name are skipped. The null check covers a fetch that
        // succeeds without a name.
        if (!XGetWindowAttributes(x, children[i], &attributes) || !XFetchName(x, children[i], &name) || !name)
            continue;
        if (title == name)
            visit(children[i], attributes.map_state);
        XFree(name);
    }
    if (children)
        XFree(children);
}

}  // namespace

int unmap_windows_titled(const std::string& display, const std::string& title)
{
    ErrorsIgnored ignored;
    int unmapped = 0;
    const bool opened = with_display(display, [&](Display* x) {
        for_windows_titled(x, title, [&](Window window, int map_state) {
            // Only viewable windows are unmapped and counted, so calling again with the same title
            // returns 0.
            if (map_state != IsViewable)
                return;
            XUnmapWindow(x, window);
            ++unmapped;
        });
    });
    // -1 keeps an unopenable display apart from a display with no matching window.
    return opened ? unmapped : -1;
}

int viewable_windows_titled(const std::string& display, const std::string& title)
{
    ErrorsIgnored ignored;
    int viewable = 0;
    const bool opened = with_display(display, [&](Display* x) {
        for_windows_titled(x, title, [&](Window, int map_state) { viewable += map_state == IsViewable; });
    });
    return opened ? viewable : -1;
}

std::vector<unsigned long> windows_of(const std::string& display, pid_t pid)
{
    ErrorsIgnored ignored;
    std::vector<unsigned long> found;
    // An unopenable display gives an empty list, just as a display with no such window does.
    with_display(display, [&](Display* x) { found = windows_of(x, pid); });
    return found;
}

int destroy_windows_of(const std::string& display, pid_t pid)
{
    ErrorsIgnored ignored;
    int destroyed = 0;
    const bool opened = with_display(display, [&](Display* x) {
        // The whole list is taken before any destroy. A child destroyed with its parent still
        // counts, and the error from destroying it again is dropped.
        for (const unsigned long window : windows_of(x, pid)) {
            XDestroyWindow(x, window);
            ++destroyed;
        }
    });
    return opened ? destroyed : -1;
}

bool focus_window(const std::string& display, unsigned long window)
{
    return with_display(display, [&](Display* x) { XSetInputFocus(x, window, RevertToParent, CurrentTime); });
}

bool map_window(const std::string& display, unsigned long window)
{
    return with_display(display, [&](Display* x) { XMapWindow(x, window); });
}

}  // namespace test_support
