/*
 * Scales a source size to fit a window with its aspect ratio kept, and centres the result.
 */
#include "platform/d3d9/presentation.h"

#include <algorithm>

namespace platform::d3d9 {

RECT fit_presentation(LONG source_width, LONG source_height, LONG window_width, LONG window_height)
{
    // Any non-positive size gives the whole window, with negative window sides clamped to 0.
    if (source_width <= 0 || source_height <= 0 || window_width <= 0 || window_height <= 0)
        return RECT{0, 0, std::max<LONG>(window_width, 0), std::max<LONG>(window_height, 0)};
    // For 640x480 in a 1920x1080 window the scale is min(3, 2.25) = 2.25, giving 1440x1080 at left
    // 240, top 0.
    const double scale = std::min(double(window_width) / double(source_width),
                                  double(window_height) / double(source_height));
    // The side that decides the scale fills the window exactly, untouched by rounding.
    const LONG width = std::min(window_width, static_cast<LONG>(source_width * scale + 0.5));
    const LONG height = std::min(window_height, static_cast<LONG>(source_height * scale + 0.5));
    const LONG left = (window_width - width) / 2, top = (window_height - height) / 2;
    return RECT{left, top, left + width, top + height};
}

}  // namespace platform::d3d9
