/*
 * Reads a named file whole into a caller's vector, with a size cap, for callers that decode from
 * memory.
 */
#include "platform/music/detail/file_bytes.h"

#include "platform/files.h"

#include <string>

namespace platform::music {

bool read_whole(const char* name, std::vector<std::uint8_t>* bytes, std::int64_t limit)
{
    const std::string path = platform::resolve_path(name);
    const platform::FileHandle file = platform::open_file(path.c_str(), platform::access_read, platform::share_read,
                                                          platform::Disposition::open_existing);
    if (file == platform::invalid_file)
        return false;
    const std::int64_t size = platform::file_size(file);
    // An empty file fails, as does one above limit; the callers' 256 MB cap fits the 32-bit read
    // length below.
    bool ok = size > 0 && size <= limit;
    if (ok) {
        bytes->resize(static_cast<std::size_t>(size));
        std::uint32_t done = 0;
        // One read must deliver every byte, and a short read leaves ok false. Once the file is
        // open, it is closed on every path.
        ok = platform::read_file(file, bytes->data(), static_cast<std::uint32_t>(size), &done) && done == size;
    }
    platform::close_file(file);
    return ok;
}

}  // namespace platform::music
