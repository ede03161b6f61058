#pragma once
// Changing the width of one colour channel.
//
// An n-bit value x becomes the nearest m-bit value:
//   floor((x * (2^m - 1) + floor((2^n - 1) / 2)) / (2^n - 1)).
// The tables are built at compile time, so the pixel loops only index them.

#include <array>
#include <cstdint>

namespace velto::g {

namespace detail {

template <unsigned From, unsigned To>
constexpr std::array<uint8_t, (1u << From)> make_channel_table()
{
    std::array<uint8_t, (1u << From)> table{};
    constexpr uint32_t from_max = (1u << From) - 1u;
    constexpr uint32_t to_max = (1u << To) - 1u;
    for (uint32_t x = 0; x <= from_max; ++x)
        table[x] = static_cast<uint8_t>((x * to_max + from_max / 2) / from_max);
    return table;
}

}  // namespace detail

template <unsigned From, unsigned To>
inline constexpr std::array<uint8_t, (1u << From)> channel_table = detail::make_channel_table<From, To>();

// The channel value x (From bits) on the To-bit scale; equal widths copy.
template <unsigned From, unsigned To>
constexpr uint32_t convert_channel(uint32_t x)
{
    static_assert(From >= 1 && From <= 8 && To >= 1 && To <= 8);
    if constexpr (From == To)
        return x;
    else
        return channel_table<From, To>[x];
}

}  // namespace velto::g
