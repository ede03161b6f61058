/*
 * Each update takes the frame stopwatch's ticks, clamped at 0, into the shortest and longest
 * frame, starting both afresh once the extremes stopwatch passes two seconds, and recomputes
 * frames per second once the rate stopwatch passes half a second.
 */
#include "velto/time/timer.h"

#include "velto/files/paths.h"

#include <algorithm>

namespace velto {

Timer::Timer()
    : rate_window_(static_cast<std::uint64_t>(performance_frequency() / 2)),
      extremes_window_(static_cast<std::uint64_t>(performance_frequency() * 2))
{}

void Timer::update()
{
    const auto d = static_cast<std::uint64_t>(std::max<std::int64_t>(frame_.elapsed_ticks(), 0));
    if (static_cast<std::uint64_t>(std::max<std::int64_t>(extremes_.elapsed_ticks(), 0)) > extremes_window_) {
        // The frame that ends a window starts the new window's extremes.
        shortest_ = longest_ = d;
        extremes_.restart(0);
    } else {
        shortest_ = std::min(shortest_, d);
        longest_ = std::max(longest_, d);
    }
    ++frame_count_;
    const std::int64_t rate_ticks = rate_.elapsed_ticks();
    if (rate_ticks <= static_cast<std::int64_t>(rate_window_))
        return;
    const std::int64_t elapsed_ms = rate_ticks * 1000 / performance_frequency();
    // Example: 30 frames over 500 ms gives 60 fps.
    fps_ = static_cast<float>(frame_count_ * 1000) / static_cast<float>(elapsed_ms);
    frame_count_ = 0;
    rate_.restart(0);
}

float Timer::longest_frame() const
{
    return static_cast<float>(longest_) / static_cast<float>(performance_frequency());
}

}  // namespace velto
