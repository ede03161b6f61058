#pragma once
// A size of two extents: the width and height of controls and of the rectangles that lay them out.
namespace velto::math {

template <class T>
struct Dimensions2 {
    T width{};
    T height{};

    constexpr Dimensions2() = default;
    constexpr Dimensions2(T width_, T height_) : width(width_), height(height_) {}

    constexpr bool operator==(const Dimensions2&) const = default;
};

}  // namespace velto::math
