#pragma once
// Container counts of a3d records: an int32 count, or -2 followed by an int32 holding the count.
#include "velto/io/stream.h"

#include <cstddef>
#include <cstdint>
#include <limits>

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

// A count of elements taking at least `min_size` bytes each (-2 escaped when `escape`). A count
// that is negative as an int32, or that the bytes left cannot hold, is damage: it fails the
// stream and gives 0, so nothing is allocated for it.
inline std::uint32_t read_bounded_count(io::IStream& in, std::size_t min_size, bool escape = true)
{
    std::uint32_t count = 0;
    io::read_pod32(in, count);
    if (escape && count == static_cast<std::uint32_t>(count_follows))
        io::read_pod32(in, count);
    if (!in)
        return 0;
    const std::int64_t left = in.bytes_remaining();
    if (count > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()) ||
        (left >= 0 && static_cast<std::uint64_t>(count) * min_size > static_cast<std::uint64_t>(left))) {
        in.setstate(io::Stream::state_fail);
        return 0;
    }
    return count;
}

}  // namespace velto::kit::a3d::detail
