#pragma once
// Container counts of a3d records: an int32 count, or -2 followed by an int32 holding the count.
#include <cstdint>

#include "velto/stream.h"

namespace velto::kit::a3d::detail {

constexpr std::int32_t count_follows = -2;

inline std::int32_t read_container_count(io::IStream& in)
{
    std::int32_t count = 0;
    io::read_pod32(in, count);
    if (count == count_follows)
        io::read_pod32(in, count);
    return in ? count : 0;
}

}  // namespace velto::kit::a3d::detail
