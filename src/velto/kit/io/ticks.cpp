/*
 * Reads the Windows performance counter as the tick source, falling back to the millisecond tick
 * count, and turns tick counts into milliseconds without overflowing; the processor's cycle
 * counter is read on its own path.
 */
#include "velto/kit/io/ticks.h"

#include "platform/clock.h"

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace velto::kit {

std::uint64_t get_ticks()
{
    LARGE_INTEGER count;
    if (QueryPerformanceCounter(&count))
        return static_cast<std::uint64_t>(count.QuadPart);
    // Milliseconds, which match the 1000 that get_tick_frequency returns when the counter cannot
    // be read.
    return GetTickCount();
}

std::uint64_t get_tick_frequency()
{
    LARGE_INTEGER frequency;
    if (QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0)
        return static_cast<std::uint64_t>(frequency.QuadPart);
    return 1000;
}

std::uint64_t ticks_to_milliseconds(std::uint64_t ticks)
{
    static const std::uint64_t frequency = get_tick_frequency();
    return ticks_to_milliseconds(ticks, frequency);
}

std::uint64_t ticks_to_milliseconds(std::uint64_t ticks, std::uint64_t frequency)
{
    // Whole seconds and the remainder are converted apart: at 1e9, 2.5e9 ticks give 2 * 1000 +
    // 0.5e9 * 1000 / 1e9 = 2500.
    return ticks / frequency * 1000 + ticks % frequency * 1000 / frequency;
}

std::uint64_t read_cycle_counter()
{
#if defined(__x86_64__) || defined(__i386__)
    return __rdtsc();
#else
    return static_cast<std::uint64_t>(platform::performance_counter());
#endif
}

}  // namespace velto::kit
