/*
 * Lays out a pak archive in memory: little-endian magic and version, one record per entry (a zero
 * byte, a one-byte name length, the name, a 32-bit data size and the 64-bit time), a 0x80 byte
 * ending the table, then every entry's data in table order. archive XORs each byte of that whole
 * layout with PAK_SCRAMBLE_KEY.
 */
#pragma once
// Builds pak archive bytes for tests: header, entry table, data, all scrambled.
#include "kit/pak_interface.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pak_test {

struct Entry {
    std::string name;
    std::string data;
    std::uint64_t time = 0;
};

inline void put32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The descrambled archive.
inline std::string plain_archive(const std::vector<Entry>& entries, std::uint32_t magic = paklib::PAK_MAGIC,
                                 std::uint32_t version = 0)
{
    std::string out;
    put32(out, magic);
    put32(out, version);
    for (const Entry& e : entries) {
        out += '\0';
        out += static_cast<char>(e.name.size());
        out += e.name;
        put32(out, static_cast<std::uint32_t>(e.data.size()));
        // Low half then high half, which together read as one little-endian 64-bit time.
        put32(out, static_cast<std::uint32_t>(e.time));
        put32(out, static_cast<std::uint32_t>(e.time >> 32));
    }
    out += static_cast<char>(0x80);
    for (const Entry& e : entries)
        out += e.data;
    return out;
}

inline std::string scramble(std::string bytes)
{
    for (char& c : bytes)
        c = static_cast<char>(static_cast<std::uint8_t>(c) ^ paklib::PAK_SCRAMBLE_KEY);
    return bytes;
}

inline std::string archive(const std::vector<Entry>& entries, std::uint32_t magic = paklib::PAK_MAGIC,
                           std::uint32_t version = 0)
{
    return scramble(plain_archive(entries, magic, version));
}

}  // namespace pak_test
