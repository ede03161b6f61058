/*
 * Builds 2D affine transforms: each of Translate, Rotate and Scale forms its own matrix and
 * multiplies it on the left of this one, and TransformPoint applies the result to a point.
 */
#include "kit/graphics/matrix3.h"

#include <cmath>

namespace Kit {

void Matrix3::LoadIdentity()
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r][c] = r == c ? 1.0f : 0.0f;
}

Matrix3 Matrix3::operator*(const Matrix3& other) const
{
    Matrix3 out;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 3; ++k)
                sum += m[i][k] * other.m[k][j];
            out.m[i][j] = sum;
        }
    return out;
}

void Matrix3::Translate(float tx, float ty)
{
    // Translate followed by Scale(2, 2) maps (1, 0) to (2(1 + tx), 2 ty), because the scale is
    // applied after the move.
    Matrix3 t;
    t.m[0][2] = tx;
    t.m[1][2] = ty;
    *this = t * *this;
}

void Matrix3::Rotate(float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    Matrix3 r;
    r.m[0][0] = c;
    r.m[0][1] = s;
    // At angle pi/2, c is 0 and s is 1, so (1, 0) maps to (m00, m10) = (0, -1).
    r.m[1][0] = -s;
    r.m[1][1] = c;
    *this = r * *this;
}

void Matrix3::Scale(float sx, float sy)
{
    Matrix3 s;
    s.m[0][0] = sx;
    s.m[1][1] = sy;
    *this = s * *this;
}

FPoint Matrix3::TransformPoint(float x, float y) const
{
    return FPoint{m[0][0] * x + m[0][1] * y + m[0][2], m[1][0] * x + m[1][1] * y + m[1][2]};
}

Vector3 Matrix3::TransformVector(float x, float y, float z) const
{
    return Vector3{m[0][0] * x + m[0][1] * y + m[0][2] * z, m[1][0] * x + m[1][1] * y + m[1][2] * z,
                   m[2][0] * x + m[2][1] * y + m[2][2] * z};
}

}  // namespace Kit
