#pragma once
// The program clock: the processor's cycle counter when it can be read, timed once per process
// against the performance counter, else the performance counter. Here the cycle counter is the
// platform's monotonic nanosecond clock, a fixed 1 GHz counter.
#include <cstdint>

namespace velto {

// The cycle counter (nanoseconds of the monotonic clock).
std::uint64_t read_cycle_counter();

// Replaces the counter the calibration reads (tests); a reader that throws counts as a counter
// the processor cannot read. Null restores read_cycle_counter.
void set_cycle_counter_reader(std::uint64_t (*reader)());
// Replaces the performance counter the calibration times the cycle counter against (tests),
// in ticks of the performance-counter frequency. Null restores the performance counter.
void set_reference_counter_reader(std::int64_t (*reader)());

class CpuClock {
public:
    static constexpr std::uint8_t flag_counter_usable = 1;
    static constexpr int option_measure = 2;
    // The frequency given when it cannot be measured.
    static constexpr std::int64_t fallback_frequency = 100000000;

    // Clears the result, probes the counter and, with option_measure, finds its frequency: the
    // performance counter's own when the cycle counter is the monotonic clock behind it, else
    // the median of 21 short windows timed against the performance counter, which a busy
    // machine cannot bias. A negative processor runs on the calling thread; otherwise on a
    // helper thread pinned to that processor (modulo 32), which never runs when it cannot be
    // pinned.
    void calibrate(int processor, int options);

    std::int64_t frequency = 0;
    std::uint8_t flags = 0;
};

// The program clock, calibrated on first use with processor 0 and both options.
std::uint64_t get_ticks();
std::int64_t get_tick_frequency();
// ticks x 1000 / frequency, integer division.
std::int64_t ticks_to_ms(std::int64_t ticks);

}  // namespace velto
