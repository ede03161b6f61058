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

#include <type_traits>

#include "g/convert_pel.h"

namespace velto::g {

namespace detail {

// Each product fits 16 bits (255 * 256 at most); computing in 16 bits lets pixel loops use
// twice the lanes.
template <ChannelField S, ChannelField D>
constexpr uint32_t blend_channel(uint32_t s, uint32_t t, uint32_t a)
{
    const auto sc = uint16_t(convert_channel<S.bits, D.bits>((s >> S.shift) & channel_mask(S.bits)));
    const auto tc = uint16_t((t >> D.shift) & channel_mask(D.bits));
    const auto from_source = uint16_t(uint16_t(sc * uint16_t(a)) >> 8);
    const auto from_target = uint16_t(uint16_t(tc * uint16_t(256 - a)) >> 8);
    return uint32_t(uint16_t(from_source + from_target)) << D.shift;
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
requires S::has_alpha constexpr uint32_t alpha8(uint32_t s)
{
    return convert_channel<S::alpha.bits, 8>((s >> S::alpha.shift) & channel_mask(S::alpha.bits));
}

// Value of target pixel t after drawing source pixel s over it.
template <PixelStruct D, PixelStruct S>
requires S::has_alpha constexpr uint32_t blend_value(uint32_t s, uint32_t t)
{
    // Alpha 0 needs no case of its own: the blend then gives t's channels back unchanged. With a
    // single select and no table look-ups, pixel loops vectorise. Everything in the target's
    // width: loops over 16-bit targets then keep 16-bit lanes.
    using Word = std::conditional_t<D::bytes == 2, uint16_t, uint32_t>;
    const auto a = Word(alpha8<S>(s));
    const auto blended = Word((t & ~detail::colour_mask<D>) | detail::blend_colour<D, S>(s, t, a));
    const auto copied = Word(copy_value<S, D>(s, t));
    return a == 255 ? copied : blended;
}

// The kernel for one (target, source) pair: changes the target pixel only.
template <PixelStruct D, PixelStruct S>
requires S::has_alpha inline void blend_pel(D* target, const S* source)
{
    target->set_value(blend_value<D, S>(source->value(), target->value()));
}

}  // namespace velto::g
