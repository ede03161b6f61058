// State checks of replays: a recording made with checks carries its state at chosen moments, and
// a replay that leaves the recording stops there as diverged, saying where. The fast-forward of a
// variable-step replay runs at once by the recorded step times.
#include "kit/app/app_test_fixture.h"
#include "kit/util/random.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using app_test::TestApp;

class DemoStateChecks : public ::testing::Test {
protected:
    DemoStateChecks() { app_test::use_temporary_user_data(); }

    // A recording application that writes its demo, when it goes, into the test's folder.
    TestApp& recorder()
    {
        recorders.push_back(std::make_unique<TestApp>());
        recorders.back()->mDemoFileName = dir.file("recorded" + std::to_string(recorders.size()) + ".dmo");
        recorders.back()->mRecordingDemo = true;
        return *recorders.back();
    }

    // Hands what `recorder` recorded, with its demo values, to `player` as a loaded demo.
    static void hand_over(TestApp& recorder, TestApp& player)
    {
        player.mDemoBuffer.SetData(recorder.mDemoBuffer.Data(), recorder.mDemoBuffer.ByteSize());
        player.mDemoValues = recorder.mDemoValues;
        player.mPlayingDemo = true;
    }

    // Three updates; the game draws a random number in each and checks its state after the second.
    static void record(TestApp& recorder)
    {
        Kit::SeedRand(1);
        for (int i = 0; i < 3; ++i) {
            recorder.DoUpdateFrames();
            Kit::Rand();
            if (i == 1)
                recorder.SyncDemoState("root/main_menu");
        }
    }

    test_support::TempDir dir;
    std::vector<std::unique_ptr<TestApp>> recorders;
};

TEST_F(DemoStateChecks, ARecordingMarksItselfAndAFaithfulReplayPassesEveryCheck)
{
    TestApp& recorder = this->recorder();
    record(recorder);
    EXPECT_EQ(recorder.mDemoValues[Kit::kDemoStateChecksValue], "1");

    TestApp player;
    hand_over(recorder, player);
    Kit::SeedRand(1);
    for (int i = 0; i < 3; ++i) {
        player.PlayDemoCommands();
        // The last update is made once the replay has run out.
        if (!player.DoUpdateFrames()) {
            player.PlayDemoCommands();
            ASSERT_TRUE(player.DoUpdateFrames());
        }
        Kit::Rand();
        if (i == 1)
            player.SyncDemoState("root/main_menu");
    }
    EXPECT_FALSE(player.mDemoDiverged);
    EXPECT_FALSE(player.mShutdown);
    EXPECT_EQ(player.mExitCode, 0);
    EXPECT_FALSE(player.mPlayingDemo);
}

// Each way a replay can leave the recording is met at the next check, and ends the run.
TEST_F(DemoStateChecks, ADivergedReplayStopsAtTheCheckWithAnExitCode)
{
    struct Case {
        const char* name;
        int extra_draws;    // random numbers the replay draws beyond the recording's
        const char* label;  // what the replay's check is called
        int check_after;    // the update after which the replay checks
        bool check_twice;   // a second check where the recording has an update
    };
    const Case cases[] = {
        {"another random sequence", 1, "root/main_menu", 1, false},
        {"another screen", 0, "root/options", 1, false},
        {"the check an update early", 0, "root/main_menu", 0, false},
        {"a check the recording lacks", 0, "root/main_menu", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestApp& recorder = this->recorder();
        record(recorder);
        TestApp player;
        hand_over(recorder, player);
        Kit::SeedRand(1);
        for (int i = 0; i < 3 && !player.mShutdown; ++i) {
            player.PlayDemoCommands();
            player.DoUpdateFrames();
            Kit::Rand();
            if (i == 0)
                for (int k = 0; k < c.extra_draws; ++k)
                    Kit::Rand();
            if (i == c.check_after)
                player.SyncDemoState(c.label);
            if (c.check_twice && i == c.check_after && !player.mShutdown)
                player.SyncDemoState(c.label);
        }
        EXPECT_TRUE(player.mDemoDiverged);
        EXPECT_TRUE(player.mShutdown);
        EXPECT_FALSE(player.mPlayingDemo);
        EXPECT_EQ(player.mExitCode, Kit::kDemoDivergedExitCode);
    }
}

// In a checked replay the registry consumers see the divergence too, instead of reading another
// record's bits as their answer; a demo recorded without checks replays as it always did.
TEST_F(DemoStateChecks, ConsumersMeetingAnotherRecordDivergeOnlyInACheckedReplay)
{
    for (const bool checked : {true, false}) {
        SCOPED_TRACE(checked ? "checked" : "unchecked");
        TestApp& recorder = this->recorder();
        recorder.mRegKey = "Veltomark\\DemoStateTest";
        Kit::SeedRand(1);
        recorder.DoUpdateFrames();
        recorder.SyncDemoState("root/main_menu");
        if (!checked)
            recorder.mDemoValues.clear();

        TestApp player;
        player.mRegKey = recorder.mRegKey;
        hand_over(recorder, player);
        player.PlayDemoCommands();
        player.DoUpdateFrames();
        BYTE data[4] = {};
        int type = 0, length = 4;
        player.ReadRegistryValue("Level", &type, data, &length, HKEY_CURRENT_USER);
        EXPECT_EQ(player.mDemoDiverged, checked);
        EXPECT_EQ(player.mExitCode, checked ? Kit::kDemoDivergedExitCode : 0);
        EXPECT_EQ(player.DescribePendingDemoRecord().find("record 2 (long code 15, update 1)") != std::string::npos,
                  checked)
            << player.DescribePendingDemoRecord();
        // Without the mark the state check is no consumer at all.
        if (!checked) {
            TestApp quiet;
            hand_over(recorder, quiet);
            Kit::SeedRand(99);
            quiet.PlayDemoCommands();
            quiet.DoUpdateFrames();
            quiet.SyncDemoState("anything");
            EXPECT_FALSE(quiet.mDemoDiverged);
            EXPECT_EQ(quiet.DescribePendingDemoRecord(), "record 2 (long code 15, update 1)");
        }
    }
}

// A variable-step replay told to run to its end updates at once by the recorded step times,
// draws seldom, and gives the mute back when the demo runs out.
TEST_F(DemoStateChecks, VariableStepFastForwardRunsAtOnceByTheRecordedSteps)
{
    TestApp& recorder = this->recorder();
    recorder.mIsVariableStep = true;
    std::vector<int> recorded_steps;
    recorder.widgets->on_update = [&] { recorded_steps.push_back(recorder.mStepTime); };
    recorder.UpdateTime();
    while (recorder.mUpdateCount < 40) {
        recorder.clock->now += 13 + recorder.mUpdateCount % 7;
        recorder.ProcessUnfixed(true);
    }
    ASSERT_EQ(recorded_steps.size(), 40u);

    TestApp player;
    player.mIsVariableStep = true;
    hand_over(recorder, player);
    player.mDemoRunToEnd = true;
    std::vector<int> replayed_steps;
    player.widgets->on_update = [&] { replayed_steps.push_back(player.mStepTime); };
    const int mutes_before = player.mMuteCount;
    for (int i = 0; i < 400 && player.mPlayingDemo; ++i) {
        player.UpdateAppStep(nullptr);
        if (player.mPlayingDemo && player.mUpdateCount > 0) {
            EXPECT_TRUE(player.mFastForwardMuted);
        }
    }
    // The last recorded update falls after the last record, in live play.
    recorded_steps.pop_back();
    EXPECT_EQ(replayed_steps, recorded_steps);
    // No real time passed: the replay never waited for it.
    EXPECT_TRUE(player.clock->sleeps.empty());
    EXPECT_LE(player.widgets->draws, 1);
    // Live play goes on from the end at normal speed, with the sound back and no time owed.
    for (int i = 0; i < 4 && player.clock->sleeps.empty(); ++i)
        player.UpdateAppStep(nullptr);
    EXPECT_FALSE(player.mFastForwardMuted);
    EXPECT_EQ(player.mMuteCount, mutes_before);
    EXPECT_EQ(player.clock->sleeps, std::vector<DWORD>{1});
}

// While loading, every update stands for one refresh, however long it took: loading is neither
// recorded nor replayed, and the update in which it ends must be alike in a recording and its
// replay. Outside loading the update carries the time that passed.
TEST_F(DemoStateChecks, LoadingUpdatesStepByOneRefresh)
{
    struct Case {
        bool loading;
        DWORD elapsed;
        int step;
    };
    for (const Case& c : {Case{true, 45, 10}, Case{true, 12, 10}, Case{false, 45, 45}, Case{false, 12, 12}}) {
        TestApp app;
        app.mIsVariableStep = true;
        app.mRefreshRate = 100;
        app.UpdateTime();
        app.SetLoadingMode(c.loading);
        int stepped = -1;
        app.widgets->on_update = [&] { stepped = app.mStepTime; };
        app.clock->now += c.elapsed;
        app.ProcessUnfixed(true);
        EXPECT_EQ(stepped, c.step) << c.loading << " " << c.elapsed;
    }
}

}  // namespace
