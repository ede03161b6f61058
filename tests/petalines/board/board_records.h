#pragma once
// Writing the board's records into bytes and reading them back, without a stream header.
#include "velto/io/stream.h"
#include "velto/io/stream_fixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

namespace board_records {

using stream_fixtures::Bytes;
using stream_fixtures::hex;

// The bytes `write` puts into a fresh stream.
template <class Write>
std::string bytes_of(Write write)
{
    std::stringbuf buffer(std::ios_base::out | std::ios_base::binary);
    velto::io::OStream out(&buffer);
    write(out);
    EXPECT_TRUE(out) << "writing the record failed";
    return buffer.str();
}

// An input stream over record bytes.
struct Reader {
    std::stringbuf buffer;
    velto::io::IStream in;
    explicit Reader(const std::string& bytes, std::uint32_t exceptions = 0)
        : buffer(bytes, std::ios_base::in | std::ios_base::binary), in(&buffer)
    {
        in.exceptions(exceptions);
    }
    std::int64_t left() { return in.bytes_remaining(); }
};

// A cell record: version 0, then the fields in stored order.
inline Bytes& cell_bytes(Bytes& bytes, std::int32_t kind, std::int32_t health, std::int32_t age, std::int32_t overlay,
                         std::int32_t flags)
{
    return bytes.i32(0).i32(kind).i32(health).i32(age).i32(overlay).i32(flags);
}

}  // namespace board_records
