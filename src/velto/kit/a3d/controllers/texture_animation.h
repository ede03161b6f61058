#pragma once
// Texture animations: which frame of a map's frame list shows at a time. A sequence steps through
// equally long frames; a switcher changes frames at keyed times. Both clamp their answer to their
// own frame count.
#include "velto/io/stream.h"
#include "velto/kit/anim/interpolator.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velto::kit::a3d {

class TextureAnimation : public io::Object {
public:
    void save(io::OStream&) const override {}
    void load(io::IStream&) override {}

    virtual std::int32_t frame_at(float t) const = 0;
    virtual float start_time() const = 0;
    virtual float end_time() const = 0;
};

class TextureSequence : public TextureAnimation {
public:
    // Frame |n| for n = (t - start) / duration truncated, so times before the start count
    // backwards; clamped to the last frame. One frame or none answers 0.
    std::int32_t frame_at(float t) const override;
    float start_time() const override { return start_; }
    float end_time() const override;

    void set_frame_count(std::int32_t count) { frame_count_ = count; }
    void set_frame_duration(float duration) { frame_duration_ = duration; }
    void set_start(float start) { start_ = start; }
    std::int32_t frame_count() const { return frame_count_; }
    float frame_duration() const { return frame_duration_; }

    // An int32 version (0), the duration, the start and the count.
    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;

private:
    std::int32_t frame_count_ = 0;
    float frame_duration_ = 0.033f;
    float start_ = 0.0f;
};

class TextureSwitcher : public TextureAnimation {
public:
    using FrameTrack = g::DiscreteInterpolator<g::DiscreteKey<int>>;

    // Record versions: 0 stores no start.
    static constexpr std::uint8_t version_without_start = 0;
    static constexpr std::uint8_t version_current = 1;

    // The frame of the last key at or before t (the first key's before it), clamped into
    // [0, frame count - 1]; 0 without keys, and 0 when the frame count is 0.
    std::int32_t frame_at(float t) const override;
    float start_time() const override { return start_; }
    float end_time() const override { return end_; }

    // No frames and no keys; the track's range becomes [0, 0].
    void clear();
    // Inserts the key (dropped when a key of that time exists); the track's range then runs from
    // its first key's time to the given time.
    void add_key(float time, std::int32_t frame);

    void set_frame_count(std::int32_t count) { frame_count_ = count; }
    void set_start(float start) { start_ = start; }
    void set_end(float end) { end_ = end; }
    std::int32_t frame_count() const { return frame_count_; }
    const FrameTrack& frame_track() const { return frame_track_; }
    // Names stored with the switcher; it does not use them itself.
    const std::vector<std::string>& names() const { return names_; }
    std::vector<std::string>& names() { return names_; }

    // A version byte, the end, the names, the frame track, the count and (from version 1) the
    // start. A names count of -2 is followed by the real count.
    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;

private:
    std::vector<std::string> names_;
    std::int32_t frame_count_ = 0;
    FrameTrack frame_track_;
    float end_ = 1.0e12f;
    float start_ = 0.0f;
};

}  // namespace velto::kit::a3d
