/*
 * Measures milliseconds with the performance counter: Start records the count, and Stop or
 * ElapsedMs convert the ticks since then into mDuration.
 */
#include "kit/util/precision_timer.h"

#include "platform/clock.h"

namespace Kit {

namespace {
std::int64_t Counter()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}
}  // namespace

void PrecisionTimer::Start()
{
    mRunning = true;
    mStartCount = Counter();
}

void PrecisionTimer::Measure()
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    // Integer division comes before the conversion, so the result is whole milliseconds: 2,500,000
    // ticks at 1,000,000 Hz give 2500.
    mDuration = static_cast<double>((Counter() - mStartCount) * 1000 / frequency.QuadPart);
}

void PrecisionTimer::Stop()
{
    if (!mRunning)
        return;
    Measure();
    mRunning = false;
}

double PrecisionTimer::ElapsedMs()
{
    if (mRunning)
        Measure();
    return mDuration;
}

PrecisionTimer& GlobalPrecisionTimer()
{
    static PrecisionTimer timer;
    return timer;
}

}  // namespace Kit
