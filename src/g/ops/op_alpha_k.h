#pragma once
// Constant-alpha blend: every destination colour channel moves from its own value towards
// the source's by k/256 (k = 0 leaves it, k = 255 takes the source). Dispatched like the
// converting copy: the destination's format picks the implementation, the source's format
// its loop, keyed when the source's colour key is on.

#include "g/ops/op.h"

#include <cstdint>
#include <type_traits>

namespace velto::g {

class BOpAlphaK : public BOp {
public:
    VELTO_G_OP_VISITS
    uint32_t factor = 0;
};

// Second stage for destination struct D, visited by the source.
template <PixelStruct D>
class BOpAlphaKImplementation : public BOpAlphaK {
public:
    explicit BOpAlphaKImplementation(const BOpAlphaK& op) : BOpAlphaK(op) {}
    VELTO_G_OP_VISITS
};

// How a destination/source pair blends one pixel.
enum class AlphaKRule {
    converting,  // k = 255 stores the converted source; colour channels only otherwise
    whole,       // as converting, but k = 255 stores every bit of the source
    plain,       // the weighted sum at every k, 255 included
    difference,  // d + ((s - d) x k >> 8) with an arithmetic shift, at every k
};

// The rule of a pair; a palette source counts as a source of the destination's own struct
// (its entries are converted to it first).
template <PixelStruct D, PixelStruct S>
constexpr AlphaKRule alpha_k_rule()
{
    if constexpr (std::is_same_v<D, S>) {
        if constexpr (std::is_same_v<D, Rgbx8888>)
            return AlphaKRule::plain;
        else if constexpr (std::is_same_v<D, Rgb565>)
            return AlphaKRule::difference;
        else
            return AlphaKRule::whole;
    } else if constexpr (std::is_same_v<D, Rgbx8888> && std::is_same_v<S, Rgba8888>) {
        return AlphaKRule::whole;
    } else {
        return AlphaKRule::converting;
    }
}

// Destination pixel value d blended with source pixel value s by factor k.
template <PixelStruct D, PixelStruct S>
uint32_t alpha_k_blend(uint32_t d, uint32_t s, uint32_t k);

}  // namespace velto::g
