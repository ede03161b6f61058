#pragma once
// 4 x 4 float matrix, stored row after row (m[row][column]). Points are row vectors multiplied on
// the left (p' = p x M), so the translation sits in row 3 and in a product A x B the
// transformation A applies first.
#include "velto/math/matrix3.h"
#include "velto/math/vector3.h"

#include <cstring>

namespace velto::math {

struct Matrix4 {
    float m[4][4];

    void set_identity()
    {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                m[r][c] = r == c ? 1.0f : 0.0f;
    }
    void assign(const Matrix4& other) { std::memcpy(m, other.m, sizeof m); }
    // Exact comparison of all sixteen values.
    bool is_identity() const;

    // this = a x b; either may be this matrix.
    void multiply(const Matrix4& a, const Matrix4& b);
    // this = this x T(v): v times each row's fourth element added to the row's first three.
    void translate(const Vector3<float>& v);
    // this = this x diag(s0, s1, s2, s3): column j of every row times sj.
    void scale(float s0, float s1, float s2, float s3);
    // this = this x R, R embedded in the 4 x 4 identity.
    void multiply3x3(const Matrix3& r);
    // this = the rotation of Matrix3::set_rotation embedded in the identity.
    void set_rotation(const Vector3<float>& axis, float angle);

    // (x, y, z, 1) x M without the division by w.
    Vector3<float> transform(const Vector3<float>& p) const
    {
        return {p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0],
                p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1],
                p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2]};
    }
    void transform_in_place(Vector3<float>& p) const { p = transform(p); }
};

}  // namespace velto::math
