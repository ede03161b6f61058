#include "velto/time/cpu_clock.h"

#include "platform/clock.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace velto {

namespace {

std::atomic<std::uint64_t (*)()> g_reader{nullptr};
std::atomic<std::int64_t (*)()> g_reference{nullptr};

std::uint64_t read_counter()
{
    auto* reader = g_reader.load();
    return reader ? reader() : read_cycle_counter();
}

std::int64_t read_reference()
{
    auto* reader = g_reference.load();
    if (reader)
        return reader();
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return count.QuadPart;
}

// One end of a measuring window: the cycle counter read between two reads of the reference
// clock. A pause on either side of the cycle read widens the bracket instead of moving the
// reading, so it spoils one window, never all of them.
struct Bracket {
    std::uint64_t cycles;
    std::int64_t reference_sum;  // the two reference reads added: twice the bracket's middle
};

Bracket read_bracket()
{
    const std::int64_t before = read_reference();
    const std::uint64_t cycles = read_counter();
    const std::int64_t after = read_reference();
    return Bracket{cycles, before + after};
}

// Cycles per second: the median over short windows of the counter timed against the reference
// clock, so that windows a busy machine interrupted at the wrong moment are outvoted.
std::int64_t measure_frequency(std::int64_t reference_frequency)
{
    constexpr int windows = 21;
    constexpr int reads_per_window = 1000;
    std::vector<std::int64_t> rates;
    rates.reserve(windows);
    for (int window = 0; window < windows; ++window) {
        const Bracket begin = read_bracket();
        for (int i = 0; i < reads_per_window; ++i)
            read_reference();
        const Bracket end = read_bracket();
        const std::int64_t doubled_span = end.reference_sum - begin.reference_sum;
        if (doubled_span > 0 && end.cycles > begin.cycles)
            rates.push_back(static_cast<std::int64_t>(static_cast<long double>(end.cycles - begin.cycles) * 2 *
                                                      reference_frequency / doubled_span));
    }
    if (rates.empty())
        return CpuClock::fallback_frequency;
    std::nth_element(rates.begin(), rates.begin() + rates.size() / 2, rates.end());
    return rates[rates.size() / 2];
}

void run_calibration(CpuClock& clock, int options)
{
    try {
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
    // The cycle counter here is the monotonic clock behind the performance counter: its
    // frequency is known exactly, and timing it against itself would only add the noise of a
    // busy machine.
    if (!g_reader.load() && !g_reference.load()) {
        clock.frequency = frequency.QuadPart;
        return;
    }
    try {
        clock.frequency = measure_frequency(frequency.QuadPart);
    } catch (...) {
        clock.frequency = CpuClock::fallback_frequency;
    }
}

struct ProgramClock {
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

std::uint64_t read_cycle_counter() { return static_cast<std::uint64_t>(platform::performance_counter()); }

void set_cycle_counter_reader(std::uint64_t (*reader)()) { g_reader = reader; }

void set_reference_counter_reader(std::int64_t (*reader)()) { g_reference = reader; }

void CpuClock::calibrate(int processor, int options)
{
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
    return ticks * 1000 / frequency;
}

}  // namespace velto
