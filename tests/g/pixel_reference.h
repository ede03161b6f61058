#pragma once
// A plain model of the pixel layouts and of the channel width rule, written
// from the layout table with explicit masks and floating-point rounding, so
// the tests compare the library's table-driven code with an independent model.

#include "g/image/image_row.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace pixel_reference {

struct Channels {
    uint32_t r = 0, g = 0, b = 0, a = 0;
    int r_bits = 0, g_bits = 0, b_bits = 0, a_bits = 0;  // a_bits 0: no alpha
};

inline Channels decode(int type, uint32_t v)
{
    switch (type) {
    case 1:
    case 2:
        return {v >> 16 & 0xFF, v >> 8 & 0xFF, v & 0xFF, 0, 8, 8, 8, 0};
    case 3:
        return {v >> 16 & 0xFF, v >> 8 & 0xFF, v & 0xFF, v >> 24, 8, 8, 8, 8};
    case 4:
        return {v >> 11 & 0x1F, v >> 5 & 0x3F, v & 0x1F, 0, 5, 6, 5, 0};
    case 5:
        return {v >> 10 & 0x1F, v >> 5 & 0x1F, v & 0x1F, 0, 5, 5, 5, 0};
    case 6:
        return {v >> 10 & 0x1F, v >> 5 & 0x1F, v & 0x1F, v >> 15 & 1, 5, 5, 5, 1};
    case 7:
        return {v >> 8 & 0xF, v >> 4 & 0xF, v & 0xF, 0, 4, 4, 4, 0};
    case 8:
        return {v >> 8 & 0xF, v >> 4 & 0xF, v & 0xF, v >> 12 & 0xF, 4, 4, 4, 4};
    default:
        return {};
    }
}

inline uint32_t encode(int type, uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    switch (type) {
    case 1:
    case 2:
        return r << 16 | g << 8 | b;
    case 3:
        return a << 24 | r << 16 | g << 8 | b;
    case 4:
        return r << 11 | g << 5 | b;
    case 5:
        return r << 10 | g << 5 | b;
    case 6:
        return a << 15 | r << 10 | g << 5 | b;
    case 7:
        return r << 8 | g << 4 | b;
    case 8:
        return a << 12 | r << 8 | g << 4 | b;
    default:
        return 0;
    }
}

inline Channels layout(int type) { return decode(type, 0); }

inline uint32_t spare_bits(int type)
{
    return type == 2 ? 0xFF000000u : type == 5 ? 0x8000u : type == 7 ? 0xF000u : 0u;
}

// Nearest value on the target scale.
inline uint32_t rescale(uint32_t x, int from_bits, int to_bits)
{
    const double from_max = (1u << from_bits) - 1, to_max = (1u << to_bits) - 1;
    return static_cast<uint32_t>(std::lround(x * to_max / from_max));
}

// Source value s of type st converted into type tt over the old target value.
inline uint32_t convert(int st, uint32_t s, int tt, uint32_t old_target)
{
    const Channels in = decode(st, s), out = layout(tt);
    uint32_t a = 0;
    if (out.a_bits)
        a = in.a_bits ? rescale(in.a, in.a_bits, out.a_bits) : (1u << out.a_bits) - 1;
    return (old_target & spare_bits(tt)) |
           encode(tt, rescale(in.r, in.r_bits, out.r_bits), rescale(in.g, in.g_bits, out.g_bits),
                  rescale(in.b, in.b_bits, out.b_bits), a);
}

// What a converting copy writes: whole pixels for equal types and from
// Rgba8888 into Rgbx8888, the conversion otherwise.
inline uint32_t copy(int st, uint32_t s, int tt, uint32_t old_target)
{
    if (st == tt || (st == 3 && tt == 2))
        return s;
    return convert(st, s, tt, old_target);
}

inline const char* type_name(int type)
{
    static const char* const names[] = {"none",     "Rgb888",   "Rgbx8888", "Rgba8888", "Rgb565",
                                        "Rgbx5551", "Rgba5551", "Rgbx4444", "Rgba4444", "Index8",
                                        "Type10",   "Type11",   "Type12"};
    return type >= 0 && type <= 12 ? names[type] : "unknown";
}

inline const std::vector<int>& struct_types()
{
    static const std::vector<int> types{1, 2, 3, 4, 5, 6, 7, 8};
    return types;
}

inline uint32_t value_mask(int type)
{
    const int bytes = velto::g::bytes_per_pixel(type);
    return bytes >= 4 ? 0xFFFFFFFFu : (1u << (8 * bytes)) - 1u;
}

// Raw pixel access that keeps every byte (filler included).
inline uint32_t raw_pixel(velto::g::ImageRow& image, int x, int y)
{
    const int bytes = velto::g::bytes_per_pixel(image.type());
    const uint8_t* at = image.pixels() + y * image.pitch() + x * bytes;
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= uint32_t(at[i]) << (8 * i);
    return v;
}

inline void set_raw_pixel(velto::g::ImageRow& image, int x, int y, uint32_t v)
{
    const int bytes = velto::g::bytes_per_pixel(image.type());
    uint8_t* at = image.pixels() + y * image.pitch() + x * bytes;
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<uint8_t>(v >> (8 * i));
}

// An image whose pixels, row by row, are `values` (repeated if too few).
inline void make_image(velto::g::ImageRow& image, int type, int width, int height, const std::vector<uint32_t>& values,
                       velto::g::Palette* palette = nullptr)
{
    image.set_format(width, height, palette ? velto::g::PelFmt(type, palette) : velto::g::PelFmt(type));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            set_raw_pixel(image, x, y, values.empty() ? 0 : values[(y * width + x) % values.size()]);
}

inline std::vector<uint32_t> pixels_of(velto::g::ImageRow& image)
{
    std::vector<uint32_t> out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            out.push_back(raw_pixel(image, x, y));
    return out;
}

// Deterministic spread of sample values of a type, extremes included.
inline std::vector<uint32_t> sample_values(int type, int count)
{
    std::vector<uint32_t> out{0u & value_mask(type), 0xFFFFFFFFu & value_mask(type)};
    uint32_t state = 12345u + uint32_t(type);
    while (int(out.size()) < count) {
        state = state * 214013u + 2531011u;
        const uint32_t hi = state >> 16;
        state = state * 214013u + 2531011u;
        out.push_back(((hi << 16) | (state >> 16)) & value_mask(type));
    }
    return out;
}

// A memory image of the given type with pixel values row by row.
inline std::unique_ptr<velto::g::ImageRow> image(int type, int w, int h, const std::vector<uint32_t>& values,
                                                 velto::g::Palette* palette = nullptr)
{
    auto img = std::make_unique<velto::g::ImageRow>();
    img->set_format(w, h, palette ? velto::g::PelFmt(type, palette) : velto::g::PelFmt(type));
    const int bytes = velto::g::bytes_per_pixel(type);
    for (int i = 0; i < w * h; ++i)
        std::memcpy(img->pixels() + i * bytes, &values[std::size_t(i)], std::size_t(bytes));
    return img;
}

// A 5-6-5 pixel of the channels.
inline uint32_t rgb565(uint32_t r, uint32_t g, uint32_t b) { return r << 11 | g << 5 | b; }

}  // namespace pixel_reference
