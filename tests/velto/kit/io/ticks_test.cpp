/*
 * Checks the tick clock helpers against the system's monotonic nanosecond clock. The tick
 * frequency must be one billion, and a tick read must fall between two clock reads taken around
 * it. A table checks the conversion of ticks to milliseconds, including counts too large to
 * multiply by 1000 in 64 bits. It also checks that the cycle counter moves forward.
 */
#include "velto/kit/io/ticks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <limits>

namespace {

using namespace velto::kit;

std::uint64_t monotonic_ns()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Seconds are widened to 64 bits before the multiply, so the product does not wrap in 32 bits.
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(now.tv_nsec);
}

TEST(Ticks, CountNanosecondsOfTheMonotonicClock)
{
    EXPECT_EQ(get_tick_frequency(), 1000000000u);
    const std::uint64_t before = monotonic_ns();
    const std::uint64_t ticks = get_ticks();
    const std::uint64_t after = monotonic_ns();
    EXPECT_LE(before, ticks);
    EXPECT_LE(ticks, after);
}

TEST(Ticks, MillisecondsOfTicks)
{
    EXPECT_EQ(ticks_to_milliseconds(get_tick_frequency()), 1000u);
    // 1999999 ticks at one billion per second is 1.999999 ms, and the conversion truncates to 1
    // rather than rounding to 2.
    EXPECT_EQ(ticks_to_milliseconds(1999999u), 1u);

    struct Case {
        std::uint64_t ticks, frequency, milliseconds;
    } cases[] = {
        {0, 1000, 0},
        {12345, 1000, 12345},  // the millisecond fallback gives milliseconds unchanged
        {999999, 1000000000, 0},
        {1000000, 1000000000, 1},
        {3579545, 3579545, 1000},
        {3579544, 3579545, 999},
        // Past the 213 days of nanoseconds after which ticks x 1000 leaves 64 bits.
        {10000000000000000000u, 1000000000, 10000000000000u},
        {std::numeric_limits<std::uint64_t>::max(), 1000000000, 18446744073709u},
        {std::numeric_limits<std::uint64_t>::max() / 7, 3579545, 736196682368032u},
    };
    for (const Case& c : cases) {
        // The expected value is worked out in 128 bits, so rows where ticks times 1000 passes 64
        // bits still get an exact reference. For example, max times 1000 divided by one billion
        // gives 18446744073709.
        const auto exact = static_cast<std::uint64_t>(static_cast<unsigned __int128>(c.ticks) * 1000 / c.frequency);
        EXPECT_EQ(c.milliseconds, exact) << "table";
        EXPECT_EQ(ticks_to_milliseconds(c.ticks, c.frequency), c.milliseconds) << c.ticks << " / " << c.frequency;
    }
}

TEST(Ticks, CycleCounterAdvances)
{
    const std::uint64_t first = read_cycle_counter();
    std::uint64_t later = first;
    // Capped at a million reads, so a counter that never moves fails the test instead of hanging
    // it.
    for (int i = 0; i < 1000000 && later == first; ++i)
        later = read_cycle_counter();
    EXPECT_GT(later, first);
}

}  // namespace
