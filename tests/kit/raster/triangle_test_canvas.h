/*
 * Tests pass bits() and pitch() of the first drawable pixel to the rasterizer and draw.
 * GuardsIntact then scans the whole buffer and fails on any ring pixel that no longer equals the
 * guard value. Vtx fills a ClipVertex from position, texture coordinates and colour.
 */
#pragma once
// A destination for triangle tests: pixels of one format inside a ring of guard pixels, so a
// write outside the drawable area shows.
#include "kit/raster/triangle_rasterizer.h"

#include <cstdint>
#include <vector>

namespace Kit::test {

template <class Pixel>
struct Canvas {
    static constexpr int kGuard = 4;

    Canvas(int width, int height, Pixel fill, Pixel guard = Pixel(0x5A5A5A5A))
        : width(width),
          height(height),
          stride(width + 2 * kGuard),
          guard(guard),
          pixels(size_t(stride) * (height + 2 * kGuard), guard)
    {
        // The whole buffer starts as guard, and this loop overwrites only the width x height
        // interior with fill.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                at(x, y) = fill;
    }

    Pixel& at(int x, int y) { return pixels[size_t(y + kGuard) * stride + x + kGuard]; }
    uint8_t* bits() { return reinterpret_cast<uint8_t*>(&at(0, 0)); }
    // In bytes and counting both guard columns: at 10 pixels wide the stride is 18, so a row step
    // from bits() lands on the next row's first drawable pixel.
    int pitch() const { return stride * int(sizeof(Pixel)); }

    bool GuardsIntact() const
    {
        for (int y = -kGuard; y < height + kGuard; ++y)
            for (int x = -kGuard; x < width + kGuard; ++x)
                if ((x < 0 || y < 0 || x >= width || y >= height) &&
                    pixels[size_t(y + kGuard) * stride + x + kGuard] != guard)
                    return false;
        return true;
    }

    int width, height, stride;
    Pixel guard;
    std::vector<Pixel> pixels;
};

inline ClipVertex Vtx(float x, float y, float u = 0, float v = 0, uint32_t colour = 0)
{
    ClipVertex c;
    c.x = x, c.y = y, c.u = u, c.v = v, c.colour = colour;
    return c;
}

}  // namespace Kit::test
