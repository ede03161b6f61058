#pragma once
// Animation controllers: objects that take the scene time, map it to a local time of their own
// (shifted, scaled, clamped, looped or mirrored) and apply what they derive from it to the scene
// object they are attached to (their target, set by the owning controller list).
#include "velto/io/stream.h"

#include <cstdint>
#include <limits>

namespace velto::g {

class ControlledObj;

class Controller : public io::Object {
public:
    // Wrap modes of the local time; any value other than clamp and loop mirrors like ping_pong.
    static constexpr std::int32_t clamp = 0;
    static constexpr std::int32_t loop = 1;
    static constexpr std::int32_t ping_pong = 2;

    // Record tags: 0xFF00 without `finished`, 0xFF01 with byte flags, 0xFF02 with `finished` too.
    static constexpr std::uint16_t tag_v0 = 0xFF00;
    static constexpr std::uint16_t tag_v1 = 0xFF01;
    static constexpr std::uint16_t tag_current = 0xFF02;

    Controller() = default;
    // Copies every field except the target, which the copy gets from the list it joins.
    Controller(const Controller& other);
    Controller& operator=(const Controller& other) = default;
    ~Controller() override = default;

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;

    // Applies the controller's effect for scene time t.
    virtual void update(float t) = 0;

    // The local time for scene time t, also kept as time(); a disabled controller answers the
    // last value it computed.
    float get_local_time(float t);

    void set_mode(std::int32_t mode) { mode_ = mode; }
    void set_begin(float begin) { begin_ = begin; }
    void set_end(float end) { end_ = end; }
    void set_target(ControlledObj* target) { target_ = target; }

    ControlledObj* target() const { return target_; }
    bool enabled() const { return enabled_; }
    bool finished() const { return finished_; }
    std::int32_t mode() const { return mode_; }
    float begin() const { return begin_; }
    float end() const { return end_; }
    float offset() const { return offset_; }
    float speed() const { return speed_; }
    float time() const { return time_; }

private:
    ControlledObj* target_ = nullptr;
    bool enabled_ = true;
    bool finished_ = false;
    std::int32_t mode_ = loop;
    float begin_ = 0.0f;
    float end_ = std::numeric_limits<float>::infinity();
    float offset_ = 0.0f;
    float speed_ = 1.0f;
    // Scene time at which the local time starts, and a frozen local time: kept for the formula,
    // though nothing sets them after construction.
    float start_ = 0.0f;
    float time_ = 0.0f;
    bool frozen_ = false;
    float frozen_time_ = 0.0f;
};

}  // namespace velto::g
