#include "velto/time/cpu_clock.h"

#include "platform/clock.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace {

std::uint64_t unreadable_counter() { throw std::runtime_error("no cycle counter"); }

// A simulated machine: every read takes time, and the counter runs at three times the reference
// clock's 1 GHz. Every fifth read of the counter is delayed by 5 ms first, as a busy machine
// delays a thread at any moment.
struct SimulatedMachine {
    static inline std::int64_t now_ns = 0;
    static inline int counter_reads = 0;
    static std::int64_t reference()
    {
        now_ns += 30;
        return now_ns;
    }
    static std::uint64_t counter()
    {
        if (++counter_reads % 5 == 0)
            now_ns += 5000000;
        now_ns += 10;
        return static_cast<std::uint64_t>(now_ns) * 3;
    }
};

std::thread::id g_reader_thread;
std::uint64_t thread_noting_counter()
{
    g_reader_thread = std::this_thread::get_id();
    return 1;
}

class CpuClockTest : public ::testing::Test {
protected:
    ~CpuClockTest() override
    {
        velto::set_cycle_counter_reader(nullptr);
        velto::set_reference_counter_reader(nullptr);
    }
};

TEST_F(CpuClockTest, TheMonotonicCounterIsUsableAtExactlyOneGigahertz)
{
    // The counter is the clock behind the performance counter: nothing to measure, nothing for
    // a busy machine to bias.
    velto::CpuClock clock;
    clock.calibrate(0, 3);
    EXPECT_EQ(clock.flags, velto::CpuClock::flag_counter_usable);
    EXPECT_EQ(clock.frequency, 1000000000);
    EXPECT_EQ(velto::get_tick_frequency(), 1000000000);
    EXPECT_EQ(velto::ticks_to_ms(velto::get_tick_frequency() * 3), 3000);
}

TEST_F(CpuClockTest, AnotherCounterIsMeasuredAndDelaysOnABusyMachineDoNotBiasIt)
{
    SimulatedMachine::now_ns = 0;
    SimulatedMachine::counter_reads = 0;
    velto::set_reference_counter_reader(&SimulatedMachine::reference);
    velto::set_cycle_counter_reader(&SimulatedMachine::counter);
    velto::CpuClock clock;
    clock.calibrate(-1, 3);
    EXPECT_EQ(clock.flags, velto::CpuClock::flag_counter_usable);
    EXPECT_NEAR(static_cast<double>(clock.frequency), 3e9, 3e9 * 1e-6);
}

TEST_F(CpuClockTest, AnUnreadableCounterLeavesTheFlagClearAndTheFallbackFrequency)
{
    velto::set_cycle_counter_reader(&unreadable_counter);
    velto::CpuClock clock;
    clock.flags = 0xFF;
    clock.calibrate(-1, 3);
    EXPECT_EQ(clock.flags, 0);
    EXPECT_EQ(clock.frequency, 100000000);
}

TEST_F(CpuClockTest, WithoutTheMeasureOptionOnlyTheFlagIsSet)
{
    velto::CpuClock clock;
    clock.frequency = 5;
    clock.calibrate(-1, 1);
    EXPECT_EQ(clock.flags, 1);
    EXPECT_EQ(clock.frequency, 0);
}

TEST_F(CpuClockTest, ProcessorNumbersChooseTheThread)
{
    velto::set_cycle_counter_reader(&thread_noting_counter);
    velto::CpuClock clock;
    clock.calibrate(-1, 1);
    EXPECT_EQ(g_reader_thread, std::this_thread::get_id());
    clock.calibrate(0, 1);
    EXPECT_NE(g_reader_thread, std::this_thread::get_id());
    EXPECT_EQ(clock.flags, 1);

    // A processor the helper cannot be pinned to: it never runs and nothing is usable.
    g_reader_thread = std::this_thread::get_id();
    const unsigned cpus = std::thread::hardware_concurrency();
    if (cpus > 0 && cpus < 31) {
        clock.calibrate(31, 3);
        EXPECT_EQ(g_reader_thread, std::this_thread::get_id());
        EXPECT_EQ(clock.flags, 0);
        EXPECT_EQ(clock.frequency, 0);
    }
}

}  // namespace
