#include "support/x_windows.h"

#include <X11/Xlib.h>

namespace test_support {

int unmap_windows_titled(const std::string& display, const std::string& title)
{
    Display* x = XOpenDisplay(display.c_str());
    if (!x)
        return -1;
    int unmapped = 0;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            char* name = nullptr;
            if (!XGetWindowAttributes(x, children[i], &attributes) || attributes.map_state != IsViewable ||
                !XFetchName(x, children[i], &name) || !name)
                continue;
            if (title == name) {
                XUnmapWindow(x, children[i]);
                ++unmapped;
            }
            XFree(name);
        }
        if (children)
            XFree(children);
    }
    XSync(x, False);
    XCloseDisplay(x);
    return unmapped;
}

}  // namespace test_support
