/*
 * Resizes pixel data between two locked images, by area averaging or by nearest sampling. resample
 * checks its arguments, picks the pixel struct from the type code, and picks a plain or keyed
 * collector. run_area then picks the wrap variant of resample_area, which feeds the collector the
 * samples of each destination pixel's source area and writes their mean. Image::resize sets the
 * destination format, copies to a temporary when resizing in place, locks both images, and takes
 * the plain or keyed path by whether the source has its colour key on.
 */
#include "g/resample/resample.h"

#include "g/image/image_row.h"
#include "g/resample/collectors.h"
#include "g/resample/samplers.h"

#include <cstring>
#include <memory>
#include <type_traits>

namespace velto::g {
namespace {

// Area resampler for struct T: WrapX / WrapY tell which axes wrap; Collector is plain or void.
template <PixelStruct T, bool WrapX, bool WrapY, class Collector>
void resample_area(uint8_t* dst, int32_t dst_pitch, int32_t dw, int32_t dh, const uint8_t* src, int32_t src_pitch,
                   int32_t sw, int32_t sh, Collector& c)
{
    // Source pixels per destination pixel, in 16.16: sw = 4 and dw = 2 give 0x20000, a step with
    // zero fraction.
    const int32_t stepx = (sw * 0x10000) / dw;
    const int32_t stepy = (sh * 0x10000) / dh;
    // Going through a local T means the destination is never accessed through a T pointer,
    // whatever alignment its row offsets give.
    auto put = [&](uint8_t* at) {
        T p;
        std::memcpy(&p, at, sizeof p);  // keeps bits get() leaves alone
        c.get(p);
        std::memcpy(at, &p, sizeof p);
    };

    // Taken only when both steps have zero fraction and the source is more than one pixel wide and
    // tall. A source one pixel wide or tall takes the interpolating path below.
    if ((stepx & 0xFFFF) == 0 && (stepy & 0xFFFF) == 0 && sw > 1 && sh > 1) {
        // Whole source pixels per destination pixel: plain means of point samples.
        for (int32_t i = 0; i < dh; ++i, dst += dst_pitch) {
            const int32_t r0 = int32_t((int64_t(i) * sh * 0x10000 / dh) >> 16);
            const int32_t r1 = int32_t((int64_t(i + 1) * sh * 0x10000 / dh) >> 16);
            uint8_t* out = dst;
            for (int32_t j = 0; j < dw; ++j, out += T::bytes) {
                // Destination column j covers source columns c0 to c1 - 1. With sw = 4, dw = 2 and
                // j = 1, c0 = 2 and c1 = 4, so each output is the mean of a 2 by 2 block.
                const int32_t c0 = int32_t((int64_t(j) * sw * 0x10000 / dw) >> 16);
                const int32_t c1 = int32_t((int64_t(j + 1) * sw * 0x10000 / dw) >> 16);
                for (int32_t r = r0; r < r1; ++r)
                    for (int32_t col = c0; col < c1; ++col)
                        sample_point<T, false, false>(src, src_pitch, sw, sh, col << 16, r << 16, c);
                put(out);
            }
        }
        return;
    }

    // An axis that does not wrap and is not reduced spreads its positions over size - 1,
    // so no interpolation starts at its last column (row).
    const int64_t W = (!WrapX && stepx <= 0x10000) ? sw - 1 : sw;
    const int64_t H = (!WrapY && stepy <= 0x10000) ? sh - 1 : sh;
    int32_t y0 = 0;
    for (int32_t i = 0; i < dh; ++i, dst += dst_pitch) {
        // y1 is the end of this row's span in 16.16. Rows yi + 1 to ylast each add a horizontal
        // sample beside the corner sample taken at y0.
        const int32_t y1 = int32_t(int64_t(i + 1) * H * 0x10000 / dh);
        const int32_t yi = y0 >> 16, ylast = (y1 - 1) >> 16;
        int32_t x0 = 0;
        uint8_t* out = dst;
        for (int32_t j = 0; j < dw; ++j, out += T::bytes) {
            // Trace for sw = 3, dw = 5, clamped: W = 2, and column 4 gets x0 = 104857 and x1 =
            // 131072. That makes xi = xlast = 1, so the single bilinear sample sits at 1.6,
            // between columns 1 and 2. With W = 3 it would start at 2.4, past the last column.
            const int32_t x1 = int32_t(int64_t(j + 1) * W * 0x10000 / dw);
            const int32_t xi = x0 >> 16, xlast = (x1 - 1) >> 16;
            sample_bilinear<T>(src, src_pitch, sw, sh, x0, y0, c);
            // Each whole source column inside the span after the first adds a vertical sample on
            // the corner row, so a reduced axis contributes every column it passes.
            for (int32_t col = xi + 1; col <= xlast; ++col)
                sample_vertical<T>(src, src_pitch, sw, sh, col << 16, y0, c);
            for (int32_t r = yi + 1; r <= ylast; ++r) {
                sample_horizontal<T>(src, src_pitch, sw, sh, x0, r << 16, c);
                for (int32_t col = xi + 1; col <= xlast; ++col)
                    sample_point<T>(src, src_pitch, sw, sh, col << 16, r << 16, c);
            }
            put(out);
            // Each end becomes the next start, so neighbouring destination pixels neither share
            // nor skip any part of the source span.
            x0 = x1;
        }
        y0 = y1;
    }
}

template <PixelStruct T>
using PlainCollector = std::conditional_t<T::has_alpha, RGBACollector<T>, RGBCollector<T>>;
template <PixelStruct T>
using VoidCollector = std::conditional_t<T::has_alpha, RGBACollectorVoid<T>, RGBCollectorVoid<T>>;

template <PixelStruct T, class Collector>
void run_area(uint32_t mode, const Image::Lock& dst, int32_t dw, int32_t dh, const Image::Lock& src, int32_t sw,
              int32_t sh, Collector& c)
{
    switch (mode) {
    case ResampleMode::clamp:
        resample_area<T, false, false>(dst.bits, dst.pitch, dw, dh, src.bits, src.pitch, sw, sh, c);
        break;
    case ResampleMode::wrap_x:
        resample_area<T, true, false>(dst.bits, dst.pitch, dw, dh, src.bits, src.pitch, sw, sh, c);
        break;
    case ResampleMode::wrap_y:
        resample_area<T, false, true>(dst.bits, dst.pitch, dw, dh, src.bits, src.pitch, sw, sh, c);
        break;
    case ResampleMode::wrap:
        resample_area<T, true, true>(dst.bits, dst.pitch, dw, dh, src.bits, src.pitch, sw, sh, c);
        break;
    default:
        break;
    }
}

void run_nearest(int bytes, const Image::Lock& dst, int32_t dw, int32_t dh, const Image::Lock& src, int32_t sw,
                 int32_t sh)
{
    switch (bytes) {
    case 1:
        scale_nearest<1>(dst.bits, dst.pitch, dw, dh, src.bits, src.pitch, sw, sh);
        break;
    case 2:
        scale_nearest<2>(dst.bits, dst.pitch, dw, dh, src.bits, src.pitch, sw, sh);
        break;
    case 3:
        scale_nearest<3>(dst.bits, dst.pitch, dw, dh, src.bits, src.pitch, sw, sh);
        break;
    case 4:
        scale_nearest<4>(dst.bits, dst.pitch, dw, dh, src.bits, src.pitch, sw, sh);
        break;
    default:
        break;
    }
}

template <bool Keyed>
void resample(uint32_t mode, const Image::Lock& dst, int32_t dw, int32_t dh, const Image::Lock& src, int32_t sw,
              int32_t sh, uint32_t key_pixel, int type)
{
    // Nothing is written for a mode above wrap, a null buffer, or any size below 1.
    if (mode > ResampleMode::wrap || !dst.bits || !src.bits || dw < 1 || dh < 1 || sw < 1 || sh < 1)
        return;
    // Palette indices are never averaged: index8 is always scaled by nearest sampling, whatever
    // the mode.
    if (type == pel_type::index8) {
        run_nearest(1, dst, dw, dh, src, sw, sh);
        return;
    }
    // Type codes other than 1 to 9 match no struct, so the destination is left as it is.
    with_pixel_struct(type, [&](auto pel) {
        using T = decltype(pel);
        if (mode == ResampleMode::point) {
            run_nearest(T::bytes, dst, dw, dh, src, sw, sh);
        } else if constexpr (Keyed) {
            // The key in the struct's width; an Rgba8888 key counts as opaque.
            const uint32_t key = std::is_same_v<T, Rgba8888> ? key_pixel | 0xFF000000u : key_pixel;
            // The collector skips samples equal to the key under the struct's key mask, so key
            // pixels add nothing to their neighbours' means. An area of key pixels only comes out
            // as the key.
            VoidCollector<T> c(make_pel<T>(key));
            run_area<T>(mode, dst, dw, dh, src, sw, sh, c);
        } else {
            PlainCollector<T> c;
            run_area<T>(mode, dst, dw, dh, src, sw, sh, c);
        }
    });
}

// A memory image with the same size, format, key and pixels as the source.
void copy_exactly(Image& to, Image& source)
{
    to.set_format(source.width(), source.height(), source.format());
    if (source.key_on()) {
        to.fill(source.key_pixel());
        to.set_color_key(source.key_pixel());
    }
    to.assign_from(0, 0, source);
}

}  // namespace

void resample_plain(uint32_t mode, const Image::Lock& dst, int32_t dst_width, int32_t dst_height,
                    const Image::Lock& src, int32_t src_width, int32_t src_height, uint32_t key_pixel, int type)
{
    resample<false>(mode, dst, dst_width, dst_height, src, src_width, src_height, key_pixel, type);
}

void resample_keyed(uint32_t mode, const Image::Lock& dst, int32_t dst_width, int32_t dst_height,
                    const Image::Lock& src, int32_t src_width, int32_t src_height, uint32_t key_pixel, int type)
{
    resample<true>(mode, dst, dst_width, dst_height, src, src_width, src_height, key_pixel, type);
}

void Image::resize(Image& source, int32_t width, int32_t height, uint32_t mode)
{
    if (width == source.width() && height == source.height()) {
        if (&source != this)
            copy_exactly(*this, source);
        return;
    }
    std::unique_ptr<ImageRow> temporary;
    Image* from = &source;
    // set_format below reshapes this image, so resizing an image into itself first copies the
    // source into a temporary and reads from that.
    if (&source == this) {
        temporary = std::make_unique<ImageRow>();
        copy_exactly(*temporary, source);
        from = temporary.get();
    }
    set_format(width, height, from->format());
    Image::Lock dst;
    lock(dst, nullptr, lock_discard);
    Image::Lock src;
    from->lock(src, nullptr, lock_read);
    // resample<false> never reads key_pixel, so the plain path ignores the key it is passed.
    if (from->key_on())
        resample_keyed(mode, dst, width, height, src, from->width(), from->height(), from->key_pixel(), from->type());
    else
        resample_plain(mode, dst, width, height, src, from->width(), from->height(), from->key_pixel(), from->type());
    // The destination is released before the source.
    if (dst.bits) {
        unlock(dst);
        dst.bits = nullptr;
    }
}

}  // namespace velto::g
