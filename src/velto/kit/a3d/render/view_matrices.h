#pragma once
// The view, projection and viewport matrices of 3D scenes (row vectors, translation in the fourth
// row). Each builder writes the whole matrix; elements it does not name are 0.
#include "velto/math/matrix4.h"
#include "velto/math/vector3.h"

namespace velto::kit::a3d {

using math::Matrix4;
using Vector3f = math::Vector3<float>;

// World to camera for an eye looking at a point.
Matrix4 look_at(const Vector3f& eye, const Vector3f& at, const Vector3f& up);
// World to camera for an eye looking along a direction. An up vector parallel to the direction is
// replaced by a perpendicular one; a zero up vector is kept and gives axes that are not numbers.
Matrix4 look_at_direction(const Vector3f& eye, const Vector3f& direction, const Vector3f& up);
// A unit vector perpendicular to v; (0, 0, 0) for a zero v.
Vector3f perpendicular(const Vector3f& v);
// Perspective projection of the horizontal field of view (radians) and aspect (width / height);
// the depth runs from 0 at the near plane to 1 at the far plane.
Matrix4 perspective(float near, float far, float field_of_view, float aspect);
Matrix4 orthographic_matrix(float near, float far, float width, float height);
// Clip space to the screen rectangle at (left, top), depth from z0 to z1.
Matrix4 viewport_matrix(float left, float top, float width, float height, float z0, float z1);

}  // namespace velto::kit::a3d
