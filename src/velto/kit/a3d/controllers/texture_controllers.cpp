/*
 * Applies texture controllers to the Map they target, found by a dynamic cast of the target so
 * that any other target is skipped. The animation controller picks a frame, the transformation
 * controllers build a texture matrix from five channels, and the video controller passes the scene
 * time through unchanged. Loading a transformation controller reads the shared record layout and
 * then recomputes its time range. The linear and discrete variants differ only in whether tracks
 * without keys widen that range.
 */
#include "velto/kit/a3d/controllers/texture_controllers.h"

#include "velto/io/ref_ptr_io.h"
#include "velto/kit/a3d/model/map.h"

#include <algorithm>
#include <cmath>

namespace velto::kit::a3d {

namespace {

// Gives null when the target is not a Map, and when there is no target at all.
Map* target_map(const g::Controller& controller) { return dynamic_cast<Map*>(controller.target()); }

}  // namespace

void TextureAnimationController::update(float t)
{
    if (!enabled() || !animation_)
        return;
    const float local = get_local_time(t);
    if (Map* map = target_map(*this))
        map->set_frame(animation_->frame_at(local));
}

void TextureAnimationController::save(io::OStream& out) const
{
    Controller::save(out);
    io::write_shared_ptr(out, animation_);
}

void TextureAnimationController::load(io::IStream& in)
{
    Controller::load(in);
    io::read_shared_ptr(in, animation_);
    // Without an animation the range read by Controller::load stays as it was.
    if (animation_) {
        set_begin(animation_->start_time());
        set_end(animation_->end_time());
    }
}

namespace detail {

template <class Track>
TextureTransformationControllerBase<Track>::TextureTransformationControllerBase()
{
    matrix_.set_identity();
}

template <class Track>
float TextureTransformationControllerBase<Track>::value_at(TextureChannel channel, float t) const
{
    // An empty track makes the channel constant; once a track has a key, its constant is ignored.
    const Track& track = tracks_[index(channel)];
    return track.empty() ? constants_[index(channel)] : track.get(t);
}

template <class Track>
math::Matrix4 TextureTransformationControllerBase<Track>::get_matrix(float t) const
{
    const float u = value_at(TextureChannel::offset_u, t);
    const float v = value_at(TextureChannel::offset_v, t);
    const float su = value_at(TextureChannel::scale_u, t);
    const float sv = value_at(TextureChannel::scale_v, t);
    const float r = value_at(TextureChannel::rotation, t);

    math::Matrix4 m;
    m.set_identity();
    // Row 2 acts on the homogeneous 1 of (u, v, 1), so it holds the translation: the offset plus
    // moving the centre (0.5, 0.5) to the origin. With u 0.1 and no rotation or scale this is
    // -0.6, and the +0.5 below leaves -0.1.
    m.m[2][0] = -u - 0.5f;
    m.m[2][1] = -v - 0.5f;
    if (r != 0.0f) {
        const float c = std::cos(-r);
        const float s = std::sin(-r);
        // Every row is rotated, the translation row included, so the turn by -r comes after the
        // shift and happens about the centre.
        for (auto& row : m.m) {
            const float a = row[0];
            const float b = row[1];
            row[0] = a * c - b * s;
            row[1] = a * s + b * c;
        }
    }
    if (su != 1.0f || sv != 1.0f)
        m.scale(su, sv, 1.0f, 1.0f);
    // Moves the origin back to the centre once rotation and scale have been applied.
    m.m[2][0] += 0.5f;
    m.m[2][1] += 0.5f;
    return m;
}

template <class Track>
void TextureTransformationControllerBase<Track>::update(float t)
{
    if (!enabled())
        return;
    // The matrix is kept even when the target is not a Map, so matrix() still shows the last
    // result.
    matrix_ = get_matrix(get_local_time(t));
    if (Map* map = target_map(*this))
        map->set_texture_matrix(matrix_);
}

template <class Track>
void TextureTransformationControllerBase<Track>::save(io::OStream& out) const
{
    Controller::save(out);
    // Tracks go out in channel order, offset_u to rotation, and read_record reads them back in
    // that same order.
    for (const Track& track : tracks_)
        track.save(out);
    for (float constant : constants_)
        io::write_pod32(out, constant);
}

template <class Track>
void TextureTransformationControllerBase<Track>::read_record(io::IStream& in)
{
    Controller::load(in);
    for (Track& track : tracks_)
        track.load(in);
    for (float& constant : constants_)
        io::read_pod32(in, constant);
}

template <class Track>
void TextureTransformationControllerBase<Track>::update_range_over(bool keyed_tracks_only)
{
    // If no track counts, the range stays [100000, 0], so begin lies after end.
    first_time_ = 100000.0f;
    last_time_ = 0.0f;
    for (const Track& track : tracks_) {
        if (keyed_tracks_only && track.empty())
            continue;
        first_time_ = std::min(first_time_, track.first_time());
        last_time_ = std::max(last_time_, track.last_time());
    }
    set_begin(first_time_);
    set_end(last_time_);
}

// Explicit instantiations matching the extern declarations in the header: these two track types
// are the only ones that get built.
template class TextureTransformationControllerBase<g::LinearInterpolator<g::LinearKey<float>>>;
template class TextureTransformationControllerBase<g::DiscreteInterpolator<g::DiscreteKey<float>>>;

}  // namespace detail

void TextureTransformationController::update_range() { update_range_over(true); }

void TextureTransformationController::load(io::IStream& in)
{
    read_record(in);
    update_range();
}

void DiscreteTextureTransformationController::update_range() { update_range_over(false); }

void DiscreteTextureTransformationController::load(io::IStream& in)
{
    read_record(in);
    update_range();
}

void MapVideoTextureController::update(float t)
{
    if (Map* map = target_map(*this))
        map->update_video(t);
}

}  // namespace velto::kit::a3d
