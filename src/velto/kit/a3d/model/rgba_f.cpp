/*
 * Converts float colours to opaque packed colours by rounding red, green and blue into 0..255.
 */
#include "velto/kit/a3d/model/rgba_f.h"

namespace velto::kit::a3d {

namespace {

int colour_step(float component)
{
    // Example: 0.5 gives 128.0, truncated to 128.
    const float scaled = component * 255.0f + 0.5f;
    if (!(scaled > 0.0f))  // NaN too
        return 0;
    return scaled >= 255.0f ? 255 : static_cast<int>(scaled);
}

}  // namespace

Kit::Color to_colour(const RgbaF& colour)
{
    return Kit::Color(colour_step(colour.r), colour_step(colour.g), colour_step(colour.b), 255);
}

}  // namespace velto::kit::a3d
