#include "platform/win32/windows/window_icon.h"

#include "platform/win32/windows/display_connection.h"
#include "platform/win32/windows/window_handle.h"

#include <SDL.h>

namespace platform {

bool set_window_icon(HWND hwnd, const std::uint32_t* pixels, int width, int height)
{
    // Xlib sends an icon in pieces, and with the display gone it waits for ever for room to put them.
    SDL_Window* window = win32::while_displayed(sdl_window_of(hwnd));
    if (!window || !pixels || width <= 0 || height <= 0)
        return false;
    // SDL copies the pixels: the surface only lends them.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return false;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
    return true;
}

}  // namespace platform
