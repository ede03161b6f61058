/*
 * Shows a modal message box driven by MessageBoxA-style type flags and button ids. A handler set
 * through set_message_box_handler answers in place of any box. Otherwise the type becomes a button
 * list and a default button. Without a display, the text goes to stderr and that default comes
 * back at once. With a display, the list becomes an SDL message box, and a failure to show it
 * falls back to stderr and the default as well.
 */
#include "platform/message_box.h"

#include "platform/win32/process/termination.h"
#include "platform/win32/windows/display_errors.h"
#include "platform/win32/windows/window_handle.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace platform {

namespace {

// Guards g_handler, which message_box reads and set_message_box_handler replaces.
std::mutex g_handler_mutex;
std::function<int(const std::string&, const std::string&, unsigned)> g_handler;

struct Button {
    int id;
    const char* label;
};

// The low four bits pick the button set; MB_OK and any value above MB_RETRYCANCEL give a lone OK.
std::vector<Button> buttons_of(unsigned type)
{
    switch (type & 0xF) {
    case MB_OKCANCEL:
        return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}};
    case MB_YESNOCANCEL:
        return {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
        return {{IDYES, "Yes"}, {IDNO, "No"}};
    case MB_RETRYCANCEL:
        return {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}};
    default:
        return {{IDOK, "OK"}};
    }
}

int default_button(const std::vector<Button>& buttons, unsigned type)
{
    // Bits 8..11 index the list: MB_YESNO | MB_DEFBUTTON2 gives index 1 and IDNO, while
    // MB_DEFBUTTON3 on a two-button set is out of range and falls back to the first button.
    std::size_t index = (type >> 8) & 0xF;
    return buttons[index < buttons.size() ? index : 0].id;
}

}  // namespace

bool has_display()
{
    if (display_lost())
        return false;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
        return false;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

int message_box(HWND parent, const std::string& text, const std::string& caption, unsigned type)
{
    {
        std::lock_guard<std::mutex> lock(g_handler_mutex);
        if (g_handler) {
            auto handler = g_handler;
            return handler(text, caption, type);
        }
    }
    std::vector<Button> buttons = buttons_of(type);
    int fallback = default_button(buttons, type);
    if (!has_display()) {
        std::fprintf(stderr, "[message box] %s\n%s\n", caption.c_str(), text.c_str());
        return fallback;
    }

    std::vector<SDL_MessageBoxButtonData> data;
    for (const Button& b : buttons) {
        SDL_MessageBoxButtonData d{};
        d.buttonid = b.id;
        d.text = b.label;
        if (b.id == fallback)
            d.flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        // Escape presses Cancel when there is one, or the only button of a one-button box.
        if (b.id == IDCANCEL || (buttons.size() == 1))
            d.flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        data.push_back(d);
    }
    SDL_MessageBoxData box{};
    // Bits 4..7 choose the icon; MB_ICONQUESTION, MB_ICONINFORMATION and no icon all show as
    // information.
    unsigned icon = type & 0xF0;
    box.flags = icon == MB_ICONERROR     ? SDL_MESSAGEBOX_ERROR
                : icon == MB_ICONWARNING ? SDL_MESSAGEBOX_WARNING
                                         : SDL_MESSAGEBOX_INFORMATION;
    box.window = parent ? sdl_window_of(parent) : nullptr;
    box.title = caption.c_str();
    box.message = text.c_str();
    box.numbuttons = static_cast<int>(data.size());
    box.buttons = data.data();
    int pressed = 0;
    // A box shown before any window opens a connection of its own, whose errors end nothing either.
    win32::catch_display_errors();
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
        std::fprintf(stderr, "[message box] %s\n%s\n", caption.c_str(), text.c_str());
        return fallback;
    }
    // SDL reports -1 when the box is closed without a button; that counts as OK for a lone button
    // and as Cancel otherwise.
    return pressed < 0 ? (buttons.size() == 1 ? IDOK : IDCANCEL) : pressed;
}

void set_message_box_handler(std::function<int(const std::string&, const std::string&, unsigned)> handler)
{
    std::lock_guard<std::mutex> lock(g_handler_mutex);
    g_handler = std::move(handler);
}

}  // namespace platform
