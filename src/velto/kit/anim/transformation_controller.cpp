/*
 * Implements the transformation controllers for both track kinds. update turns the local time into
 * matrix_ through get_matrix, which builds on compose: the inverse pivot, then scale, rotation and
 * translation, each from its track or from its constant. The inverse pivot is recomputed whenever
 * the pivot changes (construction, copy, set_pivot, load). Loading reads the base record, a tag,
 * the three track references and then the values; read_values must come after read_tracks because
 * it derives the range from the tracks.
 */
#include "velto/kit/anim/transformation_controller.h"

#include "velto/io/ref_ptr_io.h"
#include "velto/math/matrix_helpers.h"

namespace velto::g {

namespace {

// The rotation block of the quaternion (x, y, z, w), as the tracks store it.
math::Matrix3 rotation_matrix(const math::Quaternion<float>& q)
{
    // For the identity (0, 0, 0, 1), every off-diagonal term is 0 and every diagonal term is 1.
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    math::Matrix3 r;
    r.m[0][0] = 1.0f - 2.0f * (y * y + z * z);
    r.m[0][1] = 2.0f * (x * y - z * w);
    r.m[0][2] = 2.0f * (x * z + y * w);
    r.m[1][0] = 2.0f * (x * y + z * w);
    r.m[1][1] = 1.0f - 2.0f * (x * x + z * z);
    r.m[1][2] = 2.0f * (y * z - x * w);
    r.m[2][0] = 2.0f * (x * z - y * w);
    r.m[2][1] = 2.0f * (y * z + x * w);
    r.m[2][2] = 1.0f - 2.0f * (x * x + y * y);
    return r;
}

// A null track or a track without keys falls back to the constant, so set constants still apply
// when a track is empty.
template <class Track, class Value>
Value value_at(const RefPtr<Track>& track, float t, const Value& constant)
{
    return track && !track->empty() ? track->get(t) : constant;
}

}  // namespace

namespace detail {

template <template <class> class Track>
TransformationControllerBase<Track>::TransformationControllerBase()
{
    // With identity pivots, a new controller composes with no pivot offset.
    matrix_.set_identity();
    pivot_.set_identity();
    inverse_pivot_.set_identity();
}

template <template <class> class Track>
TransformationControllerBase<Track>::TransformationControllerBase(const TransformationControllerBase& other)
    : Controller(other),
      position_track_(other.position_track_),
      rotation_track_(other.rotation_track_),
      scale_track_(other.scale_track_),
      position_(other.position_),
      rotation_(other.rotation_),
      scale_(other.scale_),
      first_time_(other.first_time_),
      last_time_(other.last_time_),
      matrix_(other.matrix_),
      pivot_(other.pivot_)
{
    // The inverse is derived from the copied pivot instead of being copied along with it.
    math::matrix4_inverse(inverse_pivot_, pivot_);
}

template <template <class> class Track>
void TransformationControllerBase<Track>::update(float t)
{
    // A disabled controller keeps its last matrix.
    if (enabled())
        matrix_ = get_matrix(get_local_time(t));
}

template <template <class> class Track>
void TransformationControllerBase<Track>::update_range()
{
    // Example: a position track over [2, 5] and a rotation track over [0, 3] give [0, 5]; with no
    // tracks the range stays [100000, 0].
    first_time_ = 100000.0f;
    last_time_ = 0.0f;
    auto widen = [this](const auto& track) {
        if (!track)
            return;
        first_time_ = std::min(first_time_, track->first_time());
        last_time_ = std::max(last_time_, track->last_time());
    };
    widen(position_track_);
    widen(rotation_track_);
    widen(scale_track_);
    set_begin(first_time_);
    set_end(last_time_);
}

template <template <class> class Track>
void TransformationControllerBase<Track>::set_pivot(const math::Matrix4& pivot)
{
    pivot_ = pivot;
    math::matrix4_inverse(inverse_pivot_, pivot_);
}

template <template <class> class Track>
math::Matrix4 TransformationControllerBase<Track>::compose(float t) const
{
    const Vector p = value_at(position_track_, t, position_);
    // A blended rotation is normalised; the constant is used as it stands.
    const Rotation r = rotation_track_ && !rotation_track_->empty() ? rotation_track_->get(t).normalized() : rotation_;
    const Vector s = value_at(scale_track_, t, scale_);
    // Scale, rotation and translation are applied in that order on top of the inverse pivot.
    math::Matrix4 m = inverse_pivot_;
    m.scale(s.x, s.y, s.z, 1.0f);
    m.multiply3x3(rotation_matrix(r));
    m.translate(p);
    return m;
}

template <template <class> class Track>
void TransformationControllerBase<Track>::save_record(io::OStream& out, std::int32_t tag) const
{
    // The record holds the base controller record, the tag, three track references, the three
    // constants and the raw pivot elements; read_tracks and read_values follow the same order.
    Controller::save(out);
    io::write_pod32(out, tag);
    io::write_ref_ptr(out, position_track_);
    io::write_ref_ptr(out, rotation_track_);
    io::write_ref_ptr(out, scale_track_);
    io::write_pod(out, position_);
    io::write_pod(out, rotation_);
    io::write_pod(out, scale_);
    io::write_pod(out, pivot_.m);
}

template <template <class> class Track>
void TransformationControllerBase<Track>::read_tracks(io::IStream& in)
{
    io::read_ref_ptr(in, position_track_);
    io::read_ref_ptr(in, rotation_track_);
    io::read_ref_ptr(in, scale_track_);
}

template <template <class> class Track>
void TransformationControllerBase<Track>::read_values(io::IStream& in)
{
    io::read_pod(in, position_);
    io::read_pod(in, rotation_);
    io::read_pod(in, scale_);
    io::read_pod(in, pivot_.m);
    // The inverse and the range are derived here so that both match the values just read.
    math::matrix4_inverse(inverse_pivot_, pivot_);
    update_range();
}

// Explicit instantiations that back the extern declarations in the header.
template class TransformationControllerBase<LinearTrack>;
template class TransformationControllerBase<DiscreteTrack>;

}  // namespace detail

void TransformationController::load(io::IStream& in)
{
    Controller::load(in);
    std::int32_t tag = 0;
    io::read_pod32(in, tag);
    // Tags outside [-256, -254] mean an untagged record, so the reader steps back four bytes.
    if (tag < tag_old || tag > tag_current) {
        // An old record without a tag: the four bytes begin the position track's reference.
        if (in.rdbuf() && in && in.seekg_relative(-4) == io::Stream::invalid_pos)
            in.setstate(io::Stream::state_fail);
        tag = tag_old;
    }
    read_tracks(in);
    if (tag == tag_with_discrete) {
        // Discrete tracks of an older layout: read and dropped.
        for (int i = 0; i < 3; ++i)
            io::read_counted(in);
    }
    read_values(in);
}

math::Matrix4 DiscreteTransformationController::get_matrix(float t) const
{
    math::Matrix4 m = compose(t);
    // The pivot goes last, undoing the inverse pivot at the front of the product.
    m.multiply(m, pivot());
    return m;
}

void DiscreteTransformationController::load(io::IStream& in)
{
    Controller::load(in);
    std::int32_t ignored = 0;
    // The tag is read but never checked; this controller has no untagged form.
    io::read_pod32(in, ignored);
    read_tracks(in);
    read_values(in);
}

}  // namespace velto::g
