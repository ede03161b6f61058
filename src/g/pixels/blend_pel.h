#pragma once
// Per-pixel draw of a source with alpha over a target pixel.
//
// The alpha is brought to the 8-bit scale (a 4-bit alpha times 17, a 1-bit
// alpha 0 or 255). Alpha 0 leaves the target alone; alpha 255 replaces it
// (copy_value: whole pixels between equal structs and from Rgba8888 into
// Rgbx8888, else the converted colour with opaque alpha and filler kept);
// any other alpha blends each colour channel in the target's channel width:
//   new = (s * a >> 8) + (t * (256 - a) >> 8),
// the source channel first brought to the target's width. The target's alpha
// and filler bits keep their value while blending.

#include "g/pixels/convert_pel.h"

#include <type_traits>

namespace velto::g {

namespace detail {

// new = (s * a >> 8) + (t * (256 - a) >> 8). Each product fits 16 bits (255 * 256 at most);
// computing in 16 bits lets pixel loops use twice the lanes.
constexpr uint16_t mix16(uint16_t sc, uint16_t tc, uint16_t a, uint16_t not_a)
{
    return uint16_t(uint16_t(uint16_t(sc * a) >> 8) + uint16_t(uint16_t(tc * not_a) >> 8));
}

template <ChannelField S, ChannelField D>
constexpr uint32_t blend_channel(uint32_t s, uint32_t t, uint32_t a)
{
    const auto sc = uint16_t(convert_channel<S.bits, D.bits>((s >> S.shift) & channel_mask(S.bits)));
    const auto tc = uint16_t((t >> D.shift) & channel_mask(D.bits));
    return uint32_t(mix16(sc, tc, uint16_t(a), uint16_t(256 - a))) << D.shift;
}

// Red, green and blue as bytes at bits 16, 8 and 0.
template <PixelStruct P>
inline constexpr bool byte_channels = P::red.shift == 16 && P::red.bits == 8 && P::green.shift == 8 &&
                                      P::green.bits == 8 && P::blue.shift == 0 && P::blue.bits == 8;

// The three blended colour channels in the target's places. Between byte-channel structs, red
// and blue are weighed in one word: each product stays below 2^16, so the two never meet, and
// every channel is the same as weighed alone.
template <PixelStruct D, PixelStruct S>
constexpr uint32_t blend_colour(uint32_t s, uint32_t t, uint32_t a)
{
    if constexpr (byte_channels<D> && byte_channels<S>) {
        auto weigh = [](uint32_t v, uint32_t mask, uint32_t k) { return ((v & mask) * k >> 8) & mask; };
        return weigh(s, 0xFF00FFu, a) + weigh(t, 0xFF00FFu, 256 - a) + weigh(s, 0xFF00u, a) +
               weigh(t, 0xFF00u, 256 - a);
    } else {
        return blend_channel<S::red, D::red>(s, t, a) | blend_channel<S::green, D::green>(s, t, a) |
               blend_channel<S::blue, D::blue>(s, t, a);
    }
}

// A channel of a pixel value given as its low and high 16-bit halves (no channel straddles them),
// so that loops over 16-bit targets keep 16-bit lanes from the load on.
template <ChannelField F>
constexpr uint16_t field16(uint16_t lo, uint16_t hi)
{
    static_assert(F.shift >= 16 || F.shift + F.bits <= 16);
    if constexpr (F.shift >= 16)
        return uint16_t(uint16_t(hi >> (F.shift - 16)) & channel_mask(F.bits));
    else
        return uint16_t(uint16_t(lo >> F.shift) & channel_mask(F.bits));
}

template <PixelStruct D>
inline constexpr uint32_t colour_mask = channel_mask(D::red.bits) << D::red.shift |
                                        channel_mask(D::green.bits) << D::green.shift |
                                        channel_mask(D::blue.bits) << D::blue.shift;

}  // namespace detail

// Alpha of a source pixel value on the 8-bit scale.
template <PixelStruct S>
requires S::has_alpha constexpr uint32_t alpha8(uint32_t s)
{
    return convert_channel<S::alpha.bits, 8>((s >> S::alpha.shift) & channel_mask(S::alpha.bits));
}

namespace detail {

// blend_value for 16-bit targets, every step in 16 bits: the source's channels are brought to
// the target's widths once and serve both the blend and the opaque copy.
template <PixelStruct D, PixelStruct S>
constexpr uint16_t blend_value16(uint32_t s, uint16_t t)
{
    const auto lo = uint16_t(s), hi = uint16_t(s >> 16);
    const auto a = uint16_t(convert_channel<S::alpha.bits, 8>(field16<S::alpha>(lo, hi)));
    const auto not_a = uint16_t(256 - a);
    const auto r = uint16_t(convert_channel<S::red.bits, D::red.bits>(field16<S::red>(lo, hi)));
    const auto g = uint16_t(convert_channel<S::green.bits, D::green.bits>(field16<S::green>(lo, hi)));
    const auto b = uint16_t(convert_channel<S::blue.bits, D::blue.bits>(field16<S::blue>(lo, hi)));
    const auto blended = uint16_t(uint16_t(t & ~colour_mask<D>) |
                                  uint16_t(mix16(r, field16<D::red>(t, 0), a, not_a) << D::red.shift) |
                                  uint16_t(mix16(g, field16<D::green>(t, 0), a, not_a) << D::green.shift) |
                                  uint16_t(mix16(b, field16<D::blue>(t, 0), a, not_a) << D::blue.shift));
    uint16_t copied;
    if constexpr (std::is_same_v<S, D>) {
        copied = lo;
    } else {
        copied = uint16_t(uint16_t(t & D::spare_mask) | uint16_t(r << D::red.shift) | uint16_t(g << D::green.shift) |
                          uint16_t(b << D::blue.shift));
        if constexpr (D::has_alpha)
            copied |= uint16_t(convert_channel<S::alpha.bits, D::alpha.bits>(field16<S::alpha>(lo, hi))
                               << D::alpha.shift);
    }
    return a == 255 ? copied : blended;
}

}  // namespace detail

// Value of target pixel t after drawing source pixel s over it.
template <PixelStruct D, PixelStruct S>
requires S::has_alpha constexpr uint32_t blend_value(uint32_t s, uint32_t t)
{
    // Alpha 0 needs no case of its own: the blend then gives t's channels back unchanged. With a
    // single select and no table look-ups, pixel loops vectorise.
    if constexpr (D::bytes == 2) {
        return detail::blend_value16<D, S>(s, uint16_t(t));
    } else {
        const uint32_t a = alpha8<S>(s);
        const uint32_t blended = (t & ~detail::colour_mask<D>) | detail::blend_colour<D, S>(s, t, a);
        const uint32_t copied = copy_value<S, D>(s, t);
        return a == 255 ? copied : blended;
    }
}

// The kernel for one (target, source) pair: changes the target pixel only.
template <PixelStruct D, PixelStruct S>
requires S::has_alpha inline void blend_pel(D* target, const S* source)
{
    target->set_value(blend_value<D, S>(source->value(), target->value()));
}

}  // namespace velto::g
