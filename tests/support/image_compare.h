#pragma once
// Comparing a drawn picture with the expected one. Channels may differ by a tolerance (rounding of
// blends, 16-bit textures); on a larger difference both pictures are written as PNG files so the
// failure can be looked at, and the message names them and the first pixels that differ.
#include "kit/graphics/memory_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace test_support {

struct ImageTolerance {
    int colour = 0;  // red, green and blue, each
    int alpha = 0;
};

// Pictures of width x height 0xAARRGGBB words. The files are "<name>.actual.png" and
// "<name>.expected.png" in the folder image_diff_folder() names.
::testing::AssertionResult images_match(const std::uint32_t* actual, const std::uint32_t* expected, int width,
                                        int height, ImageTolerance tolerance, const std::string& name);
// Images of different sizes never match.
::testing::AssertionResult images_match(Kit::MemoryImage& actual, Kit::MemoryImage& expected, ImageTolerance tolerance,
                                        const std::string& name);

// $PETALINES_IMAGE_DIFFS, else "image_diffs" in the working folder.
std::string image_diff_folder();

}  // namespace test_support
