/*
 * Builds camera, projection and viewport matrices on zeroed row-vector Matrix4 values. look_at
 * reduces to look_at_direction, which builds an orthonormal basis from the direction and up
 * vector. It writes the basis into the columns and the eye's negated projections onto it into the
 * fourth row.
 */
#include "velto/kit/a3d/render/view_matrices.h"

#include <cmath>
#include <cstring>

namespace velto::kit::a3d {

namespace {

Matrix4 zero_matrix()
{
    Matrix4 m;
    std::memset(m.m, 0, sizeof m.m);
    return m;
}

Vector3f unit(const Vector3f& v)
{
    const float length = v.length();
    return {v.x / length, v.y / length, v.z / length};
}

}  // namespace

Matrix4 look_at(const Vector3f& eye, const Vector3f& at, const Vector3f& up)
{
    return look_at_direction(eye, at - eye, up);
}

Matrix4 look_at_direction(const Vector3f& eye, const Vector3f& direction, const Vector3f& up)
{
    const Vector3f z = unit(direction);
    Vector3f upward = up;
    // Compares |up·z| with 1, so only a unit-length up is recognised as parallel.
    if (std::fabs(std::fabs(upward.dot(z)) - 1.0f) < 1.1920929e-7f)
        upward = perpendicular(upward);
    const Vector3f x = unit(upward.cross(z));
    const Vector3f y = unit(z.cross(x));
    Matrix4 m = zero_matrix();
    m.m[0][0] = x.x;
    m.m[0][1] = y.x;
    m.m[0][2] = z.x;
    m.m[1][0] = x.y;
    m.m[1][1] = y.y;
    m.m[1][2] = z.y;
    m.m[2][0] = x.z;
    m.m[2][1] = y.z;
    m.m[2][2] = z.z;
    m.m[3][0] = -x.dot(eye);
    m.m[3][1] = -y.dot(eye);
    m.m[3][2] = -z.dot(eye);
    m.m[3][3] = 1.0f;
    return m;
}

Vector3f perpendicular(const Vector3f& v)
{
    if (v.x != 0.0f || v.y != 0.0f)
        return unit({v.y, -v.x, 0.0f});
    if (v.z == 0.0f)
        return {};
    return unit({0.0f, v.z, -v.y});
}

Matrix4 perspective(float near, float far, float field_of_view, float aspect)
{
    const float c = 1.0f / std::tan(field_of_view / 2.0f);
    Matrix4 m = zero_matrix();
    m.m[0][0] = c;
    // The vertical scale is multiplied by aspect, so field_of_view sets the horizontal extent.
    m.m[1][1] = c * aspect;
    // After the divide by w = z, z = near gives 0 and z = far gives 1.
    m.m[2][2] = far / (far - near);
    m.m[2][3] = 1.0f;
    m.m[3][2] = -near * far / (far - near);
    return m;
}

Matrix4 orthographic_matrix(float near, float far, float width, float height)
{
    Matrix4 m = zero_matrix();
    m.m[0][0] = 2.0f / width;
    m.m[1][1] = 2.0f / height;
    m.m[2][2] = 1.0f / (far - near);
    m.m[3][2] = -near / (far - near);
    m.m[3][3] = 1.0f;
    return m;
}

Matrix4 viewport_matrix(float left, float top, float width, float height, float z0, float z1)
{
    Matrix4 m = zero_matrix();
    m.m[0][0] = width / 2.0f;
    m.m[1][1] = height / 2.0f;
    // Depth is scaled by z1 - z0 without halving, matching the 0-to-1 depth of the projections.
    m.m[2][2] = z1 - z0;
    // x = -1 lands on left and x = +1 on left + width.
    m.m[3][0] = width / 2.0f + left;
    m.m[3][1] = height / 2.0f + top;
    m.m[3][2] = z0;
    m.m[3][3] = 1.0f;
    return m;
}

}  // namespace velto::kit::a3d
