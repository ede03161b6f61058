/*
 * Reads CLOCK_MONOTONIC in nanoseconds for both counters and sleeps against the same clock,
 * yielding for zero.
 */
#include "platform/clock.h"

#include <sched.h>

#include <cerrno>
#include <ctime>

namespace platform {

namespace {
std::int64_t monotonic_ns()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}
}  // namespace

std::uint32_t tick_count_ms()
{
    // Truncating to 32 bits after dividing gives the wrap every 2^32 ms.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(monotonic_ns() / 1000000));
}

std::int64_t performance_counter() { return monotonic_ns(); }

void sleep_ms(std::uint32_t ms)
{
    if (ms == 0) {
        sched_yield();
        return;
    }
    // 1500 ms becomes 1 s and 500000000 ns.
    timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000};
    // Resume after signals until the whole time has passed.
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &left, &left) == EINTR) {
    }
}

}  // namespace platform
