#include "platform/process_memory.h"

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

bool available_memory(std::uint64_t* available)
{
    return read_kb("/proc/meminfo", "MemAvailable", available);
}

}  // namespace platform
