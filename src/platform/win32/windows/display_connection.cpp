#include "platform/win32/windows/display_connection.h"

#include "platform/win32/process/termination.h"
#include "platform/win32/windows/display_errors.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <initializer_list>
#include <mutex>

namespace platform::win32 {

namespace {

// Called for any X display whose connection fails, in place of Xlib's report and exit.
int on_x_connection_lost(Display*)
{
    platform::note_display_lost();
    return 0;
}

// Called after the handler above for a display watched here: returning lets the program go on.
void keep_running(Display*, void*) {}

bool window_info(SDL_Window* window, SDL_SysWMinfo& info)
{
    SDL_VERSION(&info.version);
    return window && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE;
}

}  // namespace

}  // namespace platform::win32

// Xlib's XGetGeometry, as every library of the process calls it. Xlib leaves the answer's fields
// as they were when the request fails (a connection lost, a window another program destroyed), and
// Mesa's software driver takes the size of the window it draws into from them without looking at
// the status: from whatever its stack held, it allocated and cleared buffers of a gigabyte or more.
// A check before each frame cannot close the gap, the server may end just after it. So the fields
// are zero before the real call, and a failed one answers an empty window, which costs nothing.
extern "C" Status XGetGeometry(Display* display, Drawable drawable, Window* root, int* x, int* y, unsigned int* width,
                               unsigned int* height, unsigned int* border, unsigned int* depth)
{
    using Real = Status (*)(Display*, Drawable, Window*, int*, int*, unsigned int*, unsigned int*, unsigned int*,
                            unsigned int*);
    static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "XGetGeometry"));
    for (int* field : {x, y})
        if (field)
            *field = 0;
    for (unsigned int* field : {width, height, border, depth})
        if (field)
            *field = 0;
    if (root)
        *root = 0;
    return real ? real(display, drawable, root, x, y, width, height, border, depth) : 0;
}

namespace platform::win32 {

void watch_display_connection(SDL_Window* window)
{
    SDL_SysWMinfo info;
    if (!window_info(window, info) || info.subsystem != SDL_SYSWM_X11)
        return;
    static std::once_flag handler_set;
    std::call_once(handler_set, [] { XSetIOErrorHandler(&on_x_connection_lost); });
    XSetIOErrorExitHandler(info.info.x11.display, &keep_running, nullptr);
    note_program_window(window);
}

bool display_connected(SDL_Window* window)
{
    if (platform::display_lost())
        return false;
    SDL_SysWMinfo info;
    // A request written to a server that has gone fails at once, where a read can leave the end
    // of the connection unseen behind events held back; neither waits for an answer. A closed
    // connection calls the I/O error handler above.
    if (window_info(window, info) && info.subsystem == SDL_SYSWM_X11) {
        XNoOp(info.info.x11.display);
        XFlush(info.info.x11.display);
    }
    return !platform::display_lost();
}

SDL_Window* while_displayed(SDL_Window* window)
{
    if (window_gone(window) || !display_connected(window))
        return nullptr;
    SDL_SysWMinfo info;
    if (!window_info(window, info) || info.subsystem != SDL_SYSWM_X11)
        return window;
    if (platform::ending_on_request())
        return nullptr;
    // Asked of the server, which answers at once: a window another program has destroyed is known
    // as gone (display_errors.h) before SDL or the driver meets it. Mesa's software driver takes
    // the size of a window the server no longer knows from an answer that never came (gigabytes
    // allocated), and SDL waits for ever for a destroyed window to be mapped.
    Window root = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    XGetGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &width, &height, &border, &depth);
    return window_gone(window) || platform::display_lost() ? nullptr : window;
}

bool display_connection_failed(SDL_Window* window)
{
    SDL_SysWMinfo info;
    if (!window_info(window, info) || info.subsystem != SDL_SYSWM_WAYLAND || !info.info.wl.display)
        return false;
    // SDL loads the Wayland client library itself; it is asked only when loaded.
    void* library = ::dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
        return false;
    using GetError = int (*)(struct wl_display*);
    const auto get_error = reinterpret_cast<GetError>(::dlsym(library, "wl_display_get_error"));
    const bool failed = get_error && get_error(info.info.wl.display) != 0;
    ::dlclose(library);
    return failed;
}

}  // namespace platform::win32
