#pragma once
// Samplers: fetch one, two or four neighbouring source pixels at a 16.16 position and hand
// them to a collector. The image tiles: the base pixel wraps once (positions lie in
// [0, 2 x size)), the right neighbour of the last column is column 0 and the lower
// neighbour of the last row is row 0. With WrapX / WrapY false the caller guarantees that
// the position and its neighbours lie inside the image, and the tests are left out.

#include "g/pixels/pixel.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace velto::g {

namespace detail {

template <class T>
inline T load_pel(const uint8_t* at)
{
    T p;
    std::memcpy(&p, at, sizeof(T));
    return p;
}

template <bool Wrap>
inline int32_t base_index(int32_t i, int32_t size)
{
    if constexpr (Wrap)
        return i >= size ? i - size : i;
    else
        return i;
}

template <bool Wrap>
inline int32_t next_index(int32_t i, int32_t size)
{
    if constexpr (Wrap)
        return i + 1 >= size ? 0 : i + 1;
    else
        return i + 1;
}

template <class T>
inline T pel_at(const uint8_t* pixels, int32_t pitch, int32_t col, int32_t row)
{
    return load_pel<T>(pixels + std::ptrdiff_t(row) * pitch + std::ptrdiff_t(col) * T::bytes);
}

// The pixel under a 16.16 position and its right, lower and diagonal neighbours.
template <PixelStruct T, bool WrapX, bool WrapY>
class Taps {
public:
    Taps(const uint8_t* pixels, int32_t pitch, int32_t width, int32_t height, int32_t x, int32_t y)
        : pixels_(pixels),
          pitch_(pitch),
          ix_(base_index<WrapX>(x >> 16, width)),
          iy_(base_index<WrapY>(y >> 16, height)),
          nx_(next_index<WrapX>(ix_, width)),
          ny_(next_index<WrapY>(iy_, height))
    {}
    T base() const { return pel_at<T>(pixels_, pitch_, ix_, iy_); }
    T right() const { return pel_at<T>(pixels_, pitch_, nx_, iy_); }
    T below() const { return pel_at<T>(pixels_, pitch_, ix_, ny_); }
    T diagonal() const { return pel_at<T>(pixels_, pitch_, nx_, ny_); }

private:
    const uint8_t* pixels_;
    int32_t pitch_;
    int32_t ix_, iy_, nx_, ny_;
};

}  // namespace detail

template <PixelStruct T, bool WrapX = true, bool WrapY = true, class Collector>
void sample_point(const uint8_t* pixels, int32_t pitch, int32_t width, int32_t height, int32_t x, int32_t y,
                  Collector& c)
{
    c.add(detail::Taps<T, WrapX, WrapY>(pixels, pitch, width, height, x, y).base());
}

template <PixelStruct T, bool WrapX = true, bool WrapY = true, class Collector>
void sample_horizontal(const uint8_t* pixels, int32_t pitch, int32_t width, int32_t height, int32_t x, int32_t y,
                       Collector& c)
{
    const detail::Taps<T, WrapX, WrapY> taps(pixels, pitch, width, height, x, y);
    c.add_linear(taps.base(), taps.right(), uint32_t(x & 0xFFFF));
}

template <PixelStruct T, bool WrapX = true, bool WrapY = true, class Collector>
void sample_vertical(const uint8_t* pixels, int32_t pitch, int32_t width, int32_t height, int32_t x, int32_t y,
                     Collector& c)
{
    const detail::Taps<T, WrapX, WrapY> taps(pixels, pitch, width, height, x, y);
    c.add_linear(taps.base(), taps.below(), uint32_t(y & 0xFFFF));
}

template <PixelStruct T, bool WrapX = true, bool WrapY = true, class Collector>
void sample_bilinear(const uint8_t* pixels, int32_t pitch, int32_t width, int32_t height, int32_t x, int32_t y,
                     Collector& c)
{
    const detail::Taps<T, WrapX, WrapY> taps(pixels, pitch, width, height, x, y);
    c.add_bilinear(taps.base(), taps.right(), taps.below(), taps.diagonal(), uint32_t(x & 0xFFFF),
                   uint32_t(y & 0xFFFF));
}

// Nearest-pixel resize of Bytes-byte pixels: every destination pixel is a byte copy of the
// source pixel under its centre. Source sizes stay below 32768.
template <int Bytes>
void scale_nearest(uint8_t* dst, int32_t dst_pitch, int32_t dst_width, int32_t dst_height, const uint8_t* src,
                   int32_t src_pitch, int32_t src_width, int32_t src_height)
{
    static_assert(Bytes >= 1 && Bytes <= 4);
    const int32_t sx = (src_width * 65536) / dst_width;
    const int32_t sy = (src_height * 65536) / dst_height;
    int32_t y = sy / 2;
    for (int32_t i = 0; i < dst_height; ++i, y += sy, dst += dst_pitch) {
        const uint8_t* row = src + std::ptrdiff_t(y >> 16) * src_pitch;
        uint8_t* out = dst;
        int32_t x = sx / 2;
        for (int32_t j = 0; j < dst_width; ++j, x += sx, out += Bytes)
            std::memcpy(out, row + std::ptrdiff_t(x >> 16) * Bytes, Bytes);
    }
}

}  // namespace velto::g
