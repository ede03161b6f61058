#pragma once
// Four-component vector: homogeneous points and the rows of matrices.
#include "velto/math/matrix4.h"
#include "velto/math/vector3.h"

namespace velto::math {

template <class T>
struct Vector4 {
    T x{};
    T y{};
    T z{};
    T w{};

    constexpr Vector4() = default;
    constexpr Vector4(T x_, T y_, T z_, T w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const Vector4&) const = default;

    // this = this x M (all four components, no division).
    void transform(const Matrix4& mat)
    {
        const auto& m = mat.m;
        *this = {x * m[0][0] + y * m[1][0] + z * m[2][0] + w * m[3][0],
                 x * m[0][1] + y * m[1][1] + z * m[2][1] + w * m[3][1],
                 x * m[0][2] + y * m[1][2] + z * m[2][2] + w * m[3][2],
                 x * m[0][3] + y * m[1][3] + z * m[2][3] + w * m[3][3]};
    }
};

template <class T>
constexpr Vector4<T> to_homogeneous(const Vector3<T>& v)
{
    return {v.x, v.y, v.z, T(1)};
}

}  // namespace velto::math
