#pragma once
// Draws a widget alone onto a fresh image of its size and reads one pixel back, or finds where one
// colour lies.
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/graphics/rect.h"
#include "kit/widgets/widget.h"

#include <algorithm>
#include <cstdint>
#include <ostream>

namespace Kit {

inline void PrintTo(const Rect& r, std::ostream* out)
{
    *out << "(" << r.mX << ", " << r.mY << ") " << r.mWidth << " x " << r.mHeight;
}

}  // namespace Kit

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

// The smallest rectangle holding every pixel of the colour (0xRRGGBB) the widget draws; empty
// (0, 0, 0, 0) when it draws none.
inline Kit::Rect drawn_box(Kit::Widget& widget, std::uint32_t rgb)
{
    Kit::MemoryImage target(nullptr);
    target.Create(widget.mWidth, widget.mHeight);
    target.Clear();
    {
        Kit::Graphics g(&target);
        widget.Draw(&g);
    }
    int left = widget.mWidth, top = widget.mHeight, right = 0, bottom = 0;
    for (int y = 0; y < widget.mHeight; ++y)
        for (int x = 0; x < widget.mWidth; ++x)
            if ((target.GetBits()[y * widget.mWidth + x] & 0xFFFFFF) == rgb) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x + 1);
                bottom = std::max(bottom, y + 1);
            }
    return right > left ? Kit::Rect(left, top, right - left, bottom - top) : Kit::Rect();
}

}  // namespace widget_test
