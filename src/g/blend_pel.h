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

#include "g/convert_pel.h"

namespace velto::g {

namespace detail {

template <ChannelField S, ChannelField D>
constexpr uint32_t blend_channel(uint32_t s, uint32_t t, uint32_t a)
{
    const uint32_t sc = convert_channel<S.bits, D.bits>((s >> S.shift) & channel_mask(S.bits));
    const uint32_t tc = (t >> D.shift) & channel_mask(D.bits);
    return (((sc * a) >> 8) + ((tc * (256 - a)) >> 8)) << D.shift;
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

template <PixelStruct D>
inline constexpr uint32_t colour_mask = channel_mask(D::red.bits) << D::red.shift |
                                        channel_mask(D::green.bits) << D::green.shift |
                                        channel_mask(D::blue.bits) << D::blue.shift;

}  // namespace detail

// Alpha of a source pixel value on the 8-bit scale.
template <PixelStruct S>
    requires S::has_alpha
constexpr uint32_t alpha8(uint32_t s)
{
    return convert_channel<S::alpha.bits, 8>((s >> S::alpha.shift) & channel_mask(S::alpha.bits));
}

// Value of target pixel t after drawing source pixel s over it.
template <PixelStruct D, PixelStruct S>
    requires S::has_alpha
constexpr uint32_t blend_value(uint32_t s, uint32_t t)
{
    const uint32_t a = alpha8<S>(s);
    // Alpha 0 needs no case of its own: the blend then gives t's channels back unchanged. With a
    // single select and no table look-ups, pixel loops vectorise.
    const uint32_t blended = (t & ~detail::colour_mask<D>) | detail::blend_colour<D, S>(s, t, a);
    return a == 255 ? copy_value<S, D>(s, t) : blended;
}

// The kernel for one (target, source) pair: changes the target pixel only.
template <PixelStruct D, PixelStruct S>
    requires S::has_alpha
inline void blend_pel(D* target, const S* source)
{
    target->set_value(blend_value<D, S>(source->value(), target->value()));
}

}  // namespace velto::g
