#pragma once
// A camera of a 3D scene: an animatable placement looking along its local -Y axis with +Z up, a
// viewport rectangle, a field of view, near and far planes and an orthographic switch. Every
// update rebuilds its view and projection matrices.
#include "velto/kit/anim/controlled_obj.h"
#include "velto/kit/anim/transformation_controller.h"
#include "velto/math/matrix4.h"

#include <cstdint>

namespace velto::kit::a3d {

class Camera : public g::ControlledObj {
public:
    // The screen rectangle the scene is drawn into, in pixels.
    struct Viewport {
        float left = 0.0f;
        float top = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
    };

    // Record versions: 0 stores no orthographic flag.
    static constexpr std::int8_t version_without_orthographic = 0;
    static constexpr std::int8_t version_current = 1;

    Camera();
    // Clones the controllers (the copy of the object factory).
    Camera(const Camera&) = default;
    Camera& operator=(const Camera&) = default;
    ~Camera() override = default;

    // Runs its controllers, then places the eye by the transformation at the scene time itself
    // (not a local time) and rebuilds the view and the projection.
    void update(float t) override;
    // Whether the last update gave finite matrices; a degenerate camera (zero viewport height,
    // equal near and far planes) does not, and the scene draws nothing through it.
    bool has_finite_matrices() const;

    // The setter of the camera's float controller: the field of view, and 0.67 times it kept
    // beside it in the record.
    void set_fov(float fov)
    {
        fov_ = fov;
        fov_scaled_ = 0.67f * fov;
    }
    void set_viewport(const Viewport& viewport) { viewport_ = viewport; }
    void set_planes(float near, float far)
    {
        near_ = near;
        far_ = far;
    }
    void set_orthographic(bool orthographic) { orthographic_ = orthographic; }

    const math::Matrix4& get_view() const { return view_; }
    const math::Matrix4& get_projection() const { return projection_; }
    const Viewport& get_viewport() const { return viewport_; }
    g::TransformationController& get_transformation() { return transformation_; }
    const g::TransformationController& get_transformation() const { return transformation_; }
    float get_fov() const { return fov_; }
    float get_fov_scaled() const { return fov_scaled_; }
    float get_near() const { return near_; }
    float get_far() const { return far_; }
    bool is_orthographic() const { return orthographic_; }

    // A version byte, the controller list, the transformation, the viewport, the field of view
    // and its scaled twin, the planes and (from version 1) the orthographic byte.
    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;

private:
    g::TransformationController transformation_;
    math::Matrix4 view_;
    math::Matrix4 projection_;
    Viewport viewport_;
    float fov_ = 0.0f;
    float fov_scaled_ = 0.0f;
    float near_ = 0.0f;
    float far_ = 0.0f;
    bool orthographic_ = false;
};

}  // namespace velto::kit::a3d
