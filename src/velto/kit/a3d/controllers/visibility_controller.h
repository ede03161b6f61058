#pragma once
// Visibility controllers: fade a scene object in and out by a visibility track over local time,
// blended (VisibilityController) or held from key to key (DiscreteVisibilityController).
#include "velto/kit/anim/controller.h"
#include "velto/kit/anim/interpolator.h"

#include <boost/shared_ptr.hpp>

namespace velto::kit::a3d {

namespace detail {

template <class Track>
class VisibilityControllerBase : public g::Controller {
public:
    // When enabled and with a track: the track's value at the local time becomes the object's
    // visibility.
    void update(float t) override;
    // The track's range, starting from [100000, 0]; [100000, 0] without a track.
    void update_range();

    const boost::shared_ptr<Track>& get_track() const { return track_; }
    // Shared, also by copies of the controller.
    void set_track(const boost::shared_ptr<Track>& track) { track_ = track; }
    float first_time() const { return first_time_; }
    float last_time() const { return last_time_; }

    // The controller record, an int32 version (0), the track as a counted reference.
    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;

private:
    boost::shared_ptr<Track> track_;
    float first_time_ = 0.0f;
    float last_time_ = 1.0f;
};

extern template class VisibilityControllerBase<g::LinearInterpolator<g::LinearFloatKey>>;
extern template class VisibilityControllerBase<g::DiscreteInterpolator<g::DiscreteFloatKey>>;

}  // namespace detail

class VisibilityController : public detail::VisibilityControllerBase<g::LinearInterpolator<g::LinearFloatKey>> {};

class DiscreteVisibilityController
    : public detail::VisibilityControllerBase<g::DiscreteInterpolator<g::DiscreteFloatKey>> {};

}  // namespace velto::kit::a3d
