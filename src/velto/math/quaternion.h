#pragma once
// Rotation quaternion (x, y, z, w), w being the scalar part; stored in that order in files.
#include <cmath>

namespace velto::math {

template <class T>
struct Quaternion {
    T x{};
    T y{};
    T z{};
    T w{};

    constexpr Quaternion() = default;
    constexpr Quaternion(T x_, T y_, T z_, T w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quaternion identity() { return {T(0), T(0), T(0), T(1)}; }

    constexpr Quaternion operator+(const Quaternion& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr Quaternion operator*(T k) const { return {x * k, y * k, z * k, w * k}; }
    constexpr Quaternion operator-() const { return {-x, -y, -z, -w}; }
    constexpr bool operator==(const Quaternion&) const = default;

    constexpr T dot(const Quaternion& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }
    T length() const { return std::sqrt(dot(*this)); }
    // Each component divided by the length (a zero quaternion gives non-finite components).
    Quaternion normalized() const
    {
        const T len = length();
        return {x / len, y / len, z / len, w / len};
    }
};

}  // namespace velto::math
