#pragma once
// 4 x 4 float matrix, stored row after row (m[row][column]). Points are row vectors multiplied on
// the left, so the translation sits in row 3.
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
};

}  // namespace velto::math
