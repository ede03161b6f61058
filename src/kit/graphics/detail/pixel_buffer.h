#pragma once
// Sizes of pixel buffers, computed in 64 bits: a negative size, or one of 4 GiB or more (no
// image of the program comes near), fails with std::bad_alloc instead of making a short buffer.
#include <cstddef>
#include <cstdint>
#include <new>

namespace Kit {

// width x height + extra elements of elementSize bytes each.
inline std::size_t checked_buffer_count(int width, int height, std::size_t extra = 0, std::size_t elementSize = 4)
{
    if (width < 0 || height < 0)
        throw std::bad_alloc();
    const std::uint64_t count = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) + extra;
    if (elementSize == 0 || count > 0xFFFFFFFFull / elementSize)
        throw std::bad_alloc();
    return static_cast<std::size_t>(count);
}

// width x height words plus the guard word, which is written.
inline std::uint32_t* new_bits_buffer(int width, int height)
{
    const std::size_t n = checked_buffer_count(width, height, 1);
    std::uint32_t* bits = new std::uint32_t[n];
    bits[n - 1] = 0x4BEEFADE;
    return bits;
}

}  // namespace Kit
