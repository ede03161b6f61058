/*
 * Rebuilds a camera's view and projection from its animated placement and lens settings, tests
 * them for finite values, and writes and reads the camera record. In that record a leading version
 * byte decides whether the orthographic flag follows.
 */
#include "velto/kit/a3d/model/camera.h"

#include "velto/kit/a3d/render/view_matrices.h"

#include <cmath>

namespace velto::kit::a3d {

namespace {

bool finite(const math::Matrix4& matrix)
{
    for (const auto& row : matrix.m)
        for (float value : row)
            if (!std::isfinite(value))
                return false;
    return true;
}

}  // namespace

Camera::Camera()
{
    // Nothing is seen before the first update.
    view_.set_identity();
    projection_.set_identity();
}

void Camera::update(float t)
{
    ControlledObjMixin::update(t, this);
    const math::Matrix4 placement = transformation_.get_matrix(t);
    // The eye is the placed origin and the target is the placed point one unit along -Y; up is the
    // placed +Z minus the eye, a direction rather than a point.
    const Vector3f eye = placement.transform({0.0f, 0.0f, 0.0f});
    const Vector3f at = placement.transform({0.0f, -1.0f, 0.0f});
    const Vector3f up = placement.transform({0.0f, 0.0f, 1.0f}) - eye;
    view_ = look_at(eye, at, up);
    const float width = viewport_.right - viewport_.left;
    const float height = viewport_.bottom - viewport_.top;
    // The aspect is width over height; a zero height makes it non-finite, and has_finite_matrices
    // then reports the matrix as unusable.
    projection_ = orthographic_ ? orthographic_matrix(near_, far_, width, height)
                                : perspective(near_, far_, fov_, width / height);
}

bool Camera::has_finite_matrices() const { return finite(view_) && finite(projection_); }

void Camera::save(io::OStream& out) const
{
    io::write_pod(out, version_current);
    ControlledObjMixin::write(out);
    transformation_.save(out);
    io::write_pod(out, viewport_);
    io::write_pod32(out, fov_);
    io::write_pod32(out, fov_scaled_);
    io::write_pod32(out, near_);
    io::write_pod32(out, far_);
    io::write_pod(out, static_cast<std::uint8_t>(orthographic_));
}

void Camera::load(io::IStream& in)
{
    std::int8_t version = version_current;
    in.read_byte(version);
    ControlledObjMixin::read(in);
    transformation_.load(in);
    io::read_pod(in, viewport_);
    io::read_pod32(in, fov_);
    io::read_pod32(in, fov_scaled_);
    io::read_pod32(in, near_);
    io::read_pod32(in, far_);
    // Version 0 records end before the orthographic byte, so the flag keeps the value it had
    // before the load.
    if (version > version_without_orthographic) {
        std::uint8_t orthographic = orthographic_;
        in.read_byte(orthographic);
        orthographic_ = orthographic != 0;
    }
}

}  // namespace velto::kit::a3d
