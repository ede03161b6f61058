#pragma once
// A point of two coordinates: positions of controls and of the pointer, offsets between them.
namespace velto::math {

template <class T>
struct Point2 {
    T x{};
    T y{};

    constexpr Point2() = default;
    constexpr Point2(T x_, T y_) : x(x_), y(y_) {}

    constexpr Point2 operator+(const Point2& o) const { return {x + o.x, y + o.y}; }
    constexpr Point2 operator-(const Point2& o) const { return {x - o.x, y - o.y}; }
    constexpr Point2& operator+=(const Point2& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr bool operator==(const Point2&) const = default;
};

}  // namespace velto::math
