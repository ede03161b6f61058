#pragma once
// A pausable stopwatch over the performance counter, counting in counter ticks
// (performance_frequency() per second).
#include <cstdint>

namespace velto {

// Where a stopwatch reads the time, in performance-counter ticks; tests drive one by hand.
class TickSource {
public:
    virtual ~TickSource() = default;
    virtual std::int64_t now() const = 0;
};

class Stopwatch {
public:
    // Starts running at 0 on the performance counter, or on the given source (which must outlive
    // the stopwatch).
    explicit Stopwatch(const TickSource* source = nullptr);

    // From now on the stopwatch shows `value` ticks as elapsed (0 restarts it); running or paused
    // stays as it was. Returns the counter value minus `value`, 0 when the counter is behind it.
    std::int64_t restart(std::int64_t value = 0);
    // Freezes the elapsed ticks; nothing happens when paused.
    void pause();
    // Goes on from the frozen ticks; nothing happens when running.
    void resume();

    bool paused() const { return paused_; }
    // Elapsed ticks, the frozen value while paused.
    std::int64_t elapsed_ticks() const;
    // Elapsed ticks x 1000 / performance_frequency(), integer division.
    std::int64_t elapsed_ms() const;

private:
    std::int64_t now() const;

    const TickSource* source_;
    std::int64_t start_;
    std::int64_t frozen_;
    bool paused_;
};

}  // namespace velto
