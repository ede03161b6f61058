#pragma once
// Interval measurement with the high-resolution counter.
#include <cstdint>

namespace Kit {

class PrecisionTimer {
public:
    void Start();
    // Stores the interval since Start (milliseconds); nothing happens when not running.
    void Stop();
    // The running interval so far (the timer keeps running), or the last stopped one.
    double ElapsedMs();

    std::int64_t mStartCount = 0;
    double mDuration = 0.0;
    bool mRunning = false;

private:
    void Measure();
};

// The timer of the statistics overlay and the debug keys.
PrecisionTimer& GlobalPrecisionTimer();

}  // namespace Kit
