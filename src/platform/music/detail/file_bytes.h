#pragma once
// Whole music files read into memory for the FMOD-shaped calls, which take file names.
#include <cstdint>
#include <vector>

namespace platform::music {

// Reads a whole file of 1 to `limit` bytes; false when it cannot.
bool read_whole(const char* name, std::vector<std::uint8_t>* bytes, std::int64_t limit);

}  // namespace platform::music
