#pragma once
// Versioned groups of fields in object streams. A block starts with the signed 32-bit version its
// writer produced; a reader refuses a version newer than it knows. Blocks have no length, so a
// block a reader does not understand cannot be skipped.
#include "velto/errors/exception.h"
#include "velto/io/stream.h"

#include <cstdint>
#include <string_view>

namespace velto::io {

class IOVersionException : public Exception {
public:
    using Exception::Exception;
    const char* type_name() const noexcept override { return "class velto::io::IOVersionException"; }
};

// Writes the block's version; the fields follow.
void write_io_block_version(OStream& out, std::int32_t version);
// Reads the block's version. Throws IOVersionException when it is above `max_version` (the name
// only goes into the message); a failed read leaves the stream's state rules in charge and gives 0.
std::int32_t read_io_block_version(IStream& in, std::string_view block_name, std::int32_t max_version);

}  // namespace velto::io
