#pragma once
// Key types of the key-frame tracks: a value followed by a float time, in memory and in files,
// and the blends the linear tracks use between two keys.
#include "velto/io/stream.h"
#include "velto/math/quaternion.h"
#include "velto/math/vector3.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

namespace velto::g {

static_assert(sizeof(math::Vector3<float>) == 12 && sizeof(math::Quaternion<float>) == 16,
              "key values are stored as their bytes");

// A value at a time; the key types differ only by the lookup their tracks use.
template <class T>
struct TimedValue {
    using value_type = T;
    T value{};
    float time = 0.0f;

    TimedValue() = default;
    TimedValue(T v, float t) : value(std::move(v)), time(t) {}
};

template <class T>
struct LinearKey : TimedValue<T> {
    using TimedValue<T>::TimedValue;
};

template <class T>
struct DiscreteKey : TimedValue<T> {
    using TimedValue<T>::TimedValue;
};

// Float keys of their own class name (the visibility tracks), laid out as the float keys.
struct LinearFloatKey : LinearKey<float> {
    using LinearKey<float>::LinearKey;
};
struct DiscreteFloatKey : DiscreteKey<float> {
    using DiscreteKey<float>::DiscreteKey;
};

// Blends of a and b by f, all in single precision. Value types of other namespaces (colours)
// bring their own `blend`, found by argument-dependent lookup.
inline float blend(float a, float b, float f) { return a + (b - a) * f; }

inline math::Vector3<float> blend(const math::Vector3<float>& a, const math::Vector3<float>& b, float f)
{
    return {blend(a.x, b.x, f), blend(a.y, b.y, f), blend(a.z, b.z, f)};
}

// Spherical blend along the shorter arc; nearly equal rotations blend linearly. The result is
// not normalised.
inline math::Quaternion<float> blend(const math::Quaternion<float>& q0, math::Quaternion<float> q1, float f)
{
    float c = q0.dot(q1);
    if (c < 0.0f) {
        c = -c;
        q1 = -q1;
    }
    float k0 = 1.0f - f;
    float k1 = f;
    if (1.0f - c > 0.01f) {
        const float angle = std::acos(c);
        const float s = std::sin(angle);
        k0 = std::sin((1.0f - f) * angle) / s;
        k1 = std::sin(f * angle) / s;
    }
    return q0 * k0 + q1 * k1;
}

// What a track without keys answers: the neutral value of its type.
template <class T>
T empty_track_value()
{
    return T{};
}
template <>
inline math::Quaternion<float> empty_track_value()
{
    return math::Quaternion<float>::identity();
}

// Key values in files: fixed-size values as their bytes, strings counted.
template <class T>
void write_key_value(io::OStream& out, const T& value)
{
    io::write_pod(out, value);
}
inline void write_key_value(io::OStream& out, const std::string& value) { out.write_string(value); }
template <class T>
void read_key_value(io::IStream& in, T& value)
{
    io::read_pod(in, value);
}
inline void read_key_value(io::IStream& in, std::string& value) { in.read_string(value); }

}  // namespace velto::g
