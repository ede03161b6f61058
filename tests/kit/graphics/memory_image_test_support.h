#pragma once
// Small software images for the image tests: made without an application, filled from a list
// of 0xAARRGGBB words.
#include "kit/graphics/memory_image.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace image_test {

typedef std::vector<std::uint32_t> Pixels;

// The drawing colour that leaves the source's pixels as they are.
inline const Kit::Color kWhite(255, 255, 255, 255);

// Opaque pixels the blit and transform tests move about.
inline const std::uint32_t A = 0xFFAA0000u, B = 0xFF00BB00u, C = 0xFF0000CCu;

inline std::unique_ptr<Kit::MemoryImage> make_image(int width, int height, const Pixels& pixels)
{
    auto image = std::make_unique<Kit::MemoryImage>(nullptr);
    image->SetBits(pixels.data(), width, height, true);
    return image;
}

inline std::unique_ptr<Kit::MemoryImage> make_filled(int width, int height, std::uint32_t value)
{
    return make_image(width, height, Pixels(static_cast<std::size_t>(width) * height, value));
}

inline Pixels pixels_of(Kit::MemoryImage& image)
{
    const std::uint32_t* bits = image.GetBits();
    return Pixels(bits, bits + static_cast<std::size_t>(image.mWidth) * image.mHeight);
}

inline bool guard_intact(Kit::MemoryImage& image)
{
    return image.GetBits()[static_cast<std::size_t>(image.mWidth) * image.mHeight] == Kit::kBitsGuardWord;
}

}  // namespace image_test
