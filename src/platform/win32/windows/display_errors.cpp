#include "platform/win32/windows/display_errors.h"

#include "platform/win32/process/termination.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <tuple>
#include <utility>

namespace platform::win32 {

namespace {

// GLX's errors about drawables, by their offset from the extension's first error (the numbers of
// its protocol, whose header is the server's).
constexpr int kGlxBadDrawable = 2;
constexpr int kGlxBadCurrentWindow = 5;
constexpr int kGlxBadCurrentDrawable = 11;
constexpr int kGlxBadWindow = 12;

// Kinds of error told in the log before the rest go untold: more than a program meets, and a
// bound whatever a server sends.
constexpr std::size_t kToldKinds = 16;

struct ProgramWindow {
    SDL_Window* sdl;
    Display* display;
    XID id;
    bool gone;
};

struct Extension {
    std::string name;
    int major_opcode;
    int first_error;
};

struct Record {
    std::mutex lock;
    std::vector<ProgramWindow> windows;
    // The extensions of the server the windows are on, to name requests and tell GLX's errors.
    Display* described = nullptr;
    std::vector<Extension> extensions;
    std::vector<std::tuple<int, int, int>> told;  // error, request and minor codes
    bool more_untold = false;
    std::vector<std::string> reports;
};

Record& record()
{
    static Record r;
    return r;
}

// Whether any window has gone, so that asking of a window costs nothing until then.
std::atomic<bool> g_any_gone{false};
std::atomic<bool> g_end_requested{false};

const Extension* extension_named(const Record& r, const char* name)
{
    for (const Extension& x : r.extensions)
        if (x.name == name)
            return &x;
    return nullptr;
}

// GLX's errors about the drawable the calling thread draws into, which they do not name.
bool about_current_drawable(const Record& r, int code)
{
    const Extension* glx = extension_named(r, "GLX");
    return glx && glx->first_error > 0 &&
           (code == glx->first_error + kGlxBadCurrentWindow || code == glx->first_error + kGlxBadCurrentDrawable);
}

// The kinds that say the window or drawable named is unknown to the server.
bool says_gone(const Record& r, int code)
{
    if (code == BadWindow || code == BadDrawable || about_current_drawable(r, code))
        return true;
    const Extension* glx = extension_named(r, "GLX");
    return glx && glx->first_error > 0 &&
           (code == glx->first_error + kGlxBadDrawable || code == glx->first_error + kGlxBadWindow);
}

ProgramWindow* window_named(Record& r, const XErrorEvent& error)
{
    for (ProgramWindow& w : r.windows)
        if (w.id == error.resourceid)
            return &w;
    if (!about_current_drawable(r, error.error_code))
        return nullptr;
    // SDL keeps the thread's current window itself; asking it makes no request.
    SDL_Window* const current = SDL_GL_GetCurrentWindow();
    for (ProgramWindow& w : r.windows)
        if (current && w.sdl == current)
            return &w;
    return nullptr;
}

// The request as Xlib's error database names it ("X_MapWindow", "X_ShmPutImage of MIT-SHM"), by
// number where it has no name.
std::string request_name(const Record& r, Display* display, const XErrorEvent& error)
{
    char name[96] = "";
    const std::string major = std::to_string(error.request_code);
    if (error.request_code < 128) {
        XGetErrorDatabaseText(display, "XRequest", major.c_str(), "", name, sizeof name);
        return name[0] ? std::string(name) : "number " + major;
    }
    for (const Extension& x : r.extensions)
        if (x.major_opcode == error.request_code) {
            const std::string minor = std::to_string(error.minor_code);
            XGetErrorDatabaseText(display, "XRequest", (x.name + "." + minor).c_str(), "", name, sizeof name);
            return name[0] ? std::string(name) + " of " + x.name : x.name + " number " + minor;
        }
    return "number " + major + "." + std::to_string(error.minor_code);
}

std::string describe(const Record& r, Display* display, const XErrorEvent& error)
{
    char text[160] = "";
    XGetErrorText(display, error.error_code, text, sizeof text);
    char resource[40];
    std::snprintf(resource, sizeof resource, " (resource 0x%lx)", static_cast<unsigned long>(error.resourceid));
    return "X error " + std::string(text) + " in request " + request_name(r, display, error) + resource;
}

void note_for_the_log(Record& r, Display* display, const XErrorEvent& error)
{
    const auto kind = std::make_tuple(int(error.error_code), int(error.request_code), int(error.minor_code));
    if (std::find(r.told.begin(), r.told.end(), kind) != r.told.end())
        return;
    if (r.told.size() >= kToldKinds) {
        if (!std::exchange(r.more_untold, true))
            r.reports.push_back("More kinds of X error came; they are not logged");
        return;
    }
    r.told.push_back(kind);
    r.reports.push_back(describe(r, display, error) + "; the program goes on");
}

// Xlib calls it, in place of its own report and exit, for every error of every connection. It
// makes no request (only the error database is read): Xlib forbids them here.
int on_x_error(Display* display, XErrorEvent* error)
{
    // A connection that has failed takes the drivers' requests no more and they report what
    // they can: the loss already ends the program.
    if (platform::display_lost())
        return 0;
    std::string why;
    {
        Record& r = record();
        std::lock_guard<std::mutex> guard(r.lock);
        ProgramWindow* const window = says_gone(r, error->error_code) ? window_named(r, *error) : nullptr;
        if (!window) {
            note_for_the_log(r, display, *error);
            return 0;
        }
        // The drawing and the event handling of the frame under way meet the lost window again.
        if (std::exchange(window->gone, true))
            return 0;
        g_any_gone = true;
        if (g_end_requested.exchange(true))
            return 0;
        why = "a window of the program went away (" + describe(r, display, *error) + ")";
    }
    platform::request_termination(why);
    return 0;
}

std::vector<Extension> list_extensions(Display* display)
{
    std::vector<Extension> extensions;
    int count = 0;
    char** names = XListExtensions(display, &count);
    for (int i = 0; i < count; ++i) {
        int major = 0, first_event = 0, first_error = 0;
        if (XQueryExtension(display, names[i], &major, &first_event, &first_error))
            extensions.push_back(Extension{names[i], major, first_error});
    }
    if (names)
        XFreeExtensionList(names);
    return extensions;
}

}  // namespace

void catch_display_errors()
{
    static std::once_flag handler_set;
    std::call_once(handler_set, [] { XSetErrorHandler(&on_x_error); });
}

void note_program_window(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return;
    Display* const display = info.info.x11.display;
    Record& r = record();
    bool described = false;
    {
        std::lock_guard<std::mutex> guard(r.lock);
        described = r.described == display;
    }
    // Asked with the lock free: the answers can bring errors of earlier requests to the handler.
    std::vector<Extension> extensions = described ? std::vector<Extension>() : list_extensions(display);
    std::lock_guard<std::mutex> guard(r.lock);
    if (!described) {
        // A connection of its own for a video started again: the windows of the last one went with it.
        std::erase_if(r.windows, [&](const ProgramWindow& w) { return w.display != display; });
        r.described = display;
        r.extensions = std::move(extensions);
    }
    std::erase_if(r.windows, [&](const ProgramWindow& w) { return w.sdl == window; });
    r.windows.push_back(ProgramWindow{window, display, info.info.x11.window, false});
}

void forget_program_window(SDL_Window* window)
{
    Record& r = record();
    std::lock_guard<std::mutex> guard(r.lock);
    std::erase_if(r.windows, [&](const ProgramWindow& w) { return w.sdl == window; });
}

bool window_gone(SDL_Window* window)
{
    if (!g_any_gone || !window)
        return false;
    Record& r = record();
    std::lock_guard<std::mutex> guard(r.lock);
    for (const ProgramWindow& w : r.windows)
        if (w.sdl == window)
            return w.gone;
    return false;
}

std::vector<std::string> take_display_error_reports()
{
    Record& r = record();
    std::lock_guard<std::mutex> guard(r.lock);
    return std::exchange(r.reports, {});
}

}  // namespace platform::win32
