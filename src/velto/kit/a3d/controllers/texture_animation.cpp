/*
 * Works out which frame of a texture animation shows at a time, and reads and writes the two
 * animation records. A sequence gets its frame from the time since its start divided by a fixed
 * frame duration. A switcher looks its frame up in a discrete key track. Both pass the raw frame
 * through the same clamp against their own frame count before returning it.
 */
#include "velto/kit/a3d/controllers/texture_animation.h"

#include "velto/kit/a3d/detail/container_count.h"
#include "velto/math/truncate.h"

namespace velto::kit::a3d {

namespace {

// With a frame count of 0 or less the upper bound falls below zero and the lower bound wins, so
// the answer is 0; for example n 7 with count 5 gives 4.
std::int32_t clamp_frame(std::int32_t n, std::int32_t frame_count)
{
    if (n >= frame_count)
        n = frame_count - 1;
    return n < 0 ? 0 : n;
}

}  // namespace

std::int32_t TextureSequence::frame_at(float t) const
{
    if (frame_count_ <= 1)
        return 0;
    // Example: start 1, duration 0.5, t 0.2 gives (0.2 - 1) / 0.5 = -1.6, which truncates to -1
    // and is turned into frame 1 by the next step.
    std::int32_t n = math::truncate_to_int32((t - start_) / frame_duration_);
    // INT32_MIN (out of range, not a number) has no positive twin and stays negative.
    if (n < 0 && n != INT32_MIN)
        n = -n;
    return clamp_frame(n, frame_count_);
}

// The moment the last frame ends: count times duration after the start, so 10 frames of 0.033 from
// 0 end at 0.33.
float TextureSequence::end_time() const { return static_cast<float>(frame_count_) * frame_duration_ + start_; }

void TextureSequence::save(io::OStream& out) const
{
    io::write_pod32(out, std::int32_t{0});
    io::write_pod32(out, frame_duration_);
    io::write_pod32(out, start_);
    io::write_pod32(out, frame_count_);
}

void TextureSequence::load(io::IStream& in)
{
    // The version is read only to skip it: every version has the same four fields in the same
    // order.
    std::int32_t version = 0;
    io::read_pod32(in, version);
    io::read_pod32(in, frame_duration_);
    io::read_pod32(in, start_);
    io::read_pod32(in, frame_count_);
}

std::int32_t TextureSwitcher::frame_at(float t) const
{
    if (frame_track_.empty())
        return 0;
    return clamp_frame(frame_track_.get(t), frame_count_);
}

void TextureSwitcher::clear()
{
    frame_count_ = 0;
    frame_track_.clear();
    frame_track_.set_range(0.0f, 0.0f);
}

void TextureSwitcher::add_key(float time, std::int32_t frame)
{
    frame_track_.insert({frame, time});
    if (!frame_track_.empty())
        frame_track_.set_range(frame_track_.key_at(0).time, time);
}

void TextureSwitcher::save(io::OStream& out) const
{
    // Always writes the current version, so a saved record always carries the start that load then
    // reads back.
    io::write_pod(out, version_current);
    io::write_pod32(out, end_);
    io::write_pod32(out, static_cast<std::int32_t>(names_.size()));
    for (const std::string& name : names_)
        out.write_string(name);
    frame_track_.save(out);
    io::write_pod32(out, frame_count_);
    io::write_pod32(out, start_);
}

void TextureSwitcher::load(io::IStream& in)
{
    std::uint8_t version = version_current;
    in.read_byte(version);
    io::read_pod32(in, end_);
    const std::int32_t count = detail::read_container_count(in);
    // Names are replaced, not appended to, and a name whose read failed is not kept.
    names_.clear();
    // Every name takes at least its four length bytes, so a damaged count ends at the first
    // failed read.
    for (std::int32_t i = 0; i < count && in; ++i) {
        std::string name;
        in.read_string(name);
        if (in)
            names_.push_back(std::move(name));
    }
    frame_track_.load(in);
    io::read_pod32(in, frame_count_);
    // Only version 0 ends after the count; every other version byte, unknown ones included, reads
    // a start.
    if (version == version_without_start)
        start_ = 0.0f;
    else
        io::read_pod32(in, start_);
}

}  // namespace velto::kit::a3d
