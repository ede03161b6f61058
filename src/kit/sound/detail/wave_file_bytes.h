#pragma once
// Helpers of the sound caches: little-endian fields of a RIFF file, and whole files written so
// that a broken write never leaves half a file behind.
#include <cstddef>
#include <cstdint>
#include <string>

namespace Kit {

template <class T>
void PutLE(std::string& out, T value)
{
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out.push_back(static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF));
}

// Writes the bytes beside the file on the disk path and renames them over it; false on failure,
// with the old file left as it was.
bool ReplaceFile(const std::string& disk_path, const std::string& bytes);

}  // namespace Kit
