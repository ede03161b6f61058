#pragma once
// Image resampling: point sampling and the area-averaging resampler in four wrap modes,
// one straight-line routine per (pixel struct, mode, keyed or plain). Image::resize is the
// entry point; these are the routines it selects.

#include "g/image/image.h"

#include <cstdint>

namespace velto::g {

enum ResampleMode : uint32_t {
    point = 0,   // pixel under each destination pixel's centre
    clamp = 1,   // area averaging; no axis wraps
    wrap_x = 2,  // the right edge blends with the left
    wrap_y = 3,  // the bottom edge blends with the top
    wrap = 4,    // both
};

// Selects and runs the resampler for a source without (plain) or with (keyed) its colour
// key, from the source lock's pixels into the destination lock's pixels. A mode above 4 or
// a type code without pixel struct (0, 10 to 12) writes nothing; type 9 is point-sampled.
void resample_plain(uint32_t mode, const Image::Lock& dst, int32_t dst_width, int32_t dst_height,
                    const Image::Lock& src, int32_t src_width, int32_t src_height, uint32_t key_pixel, int type);
void resample_keyed(uint32_t mode, const Image::Lock& dst, int32_t dst_width, int32_t dst_height,
                    const Image::Lock& src, int32_t src_width, int32_t src_height, uint32_t key_pixel, int type);

}  // namespace velto::g
