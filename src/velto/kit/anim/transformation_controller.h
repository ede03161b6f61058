#pragma once
// Transformation controllers: the placement matrix of a scene object from position, rotation and
// scale tracks (constants where a track is missing) around a pivot. The linear controller blends
// its tracks; the discrete one holds key values and also applies its pivot at the end.
#include "velto/kit/anim/controller.h"
#include "velto/kit/anim/interpolator.h"
#include "velto/math/matrix4.h"
#include "velto/math/quaternion.h"
#include "velto/math/vector3.h"
#include "velto/memory/ref_ptr.h"

#include <cstdint>

namespace velto::g {

namespace detail {

// What both controllers share; `Track<T>` is the interpolator over keys of T.
template <template <class> class Track>
class TransformationControllerBase : public Controller {
public:
    using Vector = math::Vector3<float>;
    using Rotation = math::Quaternion<float>;
    using VectorTrack = Track<Vector>;
    using RotationTrack = Track<Rotation>;

    TransformationControllerBase();
    // The base's copy (no target), the tracks shared, the inverse pivot computed again.
    TransformationControllerBase(const TransformationControllerBase& other);
    // Every field as it is, target and inverse pivot included; the tracks shared.
    TransformationControllerBase& operator=(const TransformationControllerBase& other) = default;

    // When enabled, matrix() becomes the matrix at the local time of t.
    void update(float t) override;
    // The matrix at time t (taken as local already; `enabled` is not looked at).
    virtual math::Matrix4 get_matrix(float t) const = 0;

    // The controller's local range: the smallest first and largest last time of its tracks,
    // starting from [100000, 0].
    void update_range();

    void set_pivot(const math::Matrix4& pivot);
    void set_position(const Vector& position) { position_ = position; }
    void set_rotation(const Rotation& rotation) { rotation_ = rotation; }
    void set_scale(const Vector& scale) { scale_ = scale; }
    const Vector& position() const { return position_; }
    const Rotation& rotation() const { return rotation_; }
    const Vector& scale() const { return scale_; }
    const math::Matrix4& pivot() const { return pivot_; }
    const math::Matrix4& inverse_pivot() const { return inverse_pivot_; }
    const math::Matrix4& matrix() const { return matrix_; }
    float first_time() const { return first_time_; }
    float last_time() const { return last_time_; }

    const RefPtr<VectorTrack>& position_track() const { return position_track_; }
    const RefPtr<RotationTrack>& rotation_track() const { return rotation_track_; }
    const RefPtr<VectorTrack>& scale_track() const { return scale_track_; }
    void set_position_track(RefPtr<VectorTrack> track) { position_track_ = std::move(track); }
    void set_rotation_track(RefPtr<RotationTrack> track) { rotation_track_ = std::move(track); }
    void set_scale_track(RefPtr<VectorTrack> track) { scale_track_ = std::move(track); }

protected:
    // inverse pivot x S x R x T at time t; a track without keys counts as missing.
    math::Matrix4 compose(float t) const;
    void save_record(io::OStream& out, std::int32_t tag) const;
    void read_tracks(io::IStream& in);
    // The constants and the pivot, then the inverse pivot and the range.
    void read_values(io::IStream& in);

private:
    RefPtr<VectorTrack> position_track_;
    RefPtr<RotationTrack> rotation_track_;
    RefPtr<VectorTrack> scale_track_;
    Vector position_;
    Rotation rotation_ = Rotation::identity();
    Vector scale_{1.0f, 1.0f, 1.0f};
    float first_time_ = 0.0f;
    float last_time_ = 1.0f;
    math::Matrix4 matrix_;
    math::Matrix4 pivot_;
    math::Matrix4 inverse_pivot_;
};

template <class T>
using LinearTrack = LinearInterpolator<LinearKey<T>>;
template <class T>
using DiscreteTrack = DiscreteInterpolator<DiscreteKey<T>>;

extern template class TransformationControllerBase<LinearTrack>;
extern template class TransformationControllerBase<DiscreteTrack>;

}  // namespace detail

class TransformationController : public detail::TransformationControllerBase<detail::LinearTrack> {
public:
    // Record tags: -254 current; -255 carries three dropped discrete tracks; -256 the oldest.
    static constexpr std::int32_t tag_current = -254;
    static constexpr std::int32_t tag_with_discrete = -255;
    static constexpr std::int32_t tag_old = -256;

    math::Matrix4 get_matrix(float t) const override { return compose(t); }

    void save(io::OStream& out) const override { save_record(out, tag_current); }
    void load(io::IStream& in) override;
};

class DiscreteTransformationController : public detail::TransformationControllerBase<detail::DiscreteTrack> {
public:
    // inverse pivot x S x R x T x pivot.
    math::Matrix4 get_matrix(float t) const override;

    // The same layout with an int32 0 in place of the tag.
    void save(io::OStream& out) const override { save_record(out, 0); }
    void load(io::IStream& in) override;
};

}  // namespace velto::g
