#pragma once
// Draws a widget alone onto a fresh image of its size and reads one pixel back.
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/widgets/widget.h"

#include <cstdint>

namespace widget_test {

// The colour at (x, y) of the widget, as 0xRRGGBB.
inline std::uint32_t drawn_at(Kit::Widget& widget, int x, int y)
{
    Kit::MemoryImage target(nullptr);
    target.Create(widget.mWidth, widget.mHeight);
    target.Clear();
    {
        Kit::Graphics g(&target);
        widget.Draw(&g);
    }
    return target.GetBits()[y * widget.mWidth + x] & 0xFFFFFF;
}

}  // namespace widget_test
