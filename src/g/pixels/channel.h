#pragma once
// Changing the width of one colour channel.
//
// An n-bit value x becomes the nearest m-bit value:
//   floor((x * (2^m - 1) + floor((2^n - 1) / 2)) / (2^n - 1)).

#include <cstdint>

namespace velto::g {

// floor(x / 255) for 0 <= x < 65535 (every product of two 8-bit values), without a division;
// in the type of x, so 16-bit callers keep 16-bit lanes.
template <class T>
constexpr T div255(T x)
{
    return T(T(x + 1 + (x >> 8)) >> 8);
}

// The channel value x (From bits) on the To-bit scale; equal widths copy. The divisor is a
// constant, so the compiler turns the division into a multiply and shift (from 8 bits, the
// cheaper div255: the dividend stays below 255 * 255 + 128), and loops over pixels vectorise
// (a table look-up per channel would not).
template <unsigned From, unsigned To>
constexpr uint32_t convert_channel(uint32_t x)
{
    static_assert(From >= 1 && From <= 8 && To >= 1 && To <= 8);
    constexpr uint32_t from_max = (1u << From) - 1u;
    constexpr uint32_t to_max = (1u << To) - 1u;
    if constexpr (From == To)
        return x;
    else if constexpr (From == 8)
        return div255(uint16_t(x * to_max + from_max / 2));
    else
        return (x * to_max + from_max / 2) / from_max;
}

}  // namespace velto::g
