#pragma once
// Float colour of key values, materials and fog: red, green, blue, alpha in that order, 1.0 being
// full intensity and full opacity.
#include "kit/graphics/color.h"
#include "velto/kit/anim/keys.h"

namespace velto::kit::a3d {

struct RgbaF {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr RgbaF() = default;
    constexpr RgbaF(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}
    constexpr bool operator==(const RgbaF&) const = default;
};

static_assert(sizeof(RgbaF) == 16, "colour keys are stored as their bytes");

// The blend of colour keys: each component, alpha included.
inline RgbaF blend(const RgbaF& x, const RgbaF& y, float f)
{
    using velto::g::blend;
    return {blend(x.r, y.r, f), blend(x.g, y.g, f), blend(x.b, y.b, f), blend(x.a, y.a, f)};
}

// The opaque colour of materials and fog: each of red, green and blue times 255, rounded to the
// nearest step; the alpha is not used. Components outside 0..1 (keys of a damaged file, blends
// past the last key) are clamped so they cannot spill into their neighbours when packed.
Kit::Color to_colour(const RgbaF& colour);

}  // namespace velto::kit::a3d
