// A scripted run recorded through the real loop and window procedure, then replayed from its file.
#include "kit/app/app_test_fixture.h"
#include "kit/sound/sound_manager.h"
#include "kit/util/random.h"
#include "platform/registry/registry.h"
#include "platform/win32/input/input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace app_test;

void store_level(std::int32_t level)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Veltomark\\DemoTest", 0, "Key", 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, "Level", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&level), 4);
    RegCloseKey(key);
}

// The game side of the run: every update draws a random number and, at fixed updates, reads the
// registry and the clipboard. While recording, the "player" sends input at fixed updates.
class ScriptedApp : public TestApp {
public:
    ScriptedApp(const std::string& demo, bool play)
    {
        std::vector<std::string> args = {"petalines", "-demofile=" + demo};
        if (play)
            args.push_back("-play");
        platform::set_command_line(args);
        mRegKey = "Veltomark\\DemoTest";
        widgets->on_update = [this, play] { update(play); };
    }

    // What the game saw, in order: updates with their step and random number, input, registry
    // and clipboard answers. A move to where the mouse already is counts for nothing (the live
    // window procedure makes one before every button, the demo records none).
    std::vector<std::string> trace() const
    {
        std::vector<std::string> out;
        std::string last_move;
        for (const std::string& e : widgets->input) {
            if (e.rfind("move ", 0) == 0) {
                if (e != last_move)
                    out.push_back(e);
                last_move = e;
                continue;
            }
            for (const char* kind : {"u", "down", "up", "key", "keyup", "char", "wheel", "reg", "clip"})
                if (e.rfind(std::string(kind) + " ", 0) == 0)
                    out.push_back(e);
        }
        return out;
    }

private:
    void send(UINT msg, WPARAM wparam, LPARAM lparam) { SendMessageW(mHWnd, msg, wparam, lparam); }

    void update(bool play)
    {
        const int n = mUpdateCount;
        widgets->input.push_back("u " + std::to_string(n) + " step " + std::to_string(mStepTime) + " rand " +
                                 std::to_string(Kit::Rand()));
        if (n == 7) {
            BYTE bytes[4] = {};
            int type = 0, length = 4;
            const bool ok = ReadRegistryValue("Level", &type, bytes, &length, HKEY_CURRENT_USER);
            std::int32_t level = 0;
            std::memcpy(&level, bytes, 4);
            widgets->input.push_back("reg " + std::to_string(ok) + " " + std::to_string(type) + " " +
                                     std::to_string(length) + " " + std::to_string(level));
        }
        if (n == 8)
            widgets->input.push_back("clip " + GetClipboardText());
        if (n > 500) {  // a replay that lost its way
            widgets->input.push_back("overrun");
            Shutdown();
        }
        if (play)
            return;
        switch (n) {
        case 3:
            send(WM_MOUSEMOVE, 0, MAKELPARAM(10, 12));
            send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(12, 12));
            send(WM_LBUTTONUP, 0, MAKELPARAM(12, 12));
            break;
        case 5:
            send(WM_KEYDOWN, 'A', 0);
            send(WM_CHAR, 'a', 0);
            send(WM_KEYUP, 'A', 0);
            break;
        case 9:
            send(WM_MOUSEMOVE, 0, MAKELPARAM(300, 200));
            send(WM_MOUSEWHEEL, static_cast<WPARAM>(120) << 16, MAKELPARAM(300, 200));
            send(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(290, 190));
            break;
        case 40:  // after a long quiet stretch
            send(WM_RBUTTONUP, 0, MAKELPARAM(290, 190));
            break;
        case 45:
            send(WM_CLOSE, 0, 0);
            break;
        default:
            break;
        }
    }
};

std::vector<std::string> run(const std::string& demo, bool play)
{
    platform::clear_message_queue();
    ScriptedApp app(demo, play);
    app.Init();
    EXPECT_EQ(app.mPlayingDemo, play);
    EXPECT_EQ(app.mRecordingDemo, !play);
    app.MainLoop();
    return app.trace();
}

TEST(DemoReplay, AScriptedRunReplaysIdenticallyTwice)
{
    use_temporary_user_data();
    test_support::TempDir dir;
    app_test::ScopedStoreFile store(dir.file("registry.dat"));
    const std::string demo = dir.file("run.dmo");

    store_level(7);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    ASSERT_EQ(SDL_SetClipboardText("first"), 0);
    const std::vector<std::string> recorded = run(demo, false);

    // The run did what the script asked.
    auto has = [&](const std::string& entry) {
        return std::find(recorded.begin(), recorded.end(), entry) != recorded.end();
    };
    EXPECT_TRUE(has("down 1"));
    EXPECT_TRUE(has("key 65"));
    EXPECT_TRUE(has("char 97"));
    EXPECT_TRUE(has("keyup 65"));
    EXPECT_TRUE(has("wheel 1"));
    EXPECT_TRUE(has("move 290,190"));
    EXPECT_TRUE(has("down -1"));
    EXPECT_TRUE(has("up -1"));
    EXPECT_TRUE(has("reg 1 4 4 7"));
    EXPECT_TRUE(has("clip first"));
    EXPECT_FALSE(has("overrun"));

    // The world has changed since: the replay still sees the recorded registry and clipboard.
    store_level(99);
    ASSERT_EQ(SDL_SetClipboardText("second"), 0);
    const std::vector<std::string> replayed = run(demo, true);
    EXPECT_EQ(replayed, recorded);
    EXPECT_EQ(run(demo, true), recorded);
    platform::reset_command_line();
}

// A run that loads for a while, started in the middle of an update or by a key: loading takes
// another number of updates in the replay, as it would on another machine, and the run goes on
// as recorded. A key pressed as loading ends is played after it, not while loading.
class KeyWidgets : public CountingWidgetManager {
public:
    using CountingWidgetManager::CountingWidgetManager;
    bool KeyDown(int key) override
    {
        CountingWidgetManager::KeyDown(key);
        on_key(key);
        return false;
    }
    std::function<void(int)> on_key;
};

class LoadingApp : public TestApp {
public:
    LoadingApp(const std::string& demo, bool play, int loading_updates, bool by_key)
        : mLoadingUpdates(loading_updates), mByKey(by_key)
    {
        std::vector<std::string> args = {"petalines", "-demofile=" + demo};
        if (play)
            args.push_back("-play");
        platform::set_command_line(args);
        delete mWidgetManager;
        auto* keys = new KeyWidgets(this);
        widgets = keys;
        mWidgetManager = keys;
        widgets->on_update = [this, play] { update(play); };
        keys->on_key = [this](int key) {
            mTrace.push_back(std::string("key ") + static_cast<char>(key) + (mDemoLoadingMode ? " while loading" : ""));
            if (key == 'L' && !mLoaded) {
                mLoaded = true;
                SetLoadingMode(true);
            }
        };
    }

    std::vector<std::string> mTrace;

private:
    void update(bool play)
    {
        const int n = mUpdateCount;
        if (mDemoLoadingMode) {
            mTrace.push_back("loading");
            if (--mLoadingUpdates == 0) {
                SetLoadingMode(false);
                if (!play)
                    SendMessageW(mHWnd, WM_KEYDOWN, 'K', 0);
            }
            return;
        }
        mTrace.push_back("u " + std::to_string(n) + " rand " + std::to_string(Kit::Rand()));
        if (n == 5 && !mLoaded && !mByKey) {
            mLoaded = true;
            SetLoadingMode(true);
        }
        if (n > 200) {
            mTrace.push_back("overrun");
            Shutdown();
        }
        if (play)
            return;
        if (n == 3 && mByKey)
            SendMessageW(mHWnd, WM_KEYDOWN, 'L', 0);
        if (n == 6)
            SendMessageW(mHWnd, WM_KEYDOWN, 'A', 0);
        if (n == 8)
            SendMessageW(mHWnd, WM_KEYDOWN, 'B', 0);
        if (n == 10)
            SendMessageW(mHWnd, WM_CLOSE, 0, 0);
    }

    int mLoadingUpdates;
    bool mByKey;
    bool mLoaded = false;
};

std::vector<std::string> run_with_loading(const std::string& demo, bool play, int loading_updates, bool by_key)
{
    platform::clear_message_queue();
    LoadingApp app(demo, play, loading_updates, by_key);
    app.Init();
    app.MainLoop();
    std::vector<std::string> trace;
    for (const std::string& e : app.mTrace)
        if (e != "loading")
            trace.push_back(e);
    return trace;
}

TEST(DemoReplay, LoadingReplaysAsRecorded)
{
    use_temporary_user_data();
    test_support::TempDir dir;
    app_test::ScopedStoreFile store(dir.file("registry.dat"));
    for (bool by_key : {false, true}) {
        const std::string demo = dir.file(by_key ? "key.dmo" : "update.dmo");
        const std::vector<std::string> recorded = run_with_loading(demo, false, 3, by_key);
        EXPECT_NE(std::find(recorded.begin(), recorded.end(), "key K"), recorded.end()) << by_key;
        EXPECT_NE(std::find(recorded.begin(), recorded.end(), "key B"), recorded.end()) << by_key;
        EXPECT_EQ(std::find(recorded.begin(), recorded.end(), "overrun"), recorded.end()) << by_key;
        EXPECT_EQ(run_with_loading(demo, true, 7, by_key), recorded) << by_key;
        EXPECT_EQ(run_with_loading(demo, true, 1, by_key), recorded) << by_key;
    }
    platform::reset_command_line();
}

// The last record of a demo is played even when its header alone fills the rest of the data.
TEST(DemoReplay, ACloseRecordedLastIsPlayed)
{
    use_temporary_user_data();
    TestApp recorder;
    recorder.mRecordingDemo = true;
    recorder.DoUpdateFrames();
    recorder.DoUpdateFrames();
    recorder.RecordDemoCommand(false, 6);
    TestApp player;
    player.mDemoBuffer.SetData(recorder.mDemoBuffer.Data(), recorder.mDemoBuffer.ByteSize());
    player.mPlayingDemo = true;
    for (int i = 0; i < 10 && player.mPlayingDemo && !player.mShutdown; ++i) {
        player.PlayDemoCommands();
        player.DoUpdateFrames();
    }
    EXPECT_TRUE(player.mShutdown);
    EXPECT_EQ(player.mUpdateCount, 2);
}

// A replay that runs out while fast-forwarding lets go of the mute it took.
TEST(DemoReplay, FastForwardIntoTheEndOfTheDemoReleasesTheMute)
{
    use_temporary_user_data();
    test_support::TempDir dir;
    app_test::ScopedStoreFile store(dir.file("registry.dat"));
    const std::string demo = dir.file("short.dmo");
    {
        TestApp app;
        app.mRecordingDemo = true;
        app.mDemoFileName = demo;
        app.RecordDemoDisplayMode();
        for (int i = 0; i < 5; ++i)
            app.DoUpdateFrames();
    }
    platform::clear_message_queue();
    TestApp app;
    platform::set_command_line({"petalines", "-play", "-demofile=" + demo});
    app.Init();
    ASSERT_TRUE(app.mPlayingDemo);
    app.mIsVariableStep = false;
    app.mDemoRunToEnd = true;
    const int mutes_before = app.mMuteCount;
    for (int i = 0; i < 20 && (app.mPlayingDemo || app.mFastForwardMuted); ++i)
        app.UpdateApp();
    EXPECT_FALSE(app.mPlayingDemo);
    EXPECT_GE(app.mUpdateCount, 4);
    // The padding bits after the last record are not played as a mouse move to 0,0.
    for (const std::string& input : app.widgets->input)
        EXPECT_NE(input.rfind("move", 0), 0u) << input;
    EXPECT_FALSE(app.mFastForwardMuted);
    EXPECT_EQ(app.mMuteCount, mutes_before);
    platform::reset_command_line();
}

}  // namespace
