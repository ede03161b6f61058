#pragma once
// One monotonic clock (CLOCK_MONOTONIC) behind the millisecond counter, the performance counter
// and sleeping. The Windows-shaped names below are what the code above the platform layer calls.
#include "platform/win32/windows_types.h"

#include <cstdint>

namespace platform {

// Milliseconds since an arbitrary start, wrapping at 2^32 like GetTickCount.
std::uint32_t tick_count_ms();
// Nanoseconds since an arbitrary start.
std::int64_t performance_counter();
// Ticks of performance_counter() per second.
constexpr std::int64_t performance_counter_frequency = 1000000000;
// Blocks the calling thread for at least the given milliseconds (0 yields the processor).
void sleep_ms(std::uint32_t ms);

}  // namespace platform

inline DWORD GetTickCount() { return platform::tick_count_ms(); }
inline DWORD timeGetTime() { return platform::tick_count_ms(); }
inline BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    count->QuadPart = platform::performance_counter();
    return TRUE;
}
inline BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    frequency->QuadPart = platform::performance_counter_frequency;
    return TRUE;
}
inline void Sleep(DWORD ms) { platform::sleep_ms(ms); }
