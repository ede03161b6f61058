#include "velto/time/timer.h"

#include "velto/files/paths.h"

#include <gtest/gtest.h>

namespace {

const std::int64_t second = velto::performance_frequency();

// A paused stopwatch shows exactly what it was set to.
void show(velto::Stopwatch& watch, std::int64_t ticks)
{
    watch.pause();
    watch.restart(ticks);
}

TEST(Stopwatch, PauseFreezesAndRestartSetsTheElapsedTicks)
{
    velto::Stopwatch watch;
    EXPECT_FALSE(watch.paused());
    watch.restart(3 * second);
    EXPECT_GE(watch.elapsed_ms(), 3000);
    watch.pause();
    const std::int64_t frozen = watch.elapsed_ticks();
    EXPECT_EQ(watch.elapsed_ticks(), frozen);
    watch.restart(second / 4);  // stays paused
    EXPECT_TRUE(watch.paused());
    EXPECT_EQ(watch.elapsed_ms(), 250);
    watch.resume();
    EXPECT_GE(watch.elapsed_ticks(), second / 4);
    EXPECT_LT(watch.elapsed_ticks(), 2 * second);
}

TEST(Timer, NoRateUntilHalfASecondThenFramesPerSecond)
{
    velto::Timer timer;
    show(timer.rate_stopwatch(), second / 2);  // exactly half a second is not yet more
    for (int i = 0; i < 9; ++i)
        timer.update();
    EXPECT_EQ(timer.frames_per_second(), 0.0f);

    show(timer.rate_stopwatch(), 2 * second);
    timer.update();  // the tenth frame in two seconds
    EXPECT_FLOAT_EQ(timer.frames_per_second(), 5.0f);
    EXPECT_EQ(timer.rate_stopwatch().elapsed_ticks(), 0);  // restarted (and still paused)

    // The count started again: three frames in 1.5 s.
    show(timer.rate_stopwatch(), 0);
    timer.update();
    timer.update();
    show(timer.rate_stopwatch(), 3 * second / 2);
    timer.update();
    EXPECT_FLOAT_EQ(timer.frames_per_second(), 2.0f);
}

TEST(Timer, LongestFrameOfTheLastTwoSeconds)
{
    velto::Timer timer;
    show(timer.extremes_stopwatch(), 0);
    for (int ms : {3, 7, 5}) {
        show(timer.frame_stopwatch(), second * ms / 1000);
        timer.update();
    }
    EXPECT_FLOAT_EQ(timer.longest_frame(), 0.007f);

    // Past the two-second window the next frame starts the extremes afresh.
    show(timer.extremes_stopwatch(), 2 * second + 1);
    show(timer.frame_stopwatch(), second * 4 / 1000);
    timer.update();
    EXPECT_FLOAT_EQ(timer.longest_frame(), 0.004f);
}

}  // namespace
