/*
 * Implements the controller base: the copy, the mapping from scene time to local time, and the
 * record. get_local_time shifts and scales the scene time, then clamps it, wraps it or mirrors it
 * into [begin, end] and caches the result in time_. save always writes the newest tagged form,
 * while load also accepts the two older forms and clears the target.
 */
#include "velto/kit/anim/controller.h"

#include "velto/io/ref_ptr_io.h"
#include "velto/math/truncate.h"

#include <cmath>

namespace velto::g {

using math::truncate_to_int32;

// target_ is left out, so the copy starts with a null target.
Controller::Controller(const Controller& other)
    : io::Object(other),
      enabled_(other.enabled_),
      finished_(other.finished_),
      mode_(other.mode_),
      begin_(other.begin_),
      end_(other.end_),
      offset_(other.offset_),
      speed_(other.speed_),
      start_(other.start_),
      time_(other.time_),
      frozen_(other.frozen_),
      frozen_time_(other.frozen_time_)
{}

float Controller::get_local_time(float t)
{
    // A disabled controller keeps the last computed time.
    if (!enabled_)
        return time_;
    time_ = frozen_ ? frozen_time_ : (t - start_) * speed_ + offset_;
    // An infinite end takes the clamp path because wrapping over an infinite length would always
    // give begin; with the defaults (0, infinity), t = 5 gives 5.
    if (mode_ == clamp || end_ == std::numeric_limits<float>::infinity()) {
        if (begin_ > time_)
            time_ = begin_;
        if (end_ < time_)
            time_ = end_;
        return time_;
    }
    const float length = end_ - begin_;
    // A zero, negative or NaN length pins the time to begin.
    if (!(length > 0.0f)) {
        time_ = begin_;
        return time_;
    }
    // Example with begin 0 and end 2 at time 2.5: phase 1.25, n 1, fraction 0.25; loop gives 0.5,
    // and ping-pong (n is odd) gives 2 - 0.5 = 1.5.
    const float phase = (time_ - begin_) / length;
    const float n = std::floor(phase);
    const float fraction = phase - n;
    if (mode_ == loop || truncate_to_int32(n) % 2 == 0)
        time_ = begin_ + fraction * length;
    else
        time_ = end_ - fraction * length;
    return time_;
}

void Controller::save(io::OStream& out) const
{
    io::write_pod(out, tag_current);
    const std::uint8_t flags[2] = {enabled_, finished_};
    out.write_bytes(flags, 2);
    // The target is never stored: four zero bytes, which read back as a null reference.
    io::write_pod32(out, std::uint32_t{0});
    io::write_pod32(out, mode_);
    io::write_pod32(out, begin_);
    io::write_pod32(out, end_);
    io::write_pod32(out, offset_);
    io::write_pod32(out, speed_);
}

void Controller::load(io::IStream& in)
{
    std::uint16_t tag = 0;
    io::read_pod(in, tag);
    // The reader goes back two bytes so that the v0 branch reads the enabled field again as an
    // int32; a failed seek marks the stream failed.
    if (tag < tag_v0) {
        // An old record without a tag: its first bytes are the enabled flag.
        if (in.rdbuf() && in && in.seekg_relative(-2) == io::Stream::invalid_pos)
            in.setstate(io::Stream::state_fail);
        tag = tag_v0;
    }
    if (tag == tag_v0) {
        std::int32_t enabled = enabled_;
        io::read_pod32(in, enabled);
        enabled_ = enabled != 0;
    } else {
        std::uint8_t flag = enabled_;
        in.read_byte(flag);
        enabled_ = flag != 0;
        if (tag == tag_v1) {
            finished_ = false;
        } else {
            flag = finished_;
            in.read_byte(flag);
            finished_ = flag != 0;
        }
    }
    // The stored target (none in every record this system writes) is dropped: the owning list
    // sets the target before each update.
    boost::shared_ptr<io::Object> stored_target;
    io::read_shared_object(in, stored_target);
    // v0 records end after the target, so mode, range, offset and speed keep their current values.
    if (tag != tag_v0) {
        io::read_pod32(in, mode_);
        io::read_pod32(in, begin_);
        io::read_pod32(in, end_);
        io::read_pod32(in, offset_);
        io::read_pod32(in, speed_);
    }
    target_ = nullptr;
}

}  // namespace velto::g
