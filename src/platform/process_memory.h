#pragma once
// Memory figures of the process and the machine from /proc, in bytes; false when unreadable;
// and how the heap hands memory back to the system.
#include <cstdint>

namespace platform {

// The resident size of the process and its high-water mark.
bool process_memory(std::uint64_t* usage, std::uint64_t* peak);
// Physical memory available for new allocations.
bool available_memory(std::uint64_t* available);

// Called once at start-up, before threads start: blocks up to 32 MB come from the heap rather
// than from fresh mappings, and freed memory stays with the process until 128 MB lie free at the
// heap's top. Frames that free and allocate the same sizes again then reuse pages that are already
// mapped instead of faulting in fresh zeroed ones every frame. True when the allocator took both.
bool keep_freed_heap_memory();

// Hands the heap's free pages back to the system now (the heap keeps them otherwise, see above):
// for occasional calls, such as a sweep every few seconds, so that a frame now and then faults
// its pages in again rather than every frame.
void return_free_heap_memory();

}  // namespace platform
