#pragma once
// Controllers of texture maps: stepping a map through the frames of a texture animation,
// shifting, scaling and rotating its texture coordinates, and moving its video to the scene time.
#include "velto/kit/a3d/controllers/texture_animation.h"
#include "velto/kit/anim/controller.h"
#include "velto/kit/anim/interpolator.h"
#include "velto/math/matrix4.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <cstdint>

namespace velto::kit::a3d {

class Map;

// Sets its map's frame to the animation's frame at the local time. Without an animation (only a
// damaged file makes one) it changes nothing.
class TextureAnimationController : public g::Controller {
public:
    void update(float t) override;

    const boost::shared_ptr<TextureAnimation>& get_animation() const { return animation_; }
    // Shared, also by copies of the controller.
    void set_animation(const boost::shared_ptr<TextureAnimation>& animation) { animation_ = animation; }

    // The controller record, then the animation as a counted reference; reading takes the
    // animation's start and end times as the controller's range.
    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;

private:
    boost::shared_ptr<TextureAnimation> animation_;
};

// The five values of a texture transformation.
enum class TextureChannel { offset_u = 0, offset_v, scale_u, scale_v, rotation };

namespace detail {

template <class Track>
class TextureTransformationControllerBase : public g::Controller {
public:
    TextureTransformationControllerBase();

    // When enabled: the matrix at the local time becomes the map's texture matrix.
    void update(float t) override;
    // The texture matrix at time t: the offset subtracted, then rotation (radians) and scale about
    // the texture's centre (0.5, 0.5). A channel whose track has no key takes its constant.
    math::Matrix4 get_matrix(float t) const;

    Track& track(TextureChannel channel) { return tracks_[index(channel)]; }
    const Track& track(TextureChannel channel) const { return tracks_[index(channel)]; }
    float constant(TextureChannel channel) const { return constants_[index(channel)]; }
    void set_constant(TextureChannel channel, float value) { constants_[index(channel)] = value; }
    float first_time() const { return first_time_; }
    float last_time() const { return last_time_; }
    // The matrix of the last update.
    const math::Matrix4& matrix() const { return matrix_; }

    // The controller record, the five track records in place, the five constants.
    void save(io::OStream& out) const override;

protected:
    static constexpr std::size_t index(TextureChannel channel) { return static_cast<std::size_t>(channel); }
    float value_at(TextureChannel channel, float t) const;
    void read_record(io::IStream& in);
    // The range from [100000, 0] widened by each track's times (only those with keys, or all),
    // also made the controller's begin and end.
    void update_range_over(bool keyed_tracks_only);

private:
    std::array<Track, 5> tracks_;
    std::array<float, 5> constants_{};
    float first_time_ = 0.0f;
    float last_time_ = 1.0f;
    math::Matrix4 matrix_;
};

extern template class TextureTransformationControllerBase<g::LinearInterpolator<g::LinearKey<float>>>;
extern template class TextureTransformationControllerBase<g::DiscreteInterpolator<g::DiscreteKey<float>>>;

}  // namespace detail

class TextureTransformationController
    : public detail::TextureTransformationControllerBase<g::LinearInterpolator<g::LinearKey<float>>> {
public:
    // The range over the tracks that have keys, from [100000, 0].
    void update_range();
    void load(io::IStream& in) override;
};

class DiscreteTextureTransformationController
    : public detail::TextureTransformationControllerBase<g::DiscreteInterpolator<g::DiscreteKey<float>>> {
public:
    // The range over all five tracks, with or without keys, from [100000, 0].
    void update_range();
    void load(io::IStream& in) override;
};

// Moves its map's video to the scene time itself: enabled flag, range and mode are not used.
class MapVideoTextureController : public g::Controller {
public:
    void update(float t) override;
};

}  // namespace velto::kit::a3d
