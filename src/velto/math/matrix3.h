#pragma once
// 3 x 3 float matrix of rotations, stored row after row, in the row-vector convention of Matrix4
// (a direction d maps to d x M).
#include "velto/math/vector3.h"

namespace velto::math {

struct Matrix3 {
    float m[3][3];

    void set_identity()
    {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                m[r][c] = r == c ? 1.0f : 0.0f;
    }
    // The rotation by `angle` radians about the normalised axis, counter-clockwise when seen from
    // the axis tip in a right-handed frame: about z, (1, 0, 0) x M = (cos, sin, 0). A zero-length
    // axis gives the identity.
    void set_rotation(const Vector3<float>& axis, float angle);
};

}  // namespace velto::math
