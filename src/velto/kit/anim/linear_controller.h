#pragma once
// Value controllers: a linear key track (or a constant where there is none) evaluated at the
// controller's local time and handed to one setter of the target object.
#include "velto/io/ref_ptr_io.h"
#include "velto/kit/anim/controlled_obj.h"
#include "velto/kit/anim/controller.h"
#include "velto/kit/anim/interpolator.h"
#include "velto/memory/ref_ptr.h"

#include <cstdint>
#include <limits>

namespace velto::g {

template <class T>
class LinearController : public Controller {
public:
    using Track = LinearInterpolator<LinearKey<T>>;

    LinearController() = default;
    // Shares the track.
    LinearController(const LinearController&) = default;
    LinearController& operator=(const LinearController&) = default;

    // When enabled: the track's value at the local time (the constant without a track, or with
    // one that has no keys) goes to apply().
    void update(float t) override
    {
        if (!enabled())
            return;
        const float local = get_local_time(t);
        apply(interpolator_ && !interpolator_->empty() ? interpolator_->get(local) : value_);
    }
    virtual void apply(const T& value) = 0;

    // The controller's local range becomes the track's: [track first, track last] with the last
    // time kept at 0 when the track's is not above it; [largest float, 0] without a track.
    void update_range()
    {
        first_time_ = std::numeric_limits<float>::max();
        last_time_ = 0.0f;
        if (interpolator_) {
            if (interpolator_->first_time() < first_time_)
                first_time_ = interpolator_->first_time();
            if (interpolator_->last_time() > 0.0f)
                last_time_ = interpolator_->last_time();
        }
        set_begin(first_time_);
        set_end(last_time_);
    }

    const RefPtr<Track>& interpolator() const { return interpolator_; }
    void set_interpolator(RefPtr<Track> track) { interpolator_ = std::move(track); }
    const T& value() const { return value_; }
    void set_value(const T& value) { value_ = value; }
    float first_time() const { return first_time_; }
    float last_time() const { return last_time_; }

    // The controller record, a zero byte, the track as a counted reference, the constant.
    void save(io::OStream& out) const override
    {
        Controller::save(out);
        io::write_pod(out, std::uint8_t{0});
        io::write_ref_ptr(out, interpolator_);
        io::write_pod(out, value_);
    }
    void load(io::IStream& in) override
    {
        Controller::load(in);
        std::uint8_t ignored = 0;
        in.read_byte(ignored);
        io::read_ref_ptr(in, interpolator_);
        io::read_pod(in, value_);
        update_range();
    }

private:
    RefPtr<Track> interpolator_;
    T value_{};
    float first_time_ = 0.0f;
    float last_time_ = 1.0f;
};

// A value controller bound to one setter of its target's class. A damaged file can put it into
// the list of an object of another class: it then changes nothing.
template <class Target, class T, auto Setter>
class MethodLinearController : public LinearController<T> {
public:
    void apply(const T& value) override
    {
        if (auto* target = dynamic_cast<Target*>(this->target()))
            (target->*Setter)(value);
    }
};

}  // namespace velto::g
