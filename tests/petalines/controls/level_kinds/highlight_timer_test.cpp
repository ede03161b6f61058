// When the highlight plays its waves: off until shown, then `period` after the last wave ended.
#include "petalines/controls/level_kinds/highlight_timer.h"

#include <gtest/gtest.h>

namespace {

using velto::petalines::HighlightTimer;

// Frames of 0.25 s until the timer starts a wave; -1 when none starts within 100 frames.
int frames_to_wave(HighlightTimer& timer)
{
    for (int frame = 1; frame <= 100; ++frame)
        if (timer.wait(0.25f))
            return frame;
    return -1;
}

TEST(HighlightTimer, NothingHappensUntilShown)
{
    HighlightTimer timer;
    EXPECT_FALSE(timer.is_shown());
    EXPECT_EQ(frames_to_wave(timer), -1);
}

TEST(HighlightTimer, TheFirstWaveComesOnTheFrameThePeriodHasPassedAndEachNextOneAPeriodLater)
{
    HighlightTimer timer;
    timer.show(3.0f);
    EXPECT_FLOAT_EQ(timer.period(), 3.0f);
    EXPECT_EQ(frames_to_wave(timer), 12) << "3 s of 0.25 s frames";
    EXPECT_FLOAT_EQ(timer.countdown(), 3.0f) << "the wait starts over";
    EXPECT_EQ(frames_to_wave(timer), 12);
}

TEST(HighlightTimer, AClickStartsTheWaitOver)
{
    HighlightTimer timer;
    timer.show(1.0f);
    timer.wait(0.75f);
    timer.restart();
    EXPECT_EQ(frames_to_wave(timer), 4);
}

}  // namespace
