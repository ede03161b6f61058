#pragma once
// Key-frame tracks: keys ordered by time that answer a value at any time, blended between the two
// neighbouring keys (LinearInterpolator) or held from the last key reached (DiscreteInterpolator).
// They travel in object streams and are shared through counted pointers.
#include "velto/io/stream.h"
#include "velto/kit/anim/keys.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace velto::g {

template <class K>
class Interpolator : public io::Object {
public:
    using key_type = K;
    using value_type = typename K::value_type;

    // The range a track carries in its record; the keys never change it.
    float first_time() const { return first_time_; }
    float last_time() const { return last_time_; }
    void set_range(float first, float last)
    {
        first_time_ = first;
        last_time_ = last;
    }

    // Inserts the key in time order; false when a key of that time is there already (the first
    // one stays) or the time is not a number.
    bool insert(const K& key)
    {
        if (std::isnan(key.time))
            return false;
        auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                                   [](const K& k, float time) { return k.time < time; });
        if (at != keys_.end() && at->time == key.time)
            return false;
        keys_.insert(at, key);
        return true;
    }
    void clear() { keys_.clear(); }

    bool empty() const { return keys_.empty(); }
    std::size_t size() const { return keys_.size(); }
    // The n-th key from the smallest time; n must be below size().
    const K& key_at(std::size_t n) const { return keys_[n]; }
    const std::vector<K>& keys() const { return keys_; }

protected:
    // The first key whose time is greater than t, or end().
    typename std::vector<K>::const_iterator first_after(float t) const
    {
        return std::upper_bound(keys_.begin(), keys_.end(), t, [](float time, const K& k) { return time < k.time; });
    }

    // The range, the count and the keys from the smallest time; a failed write ends the keys.
    void write_keys(io::OStream& out) const
    {
        io::write_pod32(out, first_time_);
        io::write_pod32(out, last_time_);
        io::write_pod32(out, static_cast<std::uint32_t>(keys_.size()));
        for (const K& key : keys_) {
            if (!out)
                break;
            write_key_value(out, key.value);
            io::write_pod32(out, key.time);
        }
    }
    // The range, then the count and the keys; the first failed read ends the list. Each key
    // takes at least four bytes, so a damaged count cannot run past the stream's end.
    void read_keys(io::IStream& in, bool clear_first)
    {
        io::read_pod32(in, first_time_);
        io::read_pod32(in, last_time_);
        if (clear_first)
            keys_.clear();
        std::uint32_t count = 0;
        io::read_pod32(in, count);
        for (std::uint32_t i = 0; i < count && in; ++i) {
            K key;
            read_key_value(in, key.value);
            io::read_pod32(in, key.time);
            if (!in)
                break;
            insert(key);
        }
    }

private:
    float first_time_ = std::numeric_limits<float>::max();
    float last_time_ = std::numeric_limits<float>::min();
    std::vector<K> keys_;
};

template <class K>
class LinearInterpolator : public Interpolator<K> {
public:
    using value_type = typename K::value_type;

    // Record tags: the current form, and the older one that reads keys without clearing first.
    static constexpr std::int32_t tag_current = -255;
    static constexpr std::int32_t tag_old = -256;

    // The keys around time t: `from` and `to` are one key alone before the first key and at or
    // after the last; both are none for an empty track.
    struct Span {
        const K* from = nullptr;
        const K* to = nullptr;
        float fraction = 0.0f;
    };
    Span span(float t) const
    {
        const auto& keys = this->keys();
        if (keys.empty())
            return {};
        const auto upper = this->first_after(t);
        if (upper == keys.begin())
            return {&*upper, &*upper, 0.0f};
        const K& lower = *(upper - 1);
        if (upper == keys.end())
            return {&lower, &lower, 0.0f};
        return {&lower, &*upper, (t - lower.time) / (upper->time - lower.time)};
    }

    // The value at time t: the blend of the neighbouring keys, a key's own value at its time.
    value_type get(float t) const
    {
        const Span s = span(t);
        if (!s.from)
            return empty_track_value<value_type>();
        if (s.from == s.to || s.fraction == 0.0f)
            return s.from->value;
        return blend(s.from->value, s.to->value, s.fraction);
    }

    void save(io::OStream& out) const override
    {
        io::write_pod32(out, tag_current);
        this->write_keys(out);
    }
    void load(io::IStream& in) override
    {
        std::int32_t tag = 0;
        io::read_pod32(in, tag);
        if (tag != tag_current && tag != tag_old) {
            // No tag: the four bytes are the first time.
            if (in.rdbuf() && in && in.seekg_relative(-4) == io::Stream::invalid_pos)
                in.setstate(io::Stream::state_fail);
            tag = tag_old;
        }
        this->read_keys(in, tag == tag_current);
    }
};

template <class K>
class DiscreteInterpolator : public Interpolator<K> {
public:
    using value_type = typename K::value_type;

    // The value of the last key at or before t; the first key's before it.
    value_type get(float t) const
    {
        const auto& keys = this->keys();
        if (keys.empty())
            return empty_track_value<value_type>();
        const auto upper = this->first_after(t);
        return upper == keys.begin() ? upper->value : (upper - 1)->value;
    }

    void save(io::OStream& out) const override
    {
        io::write_pod(out, std::uint8_t{0});
        this->write_keys(out);
    }
    void load(io::IStream& in) override
    {
        std::uint8_t ignored = 0;
        in.read_byte(ignored);
        this->read_keys(in, true);
    }
};

}  // namespace velto::g
