#include "velto/kit/math/random_range.h"

#include "kit/util/random.h"

#include <cstdint>

namespace velto::kit {

float random_float(float a, float b)
{
    const float f = static_cast<float>(Kit::Rand() % 32767) / 32767.0f;
    return a + (b - a) * f;
}

int random_int(int a, int b)
{
    // In 64 bits, so that the widest range (b - a + 1 past 32 bits) neither wraps nor divides by 0.
    const std::int64_t span = static_cast<std::int64_t>(b) - a + 1;
    if (span <= 0)
        return a;
    return static_cast<int>(a + Kit::Rand() % span);
}

}  // namespace velto::kit
