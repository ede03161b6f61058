#pragma once
// Per-pair pixel conversions between the eight pixel structs.
//
// Red, green and blue go from their own source field to their own target field
// through the channel width rule. Alpha changes width when both sides have it,
// becomes opaque when only the target has it and is dropped otherwise. Filler
// bits of the target keep their value; filler bits of the source are never read.

#include "g/pixels/channel.h"
#include "g/pixels/pixel.h"

#include <type_traits>

namespace velto::g {

namespace detail {

template <ChannelField From, ChannelField To>
constexpr uint32_t move_channel(uint32_t value)
{
    const uint32_t x = (value >> From.shift) & channel_mask(From.bits);
    return convert_channel<From.bits, To.bits>(x) << To.shift;
}

}  // namespace detail

// Source value s (struct S) converted to struct T over the previous target value t.
template <PixelStruct S, PixelStruct T>
constexpr uint32_t convert_value(uint32_t s, uint32_t t)
{
    uint32_t out = t & T::spare_mask;
    out |= detail::move_channel<S::red, T::red>(s);
    out |= detail::move_channel<S::green, T::green>(s);
    out |= detail::move_channel<S::blue, T::blue>(s);
    if constexpr (T::has_alpha) {
        if constexpr (S::has_alpha)
            out |= detail::move_channel<S::alpha, T::alpha>(s);
        else
            out |= channel_mask(T::alpha.bits) << T::alpha.shift;
    }
    return out;
}

// Converts a source pixel into a target pixel of a different struct.
template <PixelStruct S, PixelStruct T>
requires(!std::is_same_v<S, T>) inline void convert_pel(const S& source, T& target)
{
    target.set_value(convert_value<S, T>(source.value(), target.value()));
}

// The pixel that a converting copy writes: whole pixels between equal structs
// and from Rgba8888 into Rgbx8888 (alpha lands in the filler byte), the
// conversion above for every other pair.
template <PixelStruct S, PixelStruct T>
constexpr uint32_t copy_value(uint32_t s, uint32_t t)
{
    if constexpr (std::is_same_v<S, T> || (std::is_same_v<S, Rgba8888> && std::is_same_v<T, Rgbx8888>))
        return s;
    else
        return convert_value<S, T>(s, t);
}

// Whether a source pixel equals the raw key K under the key mask of its struct.
template <PixelStruct S>
constexpr bool matches_key(uint32_t s, uint32_t key)
{
    return ((s ^ key) & S::key_mask) == 0;
}

}  // namespace velto::g
