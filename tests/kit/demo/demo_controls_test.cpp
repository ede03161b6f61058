// Loading mode, the demo keys, synchronised bytes and transfer records.
#include "kit/app/app_test_fixture.h"
#include "kit/util/random.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using app_test::TestApp;

class DemoControls : public ::testing::Test {
protected:
    // Every TestApp in these tests keeps its settings in temporary user data.
    DemoControls() { app_test::use_temporary_user_data(); }

    // Hands what `recorder` recorded to `player` as a loaded demo.
    static void hand_over(TestApp& recorder, TestApp& player)
    {
        // The player gets a copy of the recorded bytes and reads them as a loaded demo.
        player.mDemoBuffer.SetData(recorder.mDemoBuffer.Data(), recorder.mDemoBuffer.ByteSize());
        player.mPlayingDemo = true;
    }
};

TEST_F(DemoControls, LoadingModeSuspendsRecordingAndKeepsTheSequences)
{
    TestApp app;
    app.mRecordingDemo = true;
    app.DoUpdateFrames();
    app.DoUpdateFrames();
    // The bit position after two recorded updates; nothing done in loading mode may move it.
    const int bits_before = app.mDemoBuffer.mWriteBitPos;
    // Both generators are seeded with 77 and one value is drawn from each as the expectation, then
    // the seed is restored so the test starts from the same state.
    Kit::SeedRand(77);
    Kit::RandSwitch(false);  // the twister, as drawing uses it
    const int expected = Kit::MainRandGenerator().Next();
    Kit::RandSwitch(true);
    const int expected_update_draw = Kit::Rand();  // the 15-bit generator, as updates use it
    Kit::SeedRand(77);
    Kit::RandSwitch(false);

    // Entering loading mode drops the 40 ms backlog and moves mLastTimeCheck to now.
    app.mUpdateFTimeAcc = 40.0;
    app.clock->now += 5;
    app.SetLoadingMode(true);
    EXPECT_EQ(app.mUpdateFTimeAcc, 0.0);
    EXPECT_EQ(app.mLastTimeCheck, app.clock->now);
    for (int i = 0; i < 5; ++i) {
        app.DoUpdateFrames();
        Kit::Rand();
        Kit::Rand15();
    }
    app.RecordDeferredMessage(Kit::DeferredMessage{app.mHWnd, WM_KEYDOWN, 'A', 0});
    EXPECT_EQ(app.mDemoBuffer.mWriteBitPos, bits_before);
    // The 2 recorded updates plus 5 made while loading give 7; leaving loading mode restores 2.
    EXPECT_EQ(app.mUpdateCount, 7);
    app.SetLoadingMode(false);
    // The updates made while loading do not count, and both generators go on as if none was drawn.
    EXPECT_EQ(app.mUpdateCount, 2);
    EXPECT_EQ(Kit::Rand(), expected);
    Kit::RandSwitch(true);
    EXPECT_EQ(Kit::Rand(), expected_update_draw);
}

TEST_F(DemoControls, DemoKeys)
{
    TestApp app;
    app.mFrameTime = 20;
    app.mDemoEndTick = 100000;
    struct Case {
        wchar_t key;
        int jump_target;
    };
    // Digits count back from mDemoEndTick: 4 is 6000 before the end, 9 only 250 before, and 0 is
    // the end itself.
    const Case jumps[] = {{L'0', 100000}, {L'4', 94000}, {L'5', 95500}, {L'6', 97000},
                          {L'7', 98500},  {L'8', 99500}, {L'9', 99750}};
    for (const Case& c : jumps) {
        app.DemoKeyChar(c.key);
        EXPECT_EQ(app.mDemoJumpTarget, c.jump_target) << static_cast<char>(c.key);
    }
    // Each '+' multiplies by 1.5, giving 2.25; '-' divides back to 1.5, and '=' resets to 1.
    app.DemoKeyChar(L'+');
    app.DemoKeyChar(L'+');
    EXPECT_DOUBLE_EQ(app.mUpdateMultiplier, 2.25);
    app.DemoKeyChar(L'-');
    EXPECT_DOUBLE_EQ(app.mUpdateMultiplier, 1.5);
    app.DemoKeyChar(L'=');
    EXPECT_EQ(app.mUpdateMultiplier, 1.0);
    app.DemoKeyChar(L'm');
    EXPECT_TRUE(app.mDemoRunToEnd);
    app.mUpdateCount = 41;
    // The target is the next update, 41 + 1 = 42, taken one update at a time.
    app.DemoKeyChar(L'N');
    EXPECT_EQ(app.mDemoJumpTarget, 42);
    EXPECT_TRUE(app.mDemoSingleStep);
    app.mUpdateFTimeAcc = 30.0;
    app.DemoKeyChar(L'p');
    EXPECT_TRUE(app.mPaused);
    EXPECT_EQ(app.mUpdateFTimeAcc, 0.0);
    app.DemoKeyChar(L'P');
    EXPECT_FALSE(app.mPaused);

    // The sound toggle takes both volumes away and gives them back.
    app.mMusicVolume = 0.5;
    app.mSfxVolume = 0.75;
    app.DemoKeyChar(L's');
    EXPECT_EQ(app.mMusicVolume, 0.0);
    EXPECT_EQ(app.mSfxVolume, 0.0);
    app.DemoKeyChar(L'S');
    EXPECT_EQ(app.mMusicVolume, 0.5);
    EXPECT_EQ(app.mSfxVolume, 0.75);
}

TEST_F(DemoControls, SingleStepAdvancesOneUpdateAndDrawsIt)
{
    // Ten recorded updates give the player commands to replay.
    TestApp recorder;
    recorder.mRecordingDemo = true;
    for (int i = 0; i < 10; ++i)
        recorder.DoUpdateFrames();
    TestApp player;
    hand_over(recorder, player);
    player.mIsVariableStep = false;
    player.mFrameTime = 10;
    player.mPaused = true;
    player.PlayDemoCommands();
    player.DemoKeyChar(L'n');
    player.mUpdateAppState = Kit::UPDATESTATE_PROCESS_1;
    const int draws = player.widgets->draws;
    // A single step runs one update and one draw despite the pause, then clears the step flag.
    player.Process(true);
    EXPECT_EQ(player.mUpdateCount, 1);
    EXPECT_EQ(player.widgets->draws, draws + 1);
    EXPECT_FALSE(player.mDemoSingleStep);
    EXPECT_FALSE(player.mFastForwardMuted);
    // Paused again: nothing more happens until the next key.
    player.PlayDemoCommands();
    player.Process(true);
    EXPECT_EQ(player.mUpdateCount, 1);
}

TEST_F(DemoControls, SynchronisedBytesAndTransfersReplay)
{
    TestApp recorder;
    recorder.mRecordingDemo = true;
    Kit::Buffer block;
    block.WriteBytes("\x01\x02\x03", 3);
    recorder.DoUpdateFrames();
    recorder.SyncDemoBytes(block);
    EXPECT_EQ(recorder.SyncDemoText("clipboard"), "clipboard");
    // A status of 2 is recorded without its text, so the replay gives code 2 with empty content.
    recorder.RecordDemoTransferStatus(8, 2, "ignored while in progress");
    recorder.DoUpdateFrames();
    recorder.RecordDemoTransferStatus(8, 0, "OK body");

    TestApp player;
    hand_over(recorder, player);
    player.PlayDemoCommands();
    player.DoUpdateFrames();
    Kit::Buffer replayed;
    replayed.WriteBytes("old", 3);
    player.SyncDemoBytes(replayed);
    EXPECT_EQ(std::vector<std::uint8_t>(replayed.mData.begin(), replayed.mData.end()),
              (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(player.SyncDemoText("live text"), "clipboard");

    int code = -1;
    std::string content = "unchanged";
    // Another transfer's record stays pending for its owner.
    EXPECT_FALSE(player.PlayDemoTransferStatus(9, code, content));
    EXPECT_EQ(content, "unchanged");
    EXPECT_TRUE(player.PlayDemoTransferStatus(8, code, content));
    EXPECT_EQ(code, 2);
    EXPECT_EQ(content, "");
    // The final status falls due one update later.
    EXPECT_FALSE(player.PlayDemoTransferStatus(8, code, content));
    player.PlayDemoCommands();
    player.DoUpdateFrames();
    EXPECT_TRUE(player.PlayDemoTransferStatus(8, code, content));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(content, "OK body");
}

TEST_F(DemoControls, ALongTextIsSeenAlikeByTheRecordingAndTheReplay)
{
    TestApp recorder;
    recorder.mRecordingDemo = true;
    const std::string text(70000, 'c');
    const std::string recorded = recorder.SyncDemoText(text);
    // Text is cut to 65535 characters, and the replay returns the same cut text in place of its
    // live input.
    EXPECT_EQ(recorded, text.substr(0, 65535));
    TestApp player;
    hand_over(recorder, player);
    EXPECT_EQ(player.SyncDemoText("live"), recorded);
    // Neither recording nor playing: the text passes whole.
    TestApp idle;
    EXPECT_EQ(idle.SyncDemoText(text), text);
}

TEST_F(DemoControls, MarkerListAndJumpTimes)
{
    TestApp app;
    app.mFrameTime = 10;
    app.mDemoEndTick = 400000;
    app.mUpdateCount = 1000;
    // Only markers after the current update 1000 are listed, with the time left to the end: 360000
    // updates at 10 ms is 01:00:00 and 1000 updates is 00:00:10.
    app.mDemoMarkers = {{"start", 500}, {"boss", 40000}, {"end", 399000}, {"same", 1000}};
    const std::vector<std::pair<std::string, int>> items = app.DemoMarkerListItems();
    EXPECT_EQ(items,
              (std::vector<std::pair<std::string, int>>{{"boss (01:00:00)", 40000}, {"end (00:00:10)", 399000}}));

    struct Case {
        const char* text;
        int target;
    };
    // At 10 ms an update, a second is 100 updates and one extra second is taken off; "1::30" reads
    // like "1:30", and empty or unreadable text goes back 1 second.
    const Case cases[] = {
        {"90", 400000 - 91 * 100},        {"1:30", 400000 - 91 * 100}, {"1::30", 400000 - 91 * 100},
        {"1:00:00", 400000 - 3601 * 100}, {"", 400000 - 100},          {"x", 400000 - 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app.DemoJumpTargetForTime(c.text), c.target) << c.text;

    // A stored text of many long parts neither overflows nor wraps around.
    std::string huge, negative;
    for (int i = 0; i < 40; ++i) {
        huge += "999999999:";
        negative += "-999999999:";
    }
    // Too large a time gives the lowest target, and too large a negative one the highest.
    EXPECT_EQ(app.DemoJumpTargetForTime(huge), std::numeric_limits<int>::min());
    EXPECT_EQ(app.DemoJumpTargetForTime(negative), std::numeric_limits<int>::max());
}

}  // namespace

namespace {

TEST(DemoValues, RecordedConfigurationValuesComeBackInTheReplay)
{
    app_test::use_temporary_user_data();
    test_support::TempDir dir;
    const std::string file = dir.file("values.dmo");
    {
        TestApp recorder;
        recorder.mRecordingDemo = true;
        recorder.mDemoFileName = file;
        // Only the first value read for a key is kept, and values read in loading mode are not
        // recorded.
        recorder.RecordDemoValue("app/@dt", "0.032");
        recorder.RecordDemoValue("app/@dt", "0.5");  // the first read stays
        recorder.mDemoLoadingMode = true;
        recorder.RecordDemoValue("loading/@only", "1");
        recorder.mDemoLoadingMode = false;
        std::string text;
        EXPECT_FALSE(recorder.FindDemoValue("app/@dt", text));  // not while recording
    }
    TestApp player;
    player.mDemoFileName = file;
    std::string message;
    // The player loads what the recorder saved to the file when it was destroyed at the end of the
    // block above.
    ASSERT_TRUE(player.LoadDemoFile(message)) << message;
    player.mPlayingDemo = true;
    std::string text;
    EXPECT_TRUE(player.FindDemoValue("app/@dt", text));
    EXPECT_EQ(text, "0.032");
    EXPECT_FALSE(player.FindDemoValue("loading/@only", text));
    EXPECT_FALSE(player.FindDemoValue("never/@read", text));
}

}  // namespace
