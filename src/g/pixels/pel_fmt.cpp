/*
 * Manages the palette ownership of a pixel format and routes its pixel conversions. Formats with a
 * palette go through the palette; the others go through convert_pixel_value, which picks both
 * pixel structs at run time and applies convert_value.
 */
#include "g/pixels/pel_fmt.h"

#include "g/pixels/convert_pel.h"

#include <type_traits>

namespace velto::g {

PelFmt::PelFmt(const PelFmt& other) : type_(other.type_)
{
    if (other.palette_) {
        palette_ = new Palette(*other.palette_);
        owns_palette_ = true;
    }
}

PelFmt& PelFmt::operator=(const PelFmt& other)
{
    if (this == &other)
        return *this;
    // The copy is made before the old palette is deleted, so a failing allocation leaves this
    // format unchanged.
    Palette* copy = other.palette_ ? new Palette(*other.palette_) : nullptr;
    if (owns_palette_)
        delete palette_;
    type_ = other.type_;
    palette_ = copy;
    owns_palette_ = copy != nullptr;
    return *this;
}

PelFmt::~PelFmt()
{
    if (owns_palette_)
        delete palette_;
}

uint32_t convert_pixel_value(uint32_t value, int source_type, int target_type)
{
    uint32_t out = 0;
    with_pixel_struct(source_type, [&](auto source) {
        using S = decltype(source);
        with_pixel_struct(target_type, [&](auto target) {
            using T = decltype(target);
            if constexpr (std::is_same_v<S, T>)
                out = std::is_same_v<S, Rgbx8888> ? value & 0x00FFFFFFu : value;
            else
                out = convert_value<S, T>(value, 0);
        });
    });
    return out;
}

uint32_t PelFmt::convert_pixel(uint32_t value, int target_type) const
{
    if (palette_)
        return palette_->convert_entry(value, target_type);
    return convert_pixel_value(value, type_, target_type);
}

uint32_t PelFmt::from_argb(uint32_t argb) const
{
    if (palette_)
        return palette_->nearest(argb);
    return convert_pixel_value(argb, pel_type::rgba8888, type_);
}

}  // namespace velto::g
