#pragma once
// Pixel format: a type code and an optional palette.

#include "g/pixels/palette.h"
#include "g/pixels/pixel.h"

#include <cstdint>

namespace velto::g {

class PelFmt {
public:
    using Type = int;

    PelFmt() = default;
    explicit PelFmt(int type) : type_(type) {}
    // The palette is borrowed: it stays the caller's and must outlive the format.
    PelFmt(int type, Palette* palette) : type_(type), palette_(palette) {}

    // Copies deep-copy the palette and own the copy.
    PelFmt(const PelFmt& other);
    PelFmt& operator=(const PelFmt& other);
    virtual ~PelFmt();

    int type() const { return type_; }
    Palette* palette() const { return palette_; }
    bool owns_palette() const { return owns_palette_; }
    int bytes_per_pixel() const { return g::bytes_per_pixel(type_); }

    // A pixel value of this format converted to the target type code. With a
    // palette, value is an entry index. Unknown source or target types give 0.
    uint32_t convert_pixel(uint32_t value, int target_type) const;

    // A 0xAARRGGBB colour as a pixel value of this format (the nearest entry
    // index when the format has a palette).
    uint32_t from_argb(uint32_t argb) const;

private:
    int type_ = pel_type::none;
    Palette* palette_ = nullptr;
    bool owns_palette_ = false;
};

// Pixel value `value` of type `source_type` converted to `target_type`; the
// conversion rule of the structs, filler bits of the result 0. Equal types
// return the value unchanged, except that Rgbx8888 loses its filler byte.
uint32_t convert_pixel_value(uint32_t value, int source_type, int target_type);

}  // namespace velto::g
