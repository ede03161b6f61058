/*
 * Reads memory figures from /proc text files and tunes glibc's malloc through mallopt and
 * malloc_trim.
 */
#include "platform/process_memory.h"

#include <malloc.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace platform {

namespace {

// The value in kB of a "Name:   1234 kB" line, as bytes.
bool read_kb(const char* file, const std::string& name, std::uint64_t* bytes)
{
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        // The name must be followed by ':', so "VmRSS" never matches a longer name. strtoull skips
        // the spaces and stops at " kB": "VmRSS:   1234 kB" gives 1263616 bytes.
        if (line.compare(0, name.size(), name) == 0 && line.size() > name.size() && line[name.size()] == ':') {
            *bytes = std::strtoull(line.c_str() + name.size() + 1, nullptr, 10) * 1024;
            return true;
        }
    }
    return false;
}

}  // namespace

bool process_memory(std::uint64_t* usage, std::uint64_t* peak)
{
    return read_kb("/proc/self/status", "VmRSS", usage) && read_kb("/proc/self/status", "VmHWM", peak);
}

bool available_memory(std::uint64_t* available) { return read_kb("/proc/meminfo", "MemAvailable", available); }

bool keep_freed_heap_memory()
{
    constexpr int mmap_threshold = 32 << 20;  // the largest glibc takes
    constexpr int trim_threshold = 128 << 20;
    // mallopt returns 1 on success, and both calls run even when the first fails.
    const bool mmap_set = mallopt(M_MMAP_THRESHOLD, mmap_threshold) == 1;
    const bool trim_set = mallopt(M_TRIM_THRESHOLD, trim_threshold) == 1;
    return mmap_set && trim_set;
}

// A pad of 0 keeps no spare memory at the heap's top.
void return_free_heap_memory() { malloc_trim(0); }

}  // namespace platform
