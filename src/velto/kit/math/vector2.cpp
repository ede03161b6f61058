/*
 * Turns vectors and measures their direction or the angle between two, normalising with a fast
 * approximate inverse square root.
 */
#include "velto/kit/math/vector2.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace velto::kit {

void Vector2f::rotate(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Kept aside because y needs the old x: (1, 0) turned by pi/2 becomes (0, 1).
    const float turned_x = c * x - s * y;
    y = s * x + c * y;
    x = turned_x;
}

float inv_sqrt_fast(float x)
{
    const std::int32_t bits = std::bit_cast<std::int32_t>(x);
    // The first guess comes from the float's bits shifted right by one and subtracted from a
    // constant.
    const float a = std::bit_cast<float>(0x5F3759DF - (bits >> 1));
    const double half_x = static_cast<double>(0.4999f) * x;
    // One Newton step, a * (1.5 - x * a * a / 2), taken in double.
    return static_cast<float>(a * (1.5 - half_x * a * a));
}

float vector_angle(const Vector2f& v, const Vector2f* w)
{
    if (!w)
        return std::atan2(v.y, v.x);
    const float scale_v = inv_sqrt_fast(v.x * v.x + v.y * v.y);
    const float scale_w = inv_sqrt_fast(w->x * w->x + w->y * w->y);
    const float dot = (v.x * scale_v) * (w->x * scale_w) + (v.y * scale_v) * (w->y * scale_w);
    // The approximate lengths can put the product of parallel vectors a little past 1.
    return std::acos(std::clamp(dot, -1.0f, 1.0f));
}

}  // namespace velto::kit
