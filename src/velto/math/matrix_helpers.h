#pragma once
// Matrix helpers of the 3D scenes: the in-place product, the general inverse by LU decomposition
// and small builders. Conventions as in matrix4.h; T(v) is the identity with row 3 = (v, 1).
#include "velto/math/matrix3.h"
#include "velto/math/matrix4.h"
#include "velto/math/vector3.h"

namespace velto::math {

// a = a x b, every element from the old values of a.
void matrix4_multiply(Matrix4& a, const Matrix4& b);
// out = in^-1 (out may be in). A singular matrix gives non-finite or meaningless elements.
Matrix4& matrix4_inverse(Matrix4& out, const Matrix4& in);
// Crout's LU decomposition in place, with implicit scaling and partial pivoting: `index` gets the
// pivot row of each column, `parity` +1 or -1 for an even or odd number of row exchanges. A zero
// pivot becomes 1e-20.
void matrix4_lu_decompose(Matrix4& a, int index[4], float& parity);
// Solves the decomposed system for the right-hand side b, in place.
void matrix4_lu_back_substitute(const Matrix4& lu, const int index[4], float b[4]);
// The rotation about the direction of v by the angle |v| radians; the identity for a zero v.
Matrix3 matrix3_from_rotation_vector(const Vector3<float>& v);
// a = a x diag(s0, s1, s2, s3).
void matrix4_scale_columns(Matrix4& a, float s0, float s1, float s2, float s3);
// out = R (extended to 4 x 4) x m: rows 0-2 of out are R x rows 0-2 of m, row 3 is m's.
Matrix4& matrix4_rotate_upper(Matrix4& out, const Matrix3& r, const Matrix4& m);
// out = T(v) x m: rows 0-2 of m, then row 3 = v.x row 0 + v.y row 1 + v.z row 2 + row 3.
Matrix4& matrix4_pre_translate(Matrix4& out, const Vector3<float>& v, const Matrix4& m);

}  // namespace velto::math
