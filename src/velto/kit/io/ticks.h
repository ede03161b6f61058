#pragma once
// The high-resolution time base of the GUI layer: the performance counter (the monotonic clock,
// in nanoseconds), with the millisecond counter as its fallback, and the processor's cycle
// counter.
#include <cstdint>

namespace velto::kit {

// The performance counter; the millisecond counter when the performance counter cannot be read.
std::uint64_t get_ticks();
// Ticks per second of get_ticks(): 1e9, or 1000 with the millisecond fallback.
std::uint64_t get_tick_frequency();
// Whole milliseconds of a tick count, at the frequency get_tick_frequency() gave at the first
// call.
std::uint64_t ticks_to_milliseconds(std::uint64_t ticks);
// Whole milliseconds at a given frequency; exact for every count (ticks x 1000 would leave 64
// bits after some 213 days of nanoseconds).
std::uint64_t ticks_to_milliseconds(std::uint64_t ticks, std::uint64_t frequency);
// The processor's time-stamp counter; the monotonic clock in nanoseconds on processors without
// one.
std::uint64_t read_cycle_counter();

}  // namespace velto::kit
