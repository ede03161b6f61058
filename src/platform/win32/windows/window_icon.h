#pragma once
// The picture of a window's icon (title bar, task list), in place of the icons of a window class.
#include "platform/win32/windows_types.h"

#include <cstdint>

namespace platform {

// Sets the window's icon from width x height 0xAARRGGBB pixels, rows from the top, no padding.
// False for an unknown window or an empty picture.
bool set_window_icon(HWND hwnd, const std::uint32_t* pixels, int width, int height);

}  // namespace platform
