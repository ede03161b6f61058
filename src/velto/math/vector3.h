/*
 * Plain value type with component-wise sums, scalar scaling, dot and cross products and length;
 * Matrix4 and the helpers take it as points, translations and axes.
 */
#pragma once
// Three-component vector of the scene code: positions, scales, rotation vectors.
#include <cmath>

namespace velto::math {

template <class T>
struct Vector3 {
    T x{};
    T y{};
    T z{};

    constexpr Vector3() = default;
    constexpr Vector3(T x_, T y_, T z_) : x(x_), y(y_), z(z_) {}

    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator*(T k) const { return {x * k, y * k, z * k}; }
    constexpr bool operator==(const Vector3&) const = default;

    constexpr T dot(const Vector3& o) const { return x * o.x + y * o.y + z * o.z; }
    constexpr Vector3 cross(const Vector3& o) const
    {
        // Right-handed: (1, 0, 0) cross (0, 1, 0) gives (0, 0, 1).
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    // For an integer T, the double square root is truncated on return.
    T length() const { return std::sqrt(dot(*this)); }
};

}  // namespace velto::math
