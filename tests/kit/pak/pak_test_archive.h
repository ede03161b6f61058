#pragma once
// Builds pak archive bytes for tests: header, entry table, data, all scrambled; and reads every
// entry of a mounted archive back in every way (the robustness tests and the fuzz target).
#include "kit/pak/pak_interface.h"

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

// Reads every mounted entry to its end in every way; returns the number of bytes read.
inline int read_everything(paklib::PakInterface& pak)
{
    int total = 0;
    for (auto& [key, entry] : pak.mEntries) {
        paklib::PakFile* f = pak.Open(key.c_str(), "rb");
        if (!f)
            continue;
        char buf[16];
        while (int n = pak.Read(buf, 1, sizeof buf, f))
            total += n;
        pak.Seek(f, 0, 0);
        while (pak.GetChar(f) != -1)
            ++total;
        pak.Seek(f, 0, 0);
        while (pak.GetWideChar(f) != 0xFFFF)
            ++total;
        pak.Seek(f, 0, 0);
        while (pak.GetLine(buf, sizeof buf, f))
            ++total;
        pak.Close(f);
    }
    WIN32_FIND_DATAA fd;
    HANDLE h = pak.FindFirstFile("*", &fd);
    if (h != INVALID_HANDLE_VALUE) {
        while (pak.FindNextFile(h, &fd) && total < 1000000)
            ++total;
        pak.FindClose(h);
    }
    return total;
}

}  // namespace pak_test
