/*
 * Reads a cycle counter, which set_cycle_counter_reader can replace, and measures its rate against
 * the performance counter, optionally on a helper thread pinned to one processor. The program-wide
 * clock is calibrated once, on first use. get_ticks and get_tick_frequency use the cycle counter
 * only when a test read succeeded and a positive frequency was measured; otherwise they use the
 * performance counter, then milliseconds from GetTickCount.
 */
#include "velto/cpu_clock.h"

#include "platform/clock.h"

#include <atomic>
#include <future>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <thread>

namespace velto {

namespace {

std::atomic<std::uint64_t (*)()> g_reader{nullptr};

std::uint64_t read_counter()
{
    auto* reader = g_reader.load();
    return reader ? reader() : read_cycle_counter();
}

void run_calibration(CpuClock& clock, int options)
{
    try {
        // A throwing reader leaves the usable flag unset, so the clock falls back to the
        // performance counter.
        read_counter();
        clock.flags |= CpuClock::flag_counter_usable;
    } catch (...) {
    }
    if (!(options & CpuClock::option_measure))
        return;

    LARGE_INTEGER frequency;
    if (!(clock.flags & CpuClock::flag_counter_usable) || !QueryPerformanceFrequency(&frequency)) {
        clock.frequency = CpuClock::fallback_frequency;
        return;
    }
    try {
        constexpr int rounds = 20;
        std::int64_t sum = 0;
        // Each round times 1000 performance-counter reads in both units. For example, 150000
        // cycles over 500 ticks at 10000000 ticks a second gives 3000000000 cycles a second. The
        // product is taken in long double so it cannot overflow a 64-bit integer.
        for (int round = 0; round < rounds; ++round) {
            LARGE_INTEGER begin, end;
            QueryPerformanceCounter(&begin);
            const std::uint64_t cycles_begin = read_counter();
            for (int i = 0; i < 1000; ++i)
                QueryPerformanceCounter(&end);
            const std::uint64_t cycles_end = read_counter();
            const std::int64_t span = end.QuadPart - begin.QuadPart;
            if (span > 0)
                sum += static_cast<std::int64_t>(static_cast<long double>(cycles_end - cycles_begin) *
                                                 frequency.QuadPart / span);
        }
        clock.frequency = sum / rounds;
    } catch (...) {
        clock.frequency = CpuClock::fallback_frequency;
    }
}

struct ProgramClock {
    // Runs once, on first use, pinned to processor 0.
    ProgramClock() { cpu.calibrate(0, 3); }
    bool use_cycles() const { return (cpu.flags & CpuClock::flag_counter_usable) && cpu.frequency > 0; }
    CpuClock cpu;
};

const ProgramClock& program_clock()
{
    static const ProgramClock clock;
    return clock;
}

}  // namespace

std::uint64_t read_cycle_counter()
{
    return static_cast<std::uint64_t>(platform::performance_counter());
}

void set_cycle_counter_reader(std::uint64_t (*reader)())
{
    g_reader = reader;
}

void CpuClock::calibrate(int processor, int options)
{
    // Zeroing first means a failed read or a skipped measurement leaves frequency at 0, and
    // use_cycles stays false.
    flags = 0;
    frequency = 0;
    if (processor < 0) {
        run_calibration(*this, options);
        return;
    }
    // The helper waits until it is pinned; one that cannot be pinned is told to end unused.
    std::promise<bool> pinned;
    std::thread helper([this, options, go = pinned.get_future()]() mutable {
        if (go.get())
            run_calibration(*this, options);
    });
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(processor % 32, &set);
    pinned.set_value(pthread_setaffinity_np(helper.native_handle(), sizeof set, &set) == 0);
    // The helper writes into this object, so calibrate must not return before it has finished.
    helper.join();
}

std::uint64_t get_ticks()
{
    const ProgramClock& clock = program_clock();
    if (clock.use_cycles())
        return read_cycle_counter();
    LARGE_INTEGER count;
    if (QueryPerformanceCounter(&count))
        return static_cast<std::uint64_t>(count.QuadPart);
    return GetTickCount();
}

std::int64_t get_tick_frequency()
{
    const ProgramClock& clock = program_clock();
    if (clock.use_cycles())
        return clock.cpu.frequency;
    LARGE_INTEGER frequency;
    if (QueryPerformanceFrequency(&frequency))
        return frequency.QuadPart;
    return 1000;
}

std::int64_t ticks_to_ms(std::int64_t ticks)
{
    static const std::int64_t frequency = get_tick_frequency();
    // The frequency is read once and kept. Multiplying before dividing keeps the fraction of a
    // second: 4500000000 ticks at 3000000000 a second gives 1500 ms.
    return ticks * 1000 / frequency;
}

}  // namespace velto
