#pragma once
// Memory figures of the process and the machine from /proc, in bytes; false when unreadable.
#include <cstdint>

namespace platform {

// The resident size of the process and its high-water mark.
bool process_memory(std::uint64_t* usage, std::uint64_t* peak);
// Physical memory available for new allocations.
bool available_memory(std::uint64_t* available);

}  // namespace platform
