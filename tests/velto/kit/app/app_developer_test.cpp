// The application's developer tools: the window position kept in the registry, the developer
// keys of the main window (property window, overlay, profile report, update speed).
#include "platform/win32/input/virtual_keys.h"
#include "platform/win32/windows/window_state.h"
#include "velto/kit/app/app_fixture.h"
#include "velto/kit/dev/app_developer_tools.h"
#include "velto/kit/dev/kit_developer_tools.h"
#include "velto/kit/dev/visual_holders.h"
#include "velto/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using app_fixture::AppTest;
using app_fixture::TestApp;

// Win32 virtual-key codes for F9 and the numeric pad's plus and minus, sent as the WPARAM of
// WM_KEYDOWN by key().
constexpr int key_f9 = 120, key_add = 107, key_subtract = 109;
// write_position and read_position append an aspect such as "\\3x4" to this key and use its
// default (unnamed) value, a "left; top" text.
const char* const position_key = "Software\\Veltomark\\CommonParam\\AppPos";

// The property window and the overlay as calls the application makes.
class RecordingTools : public velto::kit::AppDeveloperTools {
public:
    // Only a reference is kept, so each test declares its calls vector before the TestApp; the
    // vector is then destroyed after the app that owns these tools.
    explicit RecordingTools(std::vector<std::string>& calls) : calls_(calls) {}
    // Init calls this once, so in the tests below "publish none" is always the first recorded call
    // when the configuration does not enable the overlay.
    void publish_overlay(bool enabled) override { calls_.push_back(enabled ? "publish" : "publish none"); }
    // Returns the public flag the test sets; the Control+H test flips it to make the overlay
    // reachable.
    bool overlay_published() const override { return published; }
    void toggle_overlay() override { calls_.push_back("toggle overlay"); }
    // The shown flag is kept in step with show and hide, so successive F9 presses alternate
    // between the two.
    bool property_window_shown() override { return shown; }
    void show_property_window() override
    {
        calls_.push_back("show");
        shown = true;
    }
    void hide_property_window() override
    {
        calls_.push_back("hide");
        shown = false;
    }
    void save_property_managers() override { calls_.push_back("save managers"); }
    void clean_up() override { calls_.push_back("clean up"); }

    // Public so a test can read or preset the state the application sees.
    bool shown = false;
    bool published = false;

private:
    std::vector<std::string>& calls_;
};

class DeveloperToolsTest : public AppTest {
protected:
    // Releases Control even if a test ends between the two set_control calls of key(), so no later
    // test starts with it held.
    ~DeveloperToolsTest() override { set_control(false); }

    // Sets the Control entry of the platform layer's key state; a key sent while it is true
    // arrives as a Control chord.
    static void set_control(bool held) { platform::win32::state().keys[VK_CONTROL] = held; }
    static void key(TestApp& app, int key, bool control = false)
    {
        set_control(control);
        // SendMessageW is handled before it returns, so the key's effect can be checked right
        // after the call.
        SendMessageW(app.mHWnd, WM_KEYDOWN, static_cast<WPARAM>(key), 0);
        set_control(false);
    }
    static void write_position(const std::string& aspect, const std::string& text)
    {
        HKEY key = nullptr;
        // An ASSERT in a void helper only leaves the helper; the calling test goes on.
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (std::string(position_key) + aspect).c_str(), 0, nullptr, 0,
                                  KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // The size counts the terminating null so the stored REG_SZ ends with one.
        RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>(text.size() + 1));
        RegCloseKey(key);
    }
    // The stored text, or "<none>".
    static std::string read_position(const std::string& aspect)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, (std::string(position_key) + aspect).c_str(), 0, KEY_READ, &key) !=
            ERROR_SUCCESS)
            return "<none>";
        char text[64] = {};
        DWORD size = sizeof text - 1;
        const LSTATUS read = RegQueryValueExA(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
        RegCloseKey(key);
        return read == ERROR_SUCCESS ? std::string(text) : "<none>";
    }
    static RECT window_rect(TestApp& app)
    {
        RECT r{};
        GetWindowRect(app.mHWnd, &r);
        return r;
    }
};

TEST_F(DeveloperToolsTest, ARegistryPositionIsTakenOnlyWhenTheWindowStaysReachable)
{
    struct Case {
        const char* text;
        bool moves;
        LONG left, top;
    };
    // The window is 800 pixels wide (client 800 x 600 in a frame at least as wide).
    const Case cases[] = {
        {"-300; 10", true, -300, 10}, {"120; 80", true, 120, 80},   {"6000; 10", false, 0, 0},
        {"5000; 10", false, 0, 0},    {"4999; 10", true, 4999, 10}, {"10; 2500", false, 0, 0},
        {"-5000; 10", false, 0, 0},   {"10;", false, 0, 0},         {"", false, 0, 0},
    };
    // 800 x 600 is the 4:3 aspect, whose positions live under "\\3x4".
    TestApp app;
    app.mWidth = 800;
    app.mHeight = 600;
    app.Init();
    ASSERT_NE(app.mHWnd, nullptr);
    // The fixture points the registry at a fresh store file, so no position exists before the
    // first write.
    EXPECT_FALSE(app.restore_window_position()) << "nothing stored yet";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Re-centring each round gives a known "before", so a refused text cannot be confused with
        // the previous case's accepted position.
        app.centre_window();
        const RECT before = window_rect(app);
        write_position("\\3x4", c.text);
        EXPECT_EQ(app.restore_window_position(), c.moves);
        const RECT after = window_rect(app);
        // Only the origin may change; the width before and after must match in every case.
        EXPECT_EQ(after.right - after.left, before.right - before.left) << "the size is kept";
        if (c.moves) {
            EXPECT_EQ(after.left, c.left);
            EXPECT_EQ(after.top, c.top);
        } else {
            EXPECT_EQ(after.left, before.left);
            EXPECT_EQ(after.top, before.top);
        }
    }
}

TEST_F(DeveloperToolsTest, SavingWritesLeftAndTopUnderTheKeyOfTheAspectUnlessTheWindowIsFarOff)
{
    struct Case {
        int width, height;
        const char* aspect;
        const char* other;
    };
    const Case cases[] = {{640, 480, "\\3x4", "\\widescreen"}, {1280, 720, "\\widescreen", "\\3x4"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.aspect);
        TestApp app;
        app.mWidth = c.width;
        app.mHeight = c.height;
        app.Init();
        // Read rather than assumed: in the second case the "\\3x4" key already holds "4999; -20"
        // from the first case.
        const std::string other = read_position(c.other);
        SetWindowPos(app.mHWnd, nullptr, 33, 44, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        app.save_window_position();
        EXPECT_EQ(read_position(c.aspect), "33; 44");
        EXPECT_EQ(read_position(c.other), other) << "the other aspect's position stays";
        // Too far right or down, or wholly above and left of the desktop: not written.
        const POINT far_off[] = {{5000, 10}, {10, 2500}, {-5000, -5000}};
        for (const POINT& p : far_off) {
            SetWindowPos(app.mHWnd, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            app.save_window_position();
            EXPECT_EQ(read_position(c.aspect), "33; 44");
        }
        // A negative top alone does not stop the save; the left of 4999 is also still accepted.
        SetWindowPos(app.mHWnd, nullptr, 4999, -20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        app.save_window_position();
        EXPECT_EQ(read_position(c.aspect), "4999; -20");
        EXPECT_EQ(read_position(c.other), other);
        // Resets the path state between the two applications, as the fixture does between tests.
        velto::kit::PathManager::reset();
    }
}

TEST_F(DeveloperToolsTest, ControlNumPadPlusAndMinusDoubleAndHalveTheUpdateSpeed)
{
    TestApp app;
    app.Init();
    // The multiplier after Init is taken as the base; two doublings give start * 4, and one
    // halving then gives start * 2.
    const double start = app.mUpdateMultiplier;
    key(app, key_add, true);
    key(app, key_add, true);
    EXPECT_DOUBLE_EQ(app.mUpdateMultiplier, start * 4);
    key(app, key_subtract, true);
    EXPECT_DOUBLE_EQ(app.mUpdateMultiplier, start * 2);
    key(app, key_add);
    key(app, key_subtract);
    EXPECT_DOUBLE_EQ(app.mUpdateMultiplier, start * 2) << "without Control the keys do nothing";
}

TEST_F(DeveloperToolsTest, ControlPWritesTheProfileReportAndLogsIt)
{
    TestApp app;
    app.Init();
    const std::string report = program_file("profile.log");
    // The report is written into the program folder, which the fixture makes fresh for each test.
    ASSERT_FALSE(fs::exists(report));
    key(app, 'P');
    EXPECT_FALSE(fs::exists(report)) << "P alone is no developer key";
    // The capture starts after the plain P, so only the Control+P message can be found in it.
    DefaultLogCapture log;
    key(app, 'P', true);
    EXPECT_TRUE(fs::exists(report));
    EXPECT_NE(log.text().find("profile.log updated"), std::string::npos);
}

TEST_F(DeveloperToolsTest, F9ShowsThePropertyWindowWhereItWasAndHidingKeepsThePositionAndSaves)
{
    // save_window_pos makes F9 restore the stored position on show and store the current one on
    // hide.
    write_app_config("save_window_pos=\"true\"");
    std::vector<std::string> calls;
    TestApp app;
    auto tools = std::make_unique<RecordingTools>(calls);
    // The raw pointer is taken before the move; the application owns the tools from here on.
    RecordingTools* recording = tools.get();
    app.set_developer_tools(std::move(tools));
    app.Init();
    EXPECT_EQ(calls, (std::vector<std::string>{"publish none"}));

    // Written after Init, so the position can only have been read when F9 showed the property
    // window.
    write_position("\\3x4", "70; 60");
    key(app, key_f9);
    EXPECT_TRUE(recording->shown);
    EXPECT_EQ(window_rect(app).left, 70);
    EXPECT_EQ(window_rect(app).top, 60);

    SetWindowPos(app.mHWnd, nullptr, 90, 95, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    key(app, key_f9);
    EXPECT_FALSE(recording->shown);
    EXPECT_EQ(read_position("\\3x4"), "90; 95");
    // After hiding, the window is centred again, so it leaves the stored 90, 95.
    EXPECT_NE(window_rect(app).left, 90) << "centred again";
    EXPECT_EQ(calls, (std::vector<std::string>{"publish none", "show", "hide", "save managers"}));

    // Control+H reaches the overlay only while it is published.
    key(app, 'H', true);
    recording->published = true;
    key(app, 'H');
    key(app, 'H', true);
    EXPECT_EQ(calls.back(), "toggle overlay");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "toggle overlay"), 1);
}

TEST_F(DeveloperToolsTest, WithoutSaveWindowPosF9NeitherRestoresNorStoresThePosition)
{
    std::vector<std::string> calls;
    TestApp app;
    auto tools = std::make_unique<RecordingTools>(calls);
    app.set_developer_tools(std::move(tools));
    app.Init();
    write_position("\\3x4", "70; 60");
    const RECT centred = window_rect(app);
    key(app, key_f9);
    EXPECT_EQ(window_rect(app).left, centred.left);
    SetWindowPos(app.mHWnd, nullptr, 90, 95, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    key(app, key_f9);
    // Without save_window_pos the hide leaves the earlier text untouched and the window stays
    // where it was moved.
    EXPECT_EQ(read_position("\\3x4"), "70; 60");
    EXPECT_EQ(window_rect(app).left, 90) << "not centred";
    EXPECT_EQ(calls, (std::vector<std::string>{"publish none", "show", "hide", "save managers"}));
}

TEST_F(DeveloperToolsTest, TheOverlayIsPublishedOnlyWhenEnabledAndControlHTogglesIt)
{
    for (const bool enabled : {false, true}) {
        SCOPED_TRACE(enabled);
        // An empty attribute list still rewrites the configuration, so the second round does not
        // inherit the first round's setting.
        write_app_config(enabled ? "use_visual_property_holders=\"true\"" : "");
        TestApp app;
        app.set_developer_tools(std::make_unique<velto::kit::KitDeveloperTools>());
        app.Init();
        EXPECT_EQ(velto::kit::visual_holders_manager() != nullptr, enabled);
        key(app, 'H', true);
        EXPECT_EQ(velto::kit::visual_holders_active(), enabled);
        key(app, 'H', true);
        EXPECT_FALSE(velto::kit::visual_holders_active());
        // A third toggle leaves the overlay on, so the Shutdown below has something to hide and
        // unpublish.
        key(app, 'H', true);
        // The application's end hides and unpublishes it.
        app.Shutdown();
        velto::kit::PathManager::reset();
    }
    // After both rounds no manager remains, including the one the enabled round published.
    EXPECT_EQ(velto::kit::visual_holders_manager(), nullptr);
}

TEST_F(DeveloperToolsTest, WithoutThePropertyWindowLibraryF9IsRepeatableAndShowsNothing)
{
    TestApp app;
    app.set_developer_tools(std::make_unique<velto::kit::KitDeveloperTools>());
    app.Init();
    const RECT before = window_rect(app);
    for (int i = 0; i < 3; ++i) {
        // Repeated presses must neither show the window nor switch modes; the position and the
        // windowed mode are checked after the loop.
        key(app, key_f9);
        EXPECT_FALSE(app.developer_tools()->property_window_shown());
    }
    EXPECT_EQ(window_rect(app).left, before.left);
    EXPECT_TRUE(app.mIsWindowed);
}

TEST_F(DeveloperToolsTest, F9InFullScreenSwitchesToAWindowFirst)
{
    std::vector<std::string> calls;
    TestApp app;
    app.set_developer_tools(std::make_unique<RecordingTools>(calls));
    app.Init();
    app.SwitchScreenMode(false, true, true);
    // Confirms the switch actually left windowed mode, so the F9 press below starts from full
    // screen.
    ASSERT_FALSE(app.mIsWindowed);
    key(app, key_f9);
    EXPECT_TRUE(app.mIsWindowed);
    // The show comes only after the switch back to a window.
    EXPECT_EQ(calls.back(), "show");
}

}  // namespace
