/*
 * Writes and reads the 32-bit version number that opens an io block. Reading rejects versions
 * newer than the caller supports.
 */
#include "velto/io/io_block.h"

#include <string>

namespace velto::io {

void write_io_block_version(OStream& out, std::int32_t version) { write_pod32(out, version); }

std::int32_t read_io_block_version(IStream& in, std::string_view block_name, std::int32_t max_version)
{
    std::int32_t version = 0;
    read_pod32(in, version);
    // A failed read returns 0 without throwing and leaves the stream failed.
    if (!in)
        return 0;
    // A version equal to the maximum is accepted. Version 3 against a maximum of 2 throws.
    if (version > max_version)
        throw IOVersionException("Attempt to load a newer version (" + std::to_string(version) + ") of io-block " +
                                 std::string(block_name) +
                                 ". The maximum supported loadable version: " + std::to_string(max_version));
    return version;
}

}  // namespace velto::io
