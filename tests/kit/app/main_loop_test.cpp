/*
 * Tests of the main loop, driven through the fixture's TestApp, whose clock, widgets and renderer
 * record what happens. The areas covered are fixed-step catch-up and sleeping, the minimum step of
 * the variable step, the drawing rules and per-frame statistics, the guards on redrawing, the
 * end-of-run counters, deletion deferred by loop depth, and single-step mode. Each test moves
 * app.clock->now by hand and then reads back the recorded updates, draws, sleeps and counters.
 */
#include "kit/app/app_test_fixture.h"
#include "kit/video/video_decode_time.h"
#include "kit/widgets/widget.h"
#include "platform/debug_output.h"

#include <numeric>

namespace {

using namespace app_test;

class FixedStepTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        use_temporary_user_data();
        platform::clear_message_queue();
        // The step is fixed at 10 ms. Clock events go into the widgets' event list, so sleeps show
        // up as "Sn" between the U and D entries. mLastTimeCheck is set to now so that only the
        // time a test adds counts as owed.
        app.mIsVariableStep = false;
        app.mFrameTime = 10;
        app.clock->events = &app.widgets->events;
        app.mLastTimeCheck = app.clock->now;  // timing has started
    }

    // Runs UpdateApp until `updates` updates happened; returns the event string (U update,
    // D draw, Sn sleep of n ms).
    std::string run_updates(int updates)
    {
        for (int i = 0; i < updates; ++i)
            EXPECT_TRUE(app.UpdateApp());
        std::string out;
        for (const auto& e : app.widgets->events)
            out += e + " ";
        // The list is cleared so that each call returns only the events of its own updates.
        app.widgets->events.clear();
        return out;
    }

    TestApp app;
};

TEST_F(FixedStepTest, StallIsCaughtUpInRunsOfNineUpdatesBetweenDraws)
{
    // 300 ms is owed, which is 30 frames of 10 ms. The 30 updates come out as three runs of nine
    // updates, each closed by a draw, followed by three more updates.
    app.clock->now += 300;
    const std::string nine = "U U U U U U U U U D ";
    EXPECT_EQ(run_updates(30), nine + nine + nine + "U U U ");
    // The owed time is used up: draw, sleep the whole frame, update.
    EXPECT_EQ(run_updates(1), "D S10 U ");
    // The total is the 30 catch-up updates plus the one after the sleep. The step stays at the
    // frame time throughout.
    EXPECT_EQ(app.mUpdateCount, 31);
    EXPECT_EQ(app.mStepTime, 10);
}

TEST_F(FixedStepTest, OwedTimeIsCappedAtOneSecond)
{
    // 5000 ms is owed, but only one second of it is kept, which is 100 frames of 10 ms before the
    // loop first sleeps.
    app.clock->now += 5000;
    int updates_before_sleep = 0;
    while (app.clock->sleeps.empty()) {
        app.UpdateApp();
        // The call that sleeps is not counted, so only the updates made before any sleep are
        // counted.
        if (app.clock->sleeps.empty())
            ++updates_before_sleep;
    }
    EXPECT_EQ(updates_before_sleep, 100);
}

TEST_F(FixedStepTest, SleepsTheRestOfTheFrameInOneSleep)
{
    // 13 ms is owed. One update uses 10 ms and leaves 3 ms, so the next call draws, sleeps 10 - 3
    // = 7 ms in a single sleep, and then updates.
    app.clock->now += 13;
    EXPECT_EQ(run_updates(1), "U ");
    EXPECT_EQ(run_updates(1), "D S7 U ");
    EXPECT_EQ(app.mSleepCount, 1);
}

TEST_F(FixedStepTest, GameSpeedScalesTheFrameAndTheRunBeforeADraw)
{
    app.mUpdateMultiplier = 2.0;  // frame of 5 ms of real time, 19 updates before a draw
    app.clock->now += 500;
    const std::string out = run_updates(20);
    // The draw comes after nineteen "U " entries, against nine at normal speed.
    EXPECT_EQ(out.find('D'), std::string("U ").size() * 19);
}

TEST_F(FixedStepTest, WithoutSleepTheSchedulerReportsInsteadOfSleeping)
{
    // The test enters the scheduler directly in its first process state. Only 4 ms is owed, less
    // than the 10 ms frame, so Process(false) returns false with no sleep and the state finishes.
    app.mUpdateAppState = Kit::UPDATESTATE_PROCESS_1;
    app.clock->now += 4;
    EXPECT_FALSE(app.Process(false));
    EXPECT_TRUE(app.clock->sleeps.empty());
    EXPECT_EQ(app.mSleepCount, 0);
    EXPECT_EQ(app.mUpdateAppState, Kit::UPDATESTATE_FINISHED);
}

TEST_F(FixedStepTest, PauseStopsUpdatesAndDrawsButNotMessages)
{
    app.mPaused = true;
    // Even with 100 ms owed, the paused steps still return true, but make no update, no draw and
    // no sleep.
    app.clock->now += 100;
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(app.UpdateAppStep(nullptr));
    EXPECT_EQ(app.widgets->updates, 0);
    EXPECT_EQ(app.widgets->draws, 0);
    EXPECT_TRUE(app.clock->sleeps.empty());
}

TEST_F(FixedStepTest, ElapsedTimeSurvivesTheClockWrappingAround)
{
    // The clock is a 32-bit count. Going from 16 short of wrapping to 0x10 is 16 + 16 = 32 ms,
    // because the unsigned subtraction wraps.
    app.clock->now = 0xFFFFFFF0u;
    app.mLastTimeCheck = app.clock->now;
    app.mUpdateFTimeAcc = 0.0;
    app.clock->now = 0x10u;
    app.UpdateTime();
    EXPECT_DOUBLE_EQ(app.mUpdateFTimeAcc, 32.0);
}

TEST(VariableStep, UpdatesWaitForTheMinimumStepOfTheRefreshRate)
{
    use_temporary_user_data();
    // Each case gives a refresh rate, a game speed, the expected number of 1 ms sleeps, the step
    // taken and the fraction left in the accumulator.
    const struct {
        int refresh;
        double multiplier;
        int sleeps;
        int step;
        double remainder;
    } cases[] = {
        {100, 1.0, 10, 10, 0.0},
        {50, 1.0, 20, 20, 0.0},
        {60, 1.0, 17, 17, 0.0},
        {100, 1.5, 7, 10, 0.5},  // the fraction of a millisecond carries over
    };
    for (const auto& c : cases) {
        TestApp app;
        app.mRefreshRate = c.refresh;
        app.mUpdateMultiplier = c.multiplier;
        // Starting from zero elapsed time means the time the update waits for comes only from its
        // sleeps.
        app.mLastTimeCheck = app.clock->now;
        EXPECT_TRUE(app.UpdateApp());
        EXPECT_EQ(static_cast<int>(app.clock->sleeps.size()), c.sleeps) << c.refresh;
        // Every wait is made of 1 ms sleeps. For example, at 60 Hz the minimum is 1000 / 60 ≈ 16.7
        // ms, so 16 sleeps are not enough and the 17th gives a step of 17. At speed 1.5, seven
        // sleeps give 10.5 ms, a step of 10 and a remainder of 0.5.
        for (DWORD s : app.clock->sleeps)
            EXPECT_EQ(s, 1u);
        EXPECT_EQ(app.mStepTime, c.step) << c.refresh;
        EXPECT_DOUBLE_EQ(app.mUpdateFTimeAcc, c.remainder) << c.refresh;
        EXPECT_EQ(app.widgets->updates, 1);
        EXPECT_EQ(app.widgets->draws, 1);
    }
}

TEST(VariableStep, WithoutSleepThereIsNoMinimumStep)
{
    use_temporary_user_data();
    TestApp app;
    // With sleeping off, the 3 ms that elapsed are taken as the step at once, even though at the
    // default 100 Hz that is below the 10 ms minimum.
    app.mAllowSleep = false;
    app.mLastTimeCheck = app.clock->now;
    app.clock->now += 3;
    app.mUpdateAppState = Kit::UPDATESTATE_PROCESS_1;
    EXPECT_TRUE(app.ProcessUnfixed(false));
    EXPECT_EQ(app.mStepTime, 3);
    EXPECT_EQ(app.widgets->updates, 1);
    EXPECT_TRUE(app.clock->sleeps.empty());
}

TEST(Drawing, PresentsOncePerSecondEvenWhenNothingIsDirtyAndNeverBeforeTheLastPresentEnded)
{
    use_temporary_user_data();
    TestApp app;
    // The widgets report nothing dirty, and both draw times start at now.
    app.widgets->draw_result = false;
    app.mLastDrawStart = app.mLastDrawEnd = app.clock->now;

    app.clock->now += 999;
    // At 999 ms nothing is presented, but the draw is noted as empty. At 1000 ms a present happens
    // anyway.
    EXPECT_FALSE(app.DrawDirtyStuff());
    EXPECT_TRUE(app.mLastDrawWasEmpty);
    app.clock->now += 1;
    EXPECT_TRUE(app.DrawDirtyStuff());
    EXPECT_EQ(app.renderer->presents, 1);

    app.mForceDraw = true;
    EXPECT_TRUE(app.DrawDirtyStuff());
    EXPECT_FALSE(app.mForceDraw);

    app.widgets->draw_result = true;
    app.mLastDrawEnd = app.clock->now + 5;  // the previous present ends in the future
    EXPECT_FALSE(app.DrawDirtyStuff());
    EXPECT_EQ(app.renderer->presents, 2);
    // Four calls were made, and only the one at one second and the forced one presented.
    EXPECT_EQ(app.mDrawAttempts, 4);
    EXPECT_EQ(app.mDrawCount, 2);
}

TEST(Drawing, TheRenderersCountsOfEachFrameFoldIntoPeaksOverAHundredFrames)
{
    use_temporary_user_data();
    TestApp app;
    int triangles = 0;
    // Each frame checks that its stats start from zero, then sets triangles, half as many render
    // states, and one primitive.
    app.widgets->on_draw = [&] {
        Kit::FrameStats& stats = app.renderer->GetFrameStats();
        EXPECT_EQ(stats.mTriangles, 0);  // each frame counts from nothing
        stats.mTriangles = triangles;
        stats.mRenderStates = triangles / 2;
        stats.mDrawPrimitives = 1;
    };
    for (int frame = 1; frame <= 100; ++frame) {
        // Frame 50 has 900 triangles, which gives peaks of 900 triangles and 450 render states.
        // Frame 30's 7 ms sets the decode peak.
        triangles = frame == 50 ? 900 : 10;
        // Video decoding between frames: 7 ms once, 2 ms otherwise.
        Kit::video_decode_time += frame == 30 ? 7 : 2;
        app.mForceDraw = true;
        app.DrawDirtyStuff();
    }
    EXPECT_EQ(app.mPeakTriangles, 900);
    EXPECT_EQ(app.mPeakRenderStates, 450);
    EXPECT_EQ(app.mPeakDrawPrimitives, 1);
    EXPECT_EQ(app.mPeakVP8Time, 7);
    EXPECT_EQ(Kit::video_decode_time, 0) << "each frame's decode time is folded once";
    triangles = 10;
    Kit::video_decode_time += 1;
    app.DrawDirtyStuff();  // the 101st frame starts a new window
    // The new window's peaks come from frame 101 alone: 10 triangles, 5 render states and 1 ms of
    // decoding.
    EXPECT_EQ(app.mPeakTriangles, 10);
    EXPECT_EQ(app.mPeakVP8Time, 1);
    EXPECT_EQ(app.mPeakRenderStates, 5);
}

TEST(Drawing, RedrawRefusesWhileDrawingOrShutDown)
{
    use_temporary_user_data();
    TestApp app;
    // While a draw is in progress Redraw presents nothing, and after Shutdown the present count
    // stays at 1.
    app.mDrawing = true;
    app.Redraw(nullptr);
    EXPECT_EQ(app.renderer->presents, 0);
    app.mDrawing = false;
    app.Redraw(nullptr);
    EXPECT_EQ(app.mPresentedFrames, 1);
    app.Shutdown();
    app.Redraw(nullptr);
    EXPECT_EQ(app.renderer->presents, 1);
}

TEST(RunStatistics, EndOfRunCountersGoToTheDebuggerOutput)
{
    use_temporary_user_data();
    struct Case {
        DWORD present_ms;
        bool average;
    };
    // There are two cases: presents that take no time, which print no average line, and presents
    // that take 4 ms, which add an "Avg FPS" line.
    for (const Case c : {Case{0, false}, Case{4, true}}) {
        TestApp app;
        app.mIsVariableStep = false;
        app.mFrameTime = 10;
        // Every update costs 2 ms, and the fifth one calls Shutdown, so Start returns after
        // exactly five updates.
        app.widgets->on_update = [&] {
            app.clock->now += 2;  // every update takes a little time
            if (app.widgets->updates == 5)
                app.Shutdown();
        };
        app.renderer->on_present = [&] { app.clock->now += c.present_ms; };
        std::string output;
        // Debug output is captured only around Start, then the capture is removed.
        platform::set_debug_output_capture([&](std::string_view text) { output += text; });
        const DWORD start = app.clock->now;
        app.Start();
        platform::set_debug_output_capture({});

        ASSERT_EQ(app.mUpdateCount, 5);
        ASSERT_GT(app.mDrawCount, 0);
        ASSERT_GT(app.mSleepCount, 0);
        char seconds[64];
        std::snprintf(seconds, sizeof seconds, "Seconds       = %g\r\n", (app.clock->now - start) / 1000.0);
        std::string expected = std::string(seconds) + "Sleep Count   = " + std::to_string(app.mSleepCount) +
                               "\r\nUpdate Count  = 5\r\nDraw Count    = " + std::to_string(app.mDrawCount) +
                               "\r\nDraw Time     = 0\r\nScreen Blt    = " + std::to_string(c.present_ms) + "\r\n";
        if (c.average)
            expected += "Avg FPS       = " + std::to_string(app.mDrawCount * 1000 / 4) + "\r\n";
        EXPECT_EQ(output, expected);
        EXPECT_FALSE(app.mRunning);
    }
}

// Records its id in a shared vector when destroyed, so a test can see which widgets were deleted
// and in what order.
class TrackedWidget : public Kit::Widget {
public:
    explicit TrackedWidget(std::vector<int>& deleted, int id) : deleted_(deleted), id_(id) {}
    ~TrackedWidget() override { deleted_.push_back(id_); }

private:
    // This is a reference, so the vector must outlive the widget.
    std::vector<int>& deleted_;
    int id_;
};

TEST(SafeDelete, WidgetsWaitUntilTheLoopIsBackAtTheDepthTheyWereQueuedAt)
{
    use_temporary_user_data();
    TestApp app;
    std::vector<int> deleted;

    // Widget 1 is queued at depth 1 and widget 2 at depth 2. The null pointer is not queued, which
    // is why one entry is left once widget 2 is gone.
    app.mUpdateAppDepth = 1;
    app.SafeDeleteWidget(new TrackedWidget(deleted, 1));
    app.mUpdateAppDepth = 2;  // a nested loop, e.g. a modal one started from a handler
    app.SafeDeleteWidget(new TrackedWidget(deleted, 2));
    app.SafeDeleteWidget(nullptr);
    app.mUpdateAppDepth = 3;
    // An entry is deleted only when the current depth is no deeper than the one it was queued at.
    // At depth 3 neither goes, at depth 2 only widget 2 goes, and at depth 1 widget 1 goes.
    app.ProcessSafeDeleteList();
    EXPECT_TRUE(deleted.empty());
    app.mUpdateAppDepth = 2;
    app.ProcessSafeDeleteList();
    EXPECT_EQ(deleted, std::vector<int>{2});
    EXPECT_EQ(app.mSafeDeleteList.size(), 1u);
    app.mUpdateAppDepth = 1;
    app.ProcessSafeDeleteList();
    EXPECT_EQ(deleted, (std::vector<int>{2, 1}));
    EXPECT_TRUE(app.mSafeDeleteList.empty());
}

TEST(SafeDelete, StartDeletesWhatIsStillQueuedWhenTheLoopEnds)
{
    use_temporary_user_data();
    TestApp app;
    std::vector<int> deleted;
    // The update queues a widget and shuts down in the same pass, so only Start's final cleanup
    // can delete it.
    app.widgets->on_update = [&] {
        // Queued by an update at depth 1, after the last safe point of the pass.
        app.SafeDeleteWidget(new TrackedWidget(deleted, 7));
        app.Shutdown();
    };
    app.mLastTimeCheck = app.clock->now;
    app.Start();
    EXPECT_EQ(deleted, std::vector<int>{7});
}

TEST(StepMode, SingleStepAdvancesExactlyOneUpdate)
{
    use_temporary_user_data();
    TestApp app;
    // Step mode 1 allows exactly one update and then moves to mode 2. In the six steps after that
    // no update happens, and their sleeps add up to 30 ms.
    app.mStepMode = 1;
    app.mUpdateAppState = Kit::UPDATESTATE_PROCESS_1;
    EXPECT_TRUE(app.UpdateAppStep(nullptr));
    EXPECT_EQ(app.widgets->updates, 1);
    EXPECT_EQ(app.mStepMode, 2);
    for (int i = 0; i < 6; ++i)
        app.UpdateAppStep(nullptr);
    EXPECT_EQ(app.widgets->updates, 1);
    EXPECT_EQ(std::accumulate(app.clock->sleeps.begin(), app.clock->sleeps.end(), 0u), 3u * 10u);
}

}  // namespace
