// Creation and placement of the main window, the renderer failure rules and the application's
// life cycle around them.
#include "kit/app/app_folders.h"
#include "kit/app/app_test_fixture.h"
#include "platform/message_box.h"
#include "platform/win32/process/termination.h"
#include "platform/win32/windows/window_handle.h"
#include "support/bounded_child.h"
#include "velto/log_capture.h"

#include <SDL.h>

namespace {

using namespace app_test;

// Replaces message boxes with a recorder for the object's lifetime. Each box is stored and
// answered with 1 (IDOK). The destructor removes the handler, so it never writes into a vector
// that has been destroyed.
struct Boxes {
    Boxes()
    {
        platform::set_message_box_handler([this](const std::string& text, const std::string& caption, unsigned type) {
            shown.push_back({text, caption, type});
            return 1;
        });
    }
    ~Boxes() { platform::set_message_box_handler({}); }

    struct Box {
        std::string text, caption;
        unsigned type;
    };
    std::vector<Box> shown;
};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        use_temporary_user_data();
        platform::clear_message_queue();
        // The system's work area is the reference for the placement checks below.
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    }

    // The frame a windowed main window of the application's size has.
    SIZE frame_of(const TestApp& app) const
    {
        RECT r{0, 0, app.mWidth, app.mHeight};
        // Reproduces the windowed frame for a client area of the app's size, using these window
        // styles. The placement tests compare the real window against it.
        AdjustWindowRect(&r, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, FALSE);
        return SIZE{r.right - r.left, r.bottom - r.top};
    }

    RECT work{};
};

TEST_F(MainWindowTest, InitCreatesBothWindowsAndBindsTheRenderer)
{
    TestApp app;
    app.mWidth = 800;
    app.mHeight = 600;
    app.Init();
    ASSERT_FALSE(app.mShutdown);
    EXPECT_TRUE(app.mInitialized);
    ASSERT_NE(app.mHWnd, nullptr);
    ASSERT_NE(app.mInvisHWnd, nullptr);
    // Both the main window and the invisible window carry the app pointer in their user data.
    EXPECT_EQ(GetWindowLongPtrW(app.mHWnd, GWL_USERDATA), reinterpret_cast<LONG_PTR>(&app));
    EXPECT_EQ(GetWindowLongPtrW(app.mInvisHWnd, GWL_USERDATA), reinterpret_cast<LONG_PTR>(&app));
    RECT client;
    GetClientRect(app.mHWnd, &client);
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
    EXPECT_TRUE(SDL_GetWindowFlags(platform::sdl_window_of(app.mHWnd)) & SDL_WINDOW_OPENGL);
    EXPECT_EQ(std::string(SDL_GetWindowTitle(platform::sdl_window_of(app.mHWnd))), "Test");
    // The renderer records one entry per setup, true for windowed. Here there is a single windowed
    // setup.
    EXPECT_EQ(app.renderer->setups, std::vector<bool>{true});
    EXPECT_EQ(app.mRefreshRate, 60);  // taken from the renderer
    EXPECT_EQ(app.widgets->mMouseDestRect.mWidth, 800);
    EXPECT_NE(app.mSoundManager, nullptr);
    EXPECT_NE(app.mMusicInterface, nullptr);
    EXPECT_NE(app.mNotifyGameMessage, 0u);
    // Registering the same name returns the same message id, which is what lets instances of the
    // product reach each other.
    EXPECT_EQ(app.mNotifyGameMessage, RegisterWindowMessageW(L"NotifyPetalinesTest"));
    // The product's application-data folder, known to the folder functions.
    EXPECT_EQ(app.mAppDataFolder, std::string(std::getenv("XDG_DATA_HOME")) + "/Veltomark/PetalinesTest/");
    EXPECT_EQ(Kit::GetAppDataFolder(), app.mAppDataFolder);
}

TEST_F(MainWindowTest, RendererWithoutARefreshRateKeepsThePreviousOne)
{
    TestApp app;
    // When the renderer reports a refresh rate of 0, the constructor's 100 is kept.
    app.renderer->refresh_rate = 0;
    app.Init();
    EXPECT_EQ(app.mRefreshRate, 100);
}

TEST_F(MainWindowTest, WindowWithoutPreferredPositionIsCentredOnTheWorkArea)
{
    TestApp app;
    app.Init();
    const SIZE f = frame_of(app);
    RECT frame;
    GetWindowRect(app.mHWnd, &frame);
    // The window is centred across the work area, and its top sits at 0.382 of the spare height.
    // For example, 580 px spare gives an offset of 221.
    EXPECT_EQ(frame.left, work.left + (work.right - work.left - f.cx) / 2);
    EXPECT_EQ(frame.top, work.top + static_cast<int>(0.382 * (work.bottom - work.top - f.cy)));
    EXPECT_EQ(frame.right - frame.left, f.cx);
}

TEST_F(MainWindowTest, PreferredPositionIsKeptInsideTheWorkArea)
{
    // The frame size is taken from a default-sized app, before any Init.
    const SIZE f = frame_of(TestApp());
    struct Case {
        int x, y;
        LONG want_x, want_y;
    };
    // The cases are: a position inside the work area is kept; a negative position goes to the work
    // area's corner plus a 4 px margin; a position past the bottom right is pulled back so the
    // frame ends 4 px inside.
    const Case cases[] = {
        {100, 80, 100, 80},
        {-50, -10, work.left + 4, work.top + 4},
        {work.right, work.bottom, work.right - 4 - f.cx, work.bottom - 4 - f.cy},
        {work.right - f.cx - 4, 20, work.right - 4 - f.cx, 20},  // touching the margin moves it
    };
    for (const auto& c : cases) {
        TestApp app;
        app.mPreferredX = c.x;
        app.mPreferredY = c.y;
        app.Init();
        RECT frame;
        GetWindowRect(app.mHWnd, &frame);
        EXPECT_EQ(frame.left, c.want_x) << c.x;
        EXPECT_EQ(frame.top, c.want_y) << c.y;
    }
}

TEST_F(MainWindowTest, FrameLargerThanTheWorkAreaKeepsItsCaptionOnScreen)
{
    TestApp app;
    // The frame is 200 px larger than the work area in both directions, so it is placed at the
    // top-left margin, keeping its caption reachable.
    app.mWidth = work.right - work.left + 200;
    app.mHeight = work.bottom - work.top + 200;
    app.mPreferredX = 10;
    app.mPreferredY = 10;
    app.Init();
    RECT frame;
    GetWindowRect(app.mHWnd, &frame);
    EXPECT_EQ(frame.left, work.left + 4);
    EXPECT_EQ(frame.top, work.top + 4);
}

TEST_F(MainWindowTest, MovesOfTheNormalWindowBecomeThePreferredPosition)
{
    TestApp app;
    app.Init();
    const SIZE f = frame_of(app);
    MoveWindow(app.mHWnd, 120, 90, f.cx, f.cy, FALSE);
    // The move is only recorded once the deferred messages are handled.
    app.HandleDeferredMessages(false);
    EXPECT_EQ(app.mPreferredX, 120);
    EXPECT_EQ(app.mPreferredY, 90);
}

TEST_F(MainWindowTest, FullScreenWindowCoversTheScreen)
{
    TestApp app;
    // In full screen the frame starts at 0 and spans the screen, the window is not physically
    // windowed, and the renderer's single setup is not windowed.
    app.mIsWindowed = false;
    app.Init();
    RECT frame;
    GetWindowRect(app.mHWnd, &frame);
    EXPECT_EQ(frame.left, 0);
    EXPECT_EQ(frame.right, app.mScreenWidth);
    EXPECT_EQ(frame.bottom, app.mScreenHeight);
    EXPECT_FALSE(app.mIsPhysWindowed);
    EXPECT_EQ(app.renderer->setups, std::vector<bool>{false});
}

TEST_F(MainWindowTest, TheRendererLetsGoOfTheOldWindowBeforeItIsDestroyed)
{
    TestApp app;
    app.Init();
    app.SetWindowedMode(false);
    app.ReapplyScreenMode();
    app.SetWindowedMode(true);
    // The sequence is windowed, full screen, full screen made again, then windowed. That gives one
    // setup per mode change.
    EXPECT_EQ(app.renderer->setups, (std::vector<bool>{true, false, false, true}));
    // Freed while its OpenGL context could still be made current on the window.
    EXPECT_EQ(app.renderer->closed_on_live_window, (std::vector<bool>{true, true, true, true}));
    // After every switch, the renderer ends up bound to the current main window.
    EXPECT_EQ(app.renderer->mHWnd, app.mHWnd);
}

TEST_F(MainWindowTest, CentredDisplayPlacesTheGameAreaInTheMiddle)
{
    TestApp app;
    app.mWidth = 800;
    app.mHeight = 600;
    app.mCenteredWidth = 1024;
    app.mCenteredHeight = 700;
    app.mCentered = true;
    app.Init();
    // mWidth becomes the 1024 px window, while the game area stays at 800x600. The offsets are
    // (1024 - 800) / 2 = 112 and (700 - 600) / 2 = 50.
    EXPECT_EQ(app.mWidth, 1024);
    EXPECT_EQ(app.GetGameWidth(), 800);
    EXPECT_EQ(app.GetGameHeight(), 600);
    EXPECT_EQ(app.GetScreenOffset()[0], 112);
    EXPECT_EQ(app.GetScreenOffset()[1], 50);
    // Switching it off restores the window size.
    app.mCentered = false;
    app.ReapplyScreenMode();
    EXPECT_EQ(app.mWidth, 800);
    EXPECT_EQ(app.GetGameWidth(), 800);
    EXPECT_EQ(app.GetScreenOffset()[0], 0);
}

TEST_F(MainWindowTest, RendererFailingEverywhereEndsWithOneBoxAndShutdown)
{
    Boxes boxes;
    // With both renderer modes failing, each starting mode ends in shutdown with exactly one box,
    // so two boxes in total. The windowed lock is set and the full-screen lock is not.
    for (bool windowed : {true, false}) {
        TestApp app;
        app.mIsWindowed = windowed;
        app.renderer->windowed_ok = false;
        app.renderer->full_screen_ok = false;
        app.Init();
        EXPECT_TRUE(app.mShutdown);
        EXPECT_NE(app.mExitCode, 0);  // the program ends reporting the failure
        EXPECT_FALSE(app.mInitialized);
        EXPECT_TRUE(app.mWindowedLock);
        EXPECT_FALSE(app.mFullScreenLock);
        // Start returns at once because Init has already shut down.
        app.Start();  // returns at once
        EXPECT_EQ(app.mUpdateCount, 0);
    }
    ASSERT_EQ(boxes.shown.size(), 2u);
    for (const auto& box : boxes.shown) {
        EXPECT_EQ(box.text, "This application requires 3D Acceleration to run.");
        EXPECT_EQ(box.caption, "You need 3D Acceleration");
        EXPECT_TRUE(box.type & MB_ICONERROR);
    }
}

// The display going away while the main window is made (a log-out under a screen-mode switch, or
// under the start) is the end of the session, not a missing 3D driver: no window is made on what
// is gone, no other mode is tried and no box told, and the program closes with success, the log
// saying why.
TEST_F(MainWindowTest, TheDisplayGoneWhileTheWindowIsMadeEndsTheProgramWithoutABox)
{
    EXPECT_FINISHES_IN_CHILD({
        Boxes boxes;
        DefaultLogCapture log;
        TestApp app;
        app.mIsWindowed = true;
        app.Init();
        ASSERT_FALSE(app.mShutdown);
        platform::note_display_lost();
        app.SwitchScreenMode(false, true, false);
        EXPECT_EQ(app.mHWnd, nullptr) << "a window was made on a display that has gone";
        EXPECT_TRUE(app.mShutdown);
        EXPECT_TRUE(app.mCloseRequested);
        EXPECT_EQ(app.mExitCode, 0);
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_FALSE(app.mWindowedLock || app.mFullScreenLock);
        const std::string text = log.text();
        EXPECT_NE(text.find("Ending at the system's request: the display went away"), std::string::npos) << text;
    });
}

TEST_F(MainWindowTest, RendererFailingInFullScreenFallsBackToAWindow)
{
    Boxes boxes;
    TestApp app;
    app.mIsWindowed = false;
    // When only full screen fails, setup retries windowed, giving the setups false then true. The
    // windowed lock is set, and no box is shown.
    app.renderer->full_screen_ok = false;
    app.Init();
    EXPECT_FALSE(app.mShutdown);
    EXPECT_EQ(app.mExitCode, 0);
    EXPECT_TRUE(app.mInitialized);
    EXPECT_TRUE(app.mIsWindowed);
    EXPECT_TRUE(app.mIsPhysWindowed);
    EXPECT_TRUE(app.mWindowedLock);
    EXPECT_EQ(app.renderer->setups, (std::vector<bool>{false, true}));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(MainWindowTest, WideAspectAndGameSize)
{
    const struct {
        int w, h;
        bool wide;
    } cases[] = {{640, 480, false}, {800, 600, false}, {1024, 768, false}, {1280, 720, true}, {800, 480, true}};
    for (const auto& c : cases) {
        TestApp app;
        app.mWidth = c.w;
        app.mHeight = c.h;
        EXPECT_EQ(app.IsWideAspect(), c.wide) << c.w << "x" << c.h;
        EXPECT_EQ(app.GetGameWidth(), c.w);
    }
}

TEST_F(MainWindowTest, ConstructionDefaultsAndTheSingleApplicationPointer)
{
    {
        TestApp app;
        // Constructing the app points the global instance at it, and destroying it resets the
        // pointer to null.
        EXPECT_EQ(Kit::kit_app_instance, &app);
        EXPECT_EQ(app.mProductName, "PetalinesTest");
        EXPECT_EQ(app.mWidth, 640);
        EXPECT_EQ(app.mHeight, 480);
        EXPECT_EQ(app.mPreferredX, -1);
        EXPECT_DOUBLE_EQ(app.mMusicVolume, 0.85);
        EXPECT_EQ(app.mFrameTime, 10);
        EXPECT_TRUE(app.mIsVariableStep);
        EXPECT_EQ(app.mRefreshRate, 100);
        // The table saturates: index i holds i up to 254 and 255 from there on, checked as far as
        // 511.
        for (int i : {0, 100, 254, 255, 256, 511})
            EXPECT_EQ(app.mAdd8BitMaxTable[i], i < 255 ? i : 255);
        EXPECT_FALSE(app.mProgramFolder.empty());
        // The program folder is stored without a trailing slash.
        EXPECT_EQ(app.mProgramFolder.back() == '/', false);
    }
    EXPECT_EQ(Kit::kit_app_instance, nullptr);
}

TEST_F(MainWindowTest, DialogButtonsMapOntoTheApplicationsButtonIds)
{
    struct Recorder : TestApp {
        using TestApp::ButtonPressed;
        void ButtonPressed(int id) override { pressed.push_back(id); }
        void ButtonClicked(int id) override { released.push_back(id); }
        std::vector<int> pressed, released;
    } app;
    app.DialogButtonPressed(7, 1000);
    app.DialogButtonPressed(7, 1001);
    app.DialogButtonPressed(7, 1002);
    app.DialogButtonClicked(3, 1001);
    // Button 1000 maps to 2000 plus the dialog id, and 1001 to 3000 plus the dialog id, for both
    // press and click. Button 1002 produces nothing.
    EXPECT_EQ(app.pressed, (std::vector<int>{2007, 3007}));
    EXPECT_EQ(app.released, std::vector<int>{3003});
}

TEST_F(MainWindowTest, ShutdownRunsOnceAndHidesTheWindow)
{
    TestApp app;
    app.Init();
    ShowWindow(app.mHWnd, SW_SHOW);
    app.Shutdown();
    EXPECT_TRUE(app.mShutdown);
    EXPECT_TRUE(app.mExitToTop);
    // The first Shutdown sets mExitToTop and hides the window. The second call leaves the cleared
    // flag alone, showing that its body ran only once.
    EXPECT_FALSE(IsWindowVisible(app.mHWnd));
    app.mExitToTop = false;
    app.Shutdown();
    EXPECT_FALSE(app.mExitToTop);
}

TEST_F(MainWindowTest, SecondInstanceWakesTheFirstAndExits)
{
    TestApp first;
    first.Init();
    ShowWindow(first.mHWnd, SW_SHOW);
    ShowWindow(first.mHWnd, SW_MINIMIZE);
    // The minimise may leave an SDL window event behind; taken after the wake-up's restore it
    // would minimise the window again. Only the wake-up is to reach the loop below.
    platform::clear_message_queue();
    // The first instance is minimised, so the test can see the wake-up restore it.
    ASSERT_TRUE(IsIconic(first.mHWnd));
    EXPECT_EXIT(
        {
            TestApp second;
            second.Init();
            std::exit(3);  // not reached: the second instance ends itself
        },
        ::testing::ExitedWithCode(0), "");

    // The first instance's loop takes the wake-up: its window is restored and brought forward.
    first.UpdateAppStep(nullptr);
    EXPECT_FALSE(IsIconic(first.mHWnd));
    EXPECT_EQ(GetActiveWindow(), first.mHWnd);
}

TEST_F(MainWindowTest, WithoutTheSingleInstanceFlagSeveralInstancesRun)
{
    TestApp first;
    first.Init();
    TestApp second;
    second.mIsScreenSaver = true;  // clears the flag in Init
    second.Init();
    // The second instance keeps running because the single-instance flag is off.
    EXPECT_FALSE(second.mShutdown);
    EXPECT_FALSE(second.mOnlyAllowOneCopyToRun);
}

}  // namespace
