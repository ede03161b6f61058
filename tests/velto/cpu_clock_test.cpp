/*
 * Tests calibration of velto::CpuClock against a cycle counter that each test can swap through
 * set_cycle_counter_reader. The first argument of calibrate picks where the counter is read: -1
 * reads on the calling thread, and a processor number reads on a helper thread. The second
 * argument is an option mask: 1 only checks that the counter can be read and sets
 * flag_counter_usable, and 3 also measures the frequency. The fixture puts the default reader back
 * after each test, so a replaced reader never carries over into the next one.
 */
#include "velto/cpu_clock.h"

#include "platform/clock.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace {

std::uint64_t unreadable_counter()
{
    // Stands for a counter that cannot be read at all; calibrate has to survive the throw.
    throw std::runtime_error("no cycle counter");
}

std::uint64_t triple_speed_counter()
{
    // Runs three times as fast as the platform counter, so the measured frequency should be three
    // times as high.
    return static_cast<std::uint64_t>(platform::performance_counter()) * 3;
}

// Set by the reader, so a test can see which thread took the reading.
std::thread::id g_reader_thread;
std::uint64_t thread_noting_counter()
{
    g_reader_thread = std::this_thread::get_id();
    return 1;
}

class CpuClockTest : public ::testing::Test {
protected:
    // Passing nullptr puts the default reader back.
    ~CpuClockTest() override { velto::set_cycle_counter_reader(nullptr); }
};

TEST_F(CpuClockTest, TheMonotonicCounterIsUsableAtOneGigahertz)
{
    velto::CpuClock clock;
    // Processor 0 with options 3: the platform counter is measured at close to 1 GHz, within 1 %.
    clock.calibrate(0, 3);
    EXPECT_EQ(clock.flags, velto::CpuClock::flag_counter_usable);
    EXPECT_NEAR(static_cast<double>(clock.frequency), 1e9, 1e7);
    EXPECT_NEAR(static_cast<double>(velto::get_tick_frequency()), 1e9, 1e7);
    // Three seconds' worth of ticks converts to 3000 ms.
    EXPECT_EQ(velto::ticks_to_ms(velto::get_tick_frequency() * 3), 3000);
}

TEST_F(CpuClockTest, AFasterCounterMeasuresFaster)
{
    velto::set_cycle_counter_reader(&triple_speed_counter);
    velto::CpuClock clock;
    clock.calibrate(-1, 3);
    EXPECT_NEAR(static_cast<double>(clock.frequency), 3e9, 3e7);
}

TEST_F(CpuClockTest, AnUnreadableCounterLeavesTheFlagClearAndTheFallbackFrequency)
{
    velto::set_cycle_counter_reader(&unreadable_counter);
    velto::CpuClock clock;
    // Every flag is set first, so the test shows that calibrate clears them when the read fails.
    clock.flags = 0xFF;
    clock.calibrate(-1, 3);
    EXPECT_EQ(clock.flags, 0);
    // A failed read leaves this fallback frequency, not 0.
    EXPECT_EQ(clock.frequency, 100000000);
}

TEST_F(CpuClockTest, WithoutTheMeasureOptionOnlyTheFlagIsSet)
{
    velto::CpuClock clock;
    clock.frequency = 5;
    // Option 1 does not measure, and the frequency is reset from 5 to 0.
    clock.calibrate(-1, 1);
    EXPECT_EQ(clock.flags, 1);
    EXPECT_EQ(clock.frequency, 0);
}

TEST_F(CpuClockTest, ProcessorNumbersChooseTheThread)
{
    velto::set_cycle_counter_reader(&thread_noting_counter);
    velto::CpuClock clock;
    clock.calibrate(-1, 1);
    // With -1 the counter is read on the calling thread.
    EXPECT_EQ(g_reader_thread, std::this_thread::get_id());
    clock.calibrate(0, 1);
    // A processor number moves the reading to another thread.
    EXPECT_NE(g_reader_thread, std::this_thread::get_id());
    EXPECT_EQ(clock.flags, 1);

    // A processor the helper cannot be pinned to: it never runs and nothing is usable.
    g_reader_thread = std::this_thread::get_id();
    const unsigned cpus = std::thread::hardware_concurrency();
    // Only when the machine has fewer than 31 processors is processor 31 sure to be missing.
    if (cpus > 0 && cpus < 31) {
        clock.calibrate(31, 3);
        EXPECT_EQ(g_reader_thread, std::this_thread::get_id());
        EXPECT_EQ(clock.flags, 0);
        // Unlike an unreadable counter, which leaves the fallback frequency, a helper that never
        // runs leaves the frequency at 0.
        EXPECT_EQ(clock.frequency, 0);
    }
}

}  // namespace
