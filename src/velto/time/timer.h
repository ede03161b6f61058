#pragma once
// The frame timer of the application layer: frames per second over half-second windows and the
// longest frame of the last two seconds.
#include "velto/time/stopwatch.h"

#include <cstdint>

namespace velto {

class Timer {
public:
    Timer();

    // Start of a frame.
    void restart() { frame_.restart(0); }
    // Records the frame the frame stopwatch has measured since restart().
    void update();

    // 0 until the first half second has passed.
    float frames_per_second() const { return fps_; }
    // Seconds.
    float longest_frame() const;

    // The three clocks, for callers that pause them (and tests that set them).
    Stopwatch& frame_stopwatch() { return frame_; }
    Stopwatch& rate_stopwatch() { return rate_; }
    Stopwatch& extremes_stopwatch() { return extremes_; }

private:
    Stopwatch frame_;
    float fps_ = 0;
    std::uint64_t frame_count_ = 0;
    std::uint64_t shortest_ = 10000000000000ull;
    std::uint64_t longest_ = 0;
    std::uint64_t rate_window_;
    std::uint64_t extremes_window_;
    Stopwatch rate_;
    Stopwatch extremes_;
};

}  // namespace velto
