#include "petalines/io/record_io.h"

namespace velto::petalines {

void write_record_version(io::OStream& out) { io::write_pod32(out, std::int32_t{0}); }

void read_record_version(io::IStream& in)
{
    std::int32_t version = 0;
    io::read_pod32(in, version);
}

void write_count(io::OStream& out, std::uint32_t count)
{
    if (count >= long_count_marker)
        io::write_pod32(out, long_count_marker);
    io::write_pod32(out, count);
}

bool read_count(io::IStream& in, std::uint32_t& count, std::uint64_t element_bytes, std::uint64_t trailing_bytes)
{
    count = 0;
    std::uint32_t stored = 0;
    io::read_pod32(in, stored);
    if (in && stored == long_count_marker)
        io::read_pod32(in, stored);
    if (!in.usable())
        return false;
    const std::int64_t left = in.bytes_remaining();
    if (left >= 0 && std::uint64_t{stored} * element_bytes + trailing_bytes > static_cast<std::uint64_t>(left)) {
        in.setstate(io::Stream::state_fail);
        return false;
    }
    count = stored;
    return true;
}

}  // namespace velto::petalines
