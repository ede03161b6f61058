/*
 * While running, the elapsed ticks are now() minus start_; while paused they are kept in frozen_.
 * Pause and resume convert between the two forms.
 */
#include "velto/time/stopwatch.h"

#include "platform/clock.h"
#include "velto/files/paths.h"

namespace velto {

namespace {

std::int64_t counter_now()
{
    LARGE_INTEGER count;
    if (QueryPerformanceCounter(&count))
        return count.QuadPart;
    return GetTickCount();
}

}  // namespace

Stopwatch::Stopwatch(const TickSource* source) : source_(source), start_(now()), frozen_(0), paused_(false) {}

std::int64_t Stopwatch::now() const { return source_ ? source_->now() : counter_now(); }

std::int64_t Stopwatch::restart(std::int64_t value)
{
    const std::int64_t t = now();
    // Example: at tick 5000 with value 300, start_ becomes 4700, so a running stopwatch reads 300,
    // and a paused one reads its frozen 300.
    const std::int64_t since = t > value ? t - value : 0;
    start_ = since;
    frozen_ = value;
    return since;
}

void Stopwatch::pause()
{
    if (paused_)
        return;
    frozen_ = now() - start_;
    paused_ = true;
}

void Stopwatch::resume()
{
    if (!paused_)
        return;
    start_ = now() - frozen_;
    paused_ = false;
}

std::int64_t Stopwatch::elapsed_ticks() const { return paused_ ? frozen_ : now() - start_; }

std::int64_t Stopwatch::elapsed_ms() const { return elapsed_ticks() * 1000 / performance_frequency(); }

}  // namespace velto
