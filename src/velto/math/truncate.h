#pragma once
// Float to int32 as the x86 conversion truncates: values outside the int32 range, and NaN, give
// INT32_MIN instead of undefined behaviour.
#include <cstdint>
#include <limits>

namespace velto::math {

inline std::int32_t truncate_to_int32(float value)
{
    if (value >= -2147483648.0f && value < 2147483648.0f)
        return static_cast<std::int32_t>(value);
    return std::numeric_limits<std::int32_t>::min();
}

}  // namespace velto::math
