/*
 * Implements the rotation builder of Matrix3 and the members of Matrix4 in the row-vector
 * convention. Each in-place operation multiplies this matrix on the right by a translation, scale
 * or 3 x 3 block, and Matrix4::set_rotation places a Matrix3 rotation in an identity.
 */
#include "velto/math/matrix4.h"

#include <cmath>

namespace velto::math {

void Matrix3::set_rotation(const Vector3<float>& axis, float angle)
{
    // The axis is used as given, with no normalising; only an exactly zero axis is caught.
    if (axis.x == 0.0f && axis.y == 0.0f && axis.z == 0.0f) {
        set_identity();
        return;
    }
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    const float x = axis.x, y = axis.y, z = axis.z;
    // The transpose of the column-vector rotation, because points multiply from the left.
    m[0][0] = t * x * x + c;
    m[0][1] = t * x * y + s * z;
    m[0][2] = t * x * z - s * y;
    m[1][0] = t * x * y - s * z;
    m[1][1] = t * y * y + c;
    m[1][2] = t * y * z + s * x;
    m[2][0] = t * x * z + s * y;
    m[2][1] = t * y * z - s * x;
    m[2][2] = t * z * z + c;
}

bool Matrix4::is_identity() const
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m[r][c] != (r == c ? 1.0f : 0.0f))
                return false;
    return true;
}

void Matrix4::multiply(const Matrix4& a, const Matrix4& b)
{
    // A temporary holds the product, so a or b may be this matrix.
    Matrix4 product;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            product.m[r][c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c] +
                              a.m[r][3] * b.m[3][c];
    assign(product);
}

void Matrix4::translate(const Vector3<float>& v)
{
    for (auto& row : m) {
        // Starting from the identity, only row 3 has a fourth element of 1, so it alone becomes
        // (v.x, v.y, v.z, 1).
        row[0] += v.x * row[3];
        row[1] += v.y * row[3];
        row[2] += v.z * row[3];
    }
}

void Matrix4::scale(float s0, float s1, float s2, float s3)
{
    for (auto& row : m) {
        row[0] *= s0;
        row[1] *= s1;
        row[2] *= s2;
        row[3] *= s3;
    }
}

void Matrix4::multiply3x3(const Matrix3& r)
{
    for (auto& row : m) {
        // The old x, y and z are saved before the row is overwritten; the fourth column is left as
        // it is.
        const float x = row[0], y = row[1], z = row[2];
        for (int c = 0; c < 3; ++c)
            row[c] = x * r.m[0][c] + y * r.m[1][c] + z * r.m[2][c];
    }
}

void Matrix4::set_rotation(const Vector3<float>& axis, float angle)
{
    Matrix3 r;
    r.set_rotation(axis, angle);
    // The identity supplies row 3 and column 3, so the result has no translation.
    set_identity();
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 3; ++c)
            m[row][c] = r.m[row][c];
}

}  // namespace velto::math
