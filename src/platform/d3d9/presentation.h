#pragma once
// Where a presented picture shows in its window: as large as the window allows with its aspect
// kept, centred, with black bars at the sides or above and below. The device presents the back
// buffer there, and the window's mouse mapping follows the same rectangle.
#include "platform/win32/windows_types.h"

namespace platform::d3d9 {

// The rectangle, in window pixels, for a picture of the source size. An empty source or window
// gives the whole window.
RECT fit_presentation(LONG source_width, LONG source_height, LONG window_width, LONG window_height);

}  // namespace platform::d3d9
