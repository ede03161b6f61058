/*
 * Drives an Object's visibility from a shared track and keeps the controller's range in step with
 * that track. Loading reads the controller record, then a version that is never checked, then the
 * track, and then recomputes the range. A loaded controller's begin and end are therefore always
 * its track's times.
 */
#include "velto/kit/a3d/controllers/visibility_controller.h"

#include "velto/io/ref_ptr_io.h"
#include "velto/kit/a3d/model/object.h"

#include <algorithm>

namespace velto::kit::a3d::detail {

template <class Track>
void VisibilityControllerBase<Track>::update(float t)
{
    if (!enabled())
        return;
    const float local = get_local_time(t);
    // The local time is worked out first, even when there is no track; a target that is not an
    // Object is skipped.
    if (!track_)
        return;
    if (auto* object = dynamic_cast<a3d::Object*>(target()))
        object->set_visibility(track_->get(local));
}

template <class Track>
void VisibilityControllerBase<Track>::update_range()
{
    first_time_ = 100000.0f;
    last_time_ = 0.0f;
    if (track_) {
        first_time_ = std::min(first_time_, track_->first_time());
        last_time_ = std::max(last_time_, track_->last_time());
    }
    set_begin(first_time_);
    set_end(last_time_);
}

template <class Track>
void VisibilityControllerBase<Track>::save(io::OStream& out) const
{
    Controller::save(out);
    io::write_pod32(out, std::int32_t{0});
    io::write_shared_ptr(out, track_);
}

template <class Track>
void VisibilityControllerBase<Track>::load(io::IStream& in)
{
    Controller::load(in);
    std::int32_t version = 0;
    io::read_pod32(in, version);
    // If the track read back is null, update_range leaves the range at [100000, 0].
    io::read_shared_ptr(in, track_);
    update_range();
}

template class VisibilityControllerBase<g::LinearInterpolator<g::LinearFloatKey>>;
template class VisibilityControllerBase<g::DiscreteInterpolator<g::DiscreteFloatKey>>;

}  // namespace velto::kit::a3d::detail
