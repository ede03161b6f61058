/*
 * Integer rectangle with exclusive right and bottom edges; zero or negative width or height counts
 * as empty.
 */
#pragma once
#include <cstdint>

namespace velto::g {

// Rectangle with exclusive right and bottom.
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
    bool empty() const { return width() < 1 || height() < 1; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace velto::g
