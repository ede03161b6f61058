// The window procedure and the deferred handling, driven with message records on a real main
// window (headless SDL) of an initialised application.
#include "kit/app/app_test_fixture.h"
#include "kit/widgets/edit_widget.h"
#include "platform/message_box.h"
#include "platform/win32/input/input.h"
#include "platform/win32/input/virtual_keys.h"
#include "platform/win32/windows/window_handle.h"

#include <SDL.h>

#include <cstring>

namespace {

using namespace app_test;

class WindowProcTest : public ::testing::Test {
protected:
    // Each test starts with temporary user data, an empty platform queue and a freshly initialised
    // TestApp, so what it observes comes only from its own sends.
    void SetUp() override
    {
        use_temporary_user_data();
        platform::clear_message_queue();
        app.reset(new TestApp);
        app->Init();
        ASSERT_FALSE(app->mShutdown);
        ASSERT_NE(app->mHWnd, nullptr);
        hwnd = app->mHWnd;
        // Records and widget input left by Init are cleared, so queued() and input show only the
        // test's own messages.
        app->mDeferredMessages.clear();
        app->widgets->input.clear();
    }

    void TearDown() override
    {
        // The app is destroyed first, then capture and the queue are cleared, so neither mouse
        // capture nor stray messages carry over into the next test.
        app.reset();
        ReleaseCapture();
        platform::clear_message_queue();
    }

    // SendMessageW runs the window procedure synchronously; the return value is the procedure's
    // own result.
    LRESULT send(UINT msg, WPARAM wparam = 0, LPARAM lparam = 0) { return SendMessageW(hwnd, msg, wparam, lparam); }

    // Message numbers of the deferred records, in queue order.
    std::vector<UINT> queued() const
    {
        std::vector<UINT> out;
        for (const auto& m : app->mDeferredMessages)
            out.push_back(m.mMessage);
        return out;
    }

    std::unique_ptr<TestApp> app;
    HWND hwnd = nullptr;
};

TEST_F(WindowProcTest, InputIsDeferredUntilTheLoopHandlesIt)
{
    send(WM_MOUSEMOVE, 0, MAKELPARAM(5, 6));
    send(WM_KEYDOWN, 'A');
    send(WM_CHAR, 'a');
    EXPECT_EQ(queued(), (std::vector<UINT>{WM_MOUSEMOVE, WM_KEYDOWN, WM_CHAR}));
    EXPECT_TRUE(app->widgets->input.empty());
    // With true, one record is handled and true comes back because more remain; with false the
    // rest are drained and false comes back.
    EXPECT_TRUE(app->HandleDeferredMessages(true));  // one record handled, two remain
    EXPECT_EQ(app->widgets->input, std::vector<std::string>{"move 5,6"});
    EXPECT_FALSE(app->HandleDeferredMessages(false));
    EXPECT_EQ(app->widgets->input, (std::vector<std::string>{"move 5,6", "key 65", "char 97"}));
}

TEST_F(WindowProcTest, DeferralRules)
{
    // Consecutive timer messages collapse; others in between keep them apart.
    send(WM_TIMER, 100);
    // The second timer message with the same id merges into the first; the mouse move keeps the
    // third one as a separate record.
    send(WM_TIMER, 100);
    send(WM_MOUSEMOVE);
    send(WM_TIMER, 100);
    // Display and colour changes are queued at most once, whichever came first.
    send(WM_SYSCOLORCHANGE);
    // Both this and the second colour change are dropped, because the first colour change is
    // already queued.
    send(WM_DISPLAYCHANGE);
    send(WM_SYSCOLORCHANGE);
    EXPECT_EQ(queued(), (std::vector<UINT>{WM_TIMER, WM_MOUSEMOVE, WM_TIMER, WM_SYSCOLORCHANGE}));

    // Nothing is queued after a close.
    send(WM_CLOSE);
    // Neither the key nor the second close is queued, leaving the 4 earlier records plus one
    // WM_CLOSE (5), yet close_requests counts both closes.
    send(WM_KEYDOWN, 'B');
    send(WM_CLOSE);
    EXPECT_EQ(queued().back(), static_cast<UINT>(WM_CLOSE));
    EXPECT_EQ(queued().size(), 5u);
    EXPECT_EQ(app->close_requests, 2);
    EXPECT_TRUE(IsWindow(hwnd));  // the close is the loop's to handle
}

TEST_F(WindowProcTest, NothingIsDeferredWhileAPopupIsUpOrWhenTheKeyHookTakesTheKey)
{
    // While a popup is up the key is dropped rather than queued.
    app->mPopupActive = true;
    send(WM_KEYDOWN, 'A');
    app->mPopupActive = false;
    app->swallowed_key = 'Q';
    // The hook takes the key-down, which returns 0 unqueued; the key-up of the same key is not
    // taken, so it gets queued.
    EXPECT_EQ(send(WM_KEYDOWN, 'Q'), 0);
    EXPECT_TRUE(queued().empty());
    send(WM_KEYUP, 'Q');
    EXPECT_EQ(queued().size(), 1u);
}

TEST_F(WindowProcTest, CloseShutsTheApplicationDown)
{
    send(WM_CLOSE);
    // Handling the queued close sets the close request, shutdown and mExitToTop together.
    app->HandleDeferredMessages(false);
    EXPECT_TRUE(app->mCloseRequested);
    EXPECT_TRUE(app->mShutdown);
    EXPECT_TRUE(app->mExitToTop);
}

TEST_F(WindowProcTest, MouseButtonsReachTheWidgetsWithTheirClickCodes)
{
    // Left buttons give positive click codes (1, and 2 for a double click), right ones negative,
    // middle 3; each is preceded by a move to the click point, giving two inputs.
    const struct {
        UINT message;
        const char* input;
    } cases[] = {
        {WM_LBUTTONDOWN, "down 1"},    {WM_LBUTTONDBLCLK, "down 2"}, {WM_RBUTTONDOWN, "down -1"},
        {WM_RBUTTONDBLCLK, "down -2"}, {WM_MBUTTONDOWN, "down 3"},   {WM_LBUTTONUP, "up 1"},
        {WM_RBUTTONUP, "up -1"},       {WM_MBUTTONUP, "up 3"},
    };
    for (const auto& c : cases) {
        app->widgets->input.clear();
        send(c.message, 0, MAKELPARAM(20, 30));
        app->HandleDeferredMessages(false);
        ASSERT_EQ(app->widgets->input.size(), 2u) << c.input;
        EXPECT_EQ(app->widgets->input[0], "move 20,30");
        EXPECT_EQ(app->widgets->input[1], c.input);
    }
    EXPECT_TRUE(app->mMouseIn);
}

TEST_F(WindowProcTest, CaptureIsKeptWhileAnyButtonIsHeld)
{
    // Capture starts with the first held button and is released only after the last one comes up.
    send(WM_LBUTTONDOWN);
    app->HandleDeferredMessages(false);
    EXPECT_EQ(GetCapture(), hwnd);
    send(WM_RBUTTONDOWN);
    send(WM_LBUTTONUP);
    app->HandleDeferredMessages(false);
    EXPECT_EQ(GetCapture(), hwnd);  // right still held
    send(WM_RBUTTONUP);
    app->HandleDeferredMessages(false);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WindowProcTest, WheelDeltasBecomeNotches)
{
    // Deltas become whole notches of 120: 360 gives 3, -240 gives -2, and 60, less than a notch,
    // gives 0.
    const struct {
        int delta;
        const char* input;
    } cases[] = {{120, "wheel 1"}, {-120, "wheel -1"}, {360, "wheel 3"}, {-240, "wheel -2"}, {60, "wheel 0"}};
    for (const auto& c : cases) {
        app->widgets->input.clear();
        send(WM_MOUSEWHEEL, MAKEWPARAM(0, c.delta));
        app->HandleDeferredMessages(false);
        ASSERT_EQ(app->widgets->input.size(), 1u);
        EXPECT_EQ(app->widgets->input[0], c.input);
    }
}

TEST_F(WindowProcTest, KeysAndCharactersReachTheWidgets)
{
    send(WM_KEYDOWN, 'A');
    // A character above 127 reaches the widgets as its code, here 233.
    send(WM_CHAR, 0xE9);
    send(WM_KEYUP, 'A');
    app->HandleDeferredMessages(false);
    EXPECT_EQ(app->widgets->input, (std::vector<std::string>{"key 65", "char 233", "keyup 65"}));
    // Alt key messages return 0, so the default procedure never opens the system menu.
    EXPECT_EQ(send(WM_SYSKEYDOWN, 'X'), 0);  // Alt never opens a system menu
    EXPECT_EQ(send(WM_SYSCHAR, 'r'), 0);
}

// Text input from the platform, UTF-8 turned into UTF-16 character messages, and the clipboard
// keep non-Latin letters on their way into a focused edit widget.
TEST_F(WindowProcTest, CyrillicTypedAndPastedReachesAFocusedEditWidget)
{
    // The edit widget must be added and focused for text to reach it; it is removed before it goes
    // out of scope at the end.
    Kit::EditWidget edit(1, nullptr);
    edit.Resize(0, 0, 300, 20);
    app->mWidgetManager->AddWidget(&edit);
    app->mWidgetManager->SetFocus(&edit);

    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = SDL_GetWindowID(platform::sdl_window_of(hwnd));
    std::strcpy(e.text.text, "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD ");  // "Иван "
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    // One step pumps the pushed SDL text event into character messages for the focused widget.
    app->UpdateAppStep(nullptr);  // messages
    EXPECT_EQ(edit.mString, L"\x0418\x0432\x0430\x043d ");

    app->CopyToClipboard("\xD0\x9F\xD0\xB5\xD1\x82\xD1\x80");  // "Петр"
    send(WM_KEYDOWN, VK_CONTROL);
    send(WM_KEYDOWN, 'V');
    // 22 is the control character that Ctrl+V produces; it pastes the clipboard after the typed
    // text.
    send(WM_CHAR, 22);
    send(WM_KEYUP, 'V');
    send(WM_KEYUP, VK_CONTROL);
    app->HandleDeferredMessages(false);
    EXPECT_EQ(edit.mString, L"\x0418\x0432\x0430\x043d \x041f\x0435\x0442\x0440");
    app->mWidgetManager->RemoveWidget(&edit);
}

TEST_F(WindowProcTest, MessagesAnsweredAtOnce)
{
    // These two are answered inside the procedure and never queued.
    EXPECT_EQ(send(WM_ERASEBKGND), 1);
    EXPECT_EQ(send(WM_SETCURSOR), 1);

    send(WM_ENABLE, FALSE);
    EXPECT_FALSE(app->IsAppWindowEnabled());
    EXPECT_EQ(send(WM_QUERYOPEN), 0);  // a disabled window stays minimised
    send(WM_ENABLE, TRUE);
    EXPECT_EQ(send(WM_QUERYOPEN), TRUE);

    app->clock->now += 1234;
    app->mAllowMonitorPowersave = false;
    // With powersave disallowed the command is swallowed (0) and its tick recorded as the last
    // power-off.
    EXPECT_EQ(send(WM_SYSCOMMAND, SC_MONITORPOWER, 2), 0);
    EXPECT_EQ(Kit::GetLastMonitorPowerOffTick(), app->clock->now);

    // Dragging the frame blocks the loop; the time it took is not owed to updates.
    app->mLastTimeCheck = app->clock->now - 700;
    app->mUpdateFTimeAcc = 300.0;
    app->clock->now += 50;
    send(WM_NCLBUTTONDOWN);
    EXPECT_EQ(app->mLastTimeCheck, app->clock->now);
    EXPECT_DOUBLE_EQ(app->mUpdateFTimeAcc, 0.0);
    EXPECT_TRUE(queued().empty());
}

TEST_F(WindowProcTest, ResizedWindowScalesTheMouseMapping)
{
    RECT frame;
    GetWindowRect(hwnd, &frame);
    // Twice the client size: window points map back onto the 640 x 480 game.
    MoveWindow(hwnd, frame.left, frame.top, frame.right - frame.left + 640, frame.bottom - frame.top + 480, FALSE);
    EXPECT_EQ(app->widgets->mMouseSourceRect.mWidth, 1280);
    EXPECT_EQ(app->widgets->mMouseSourceRect.mHeight, 960);
    send(WM_MOUSEMOVE, 0, MAKELPARAM(640, 300));
    app->HandleDeferredMessages(false);
    EXPECT_EQ(app->widgets->input.back(), "move 320,150");
}

// A window of another shape shows the game with its aspect kept between bars: the mouse maps
// through the same rectangle, and a point on a bar is held at the game's nearest edge.
TEST_F(WindowProcTest, AWindowOfAnotherShapeMapsTheMouseThroughTheBars)
{
    RECT frame;
    GetWindowRect(hwnd, &frame);
    struct Case {
        int extra_w, extra_h;  // added to the 640 x 480 client area
        int x, y;              // a window point
        const char* expected;  // the game point
    };
    // At 1280 x 480 the game is unscaled between 320-pixel bars, so x 330 maps to 10 and x 100 on
    // the bar holds at 0; at 640 x 960, y 480 maps to 240 and y 250 to 10.
    const Case cases[] = {
        {640, 0, 640, 240, "move 320,240"},  // 1280 x 480: 320-pixel bars at the sides
        {640, 0, 330, 100, "move 10,100"},  {640, 0, 100, 100, "move 0,100"},  // the second on the left bar
        {0, 480, 320, 480, "move 320,240"},  // 640 x 960: 240-pixel bars above and below
        {0, 480, 20, 250, "move 20,10"},
    };
    for (const Case& c : cases) {
        MoveWindow(hwnd, frame.left, frame.top, frame.right - frame.left + c.extra_w,
                   frame.bottom - frame.top + c.extra_h, FALSE);
        send(WM_MOUSEMOVE, 0, MAKELPARAM(c.x, c.y));
        app->HandleDeferredMessages(false);
        EXPECT_EQ(app->widgets->input.back(), c.expected) << c.x << "," << c.y;
    }
}

TEST_F(WindowProcTest, AMaximiseRequestSwitchesToFullScreen)
{
    // A maximised size switches both the logical and the physical mode to full screen.
    send(WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(640, 480));
    app->HandleDeferredMessages(false);
    EXPECT_FALSE(app->mIsWindowed);
    EXPECT_FALSE(app->mIsPhysWindowed);
}

TEST_F(WindowProcTest, AHiddenWindowNeitherPaintsNorTakesTheMouse)
{
    // mRunning is set so hiding takes its running path; it is cleared again at the end.
    app->mRunning = true;
    ShowWindow(hwnd, SW_SHOW);
    app->HideAppWindow();
    EXPECT_TRUE(app->mHidden);
    EXPECT_FALSE(IsWindowVisible(hwnd));
    EXPECT_DOUBLE_EQ(app->GetMusicVolume(), 0.0);

    const int draws = app->widgets->draws;
    send(WM_PAINT);
    EXPECT_EQ(app->widgets->draws, draws);
    send(WM_LBUTTONDOWN, 0, MAKELPARAM(3, 4));
    // A frame tick while hidden produces no input either.
    send(WM_TIMER, Kit::APP_FRAME_TIMER_ID);
    app->HandleDeferredMessages(false);
    EXPECT_TRUE(app->widgets->input.empty());
    EXPECT_EQ(GetCapture(), nullptr);
    app->mRunning = false;
}

TEST_F(WindowProcTest, AltF4StillClosesThroughTheLoop)
{
    // Bit 29 of lParam marks Alt as held; the default procedure answers by posting a close command
    // instead of closing at once.
    send(WM_SYSKEYDOWN, VK_F4, 1 << 29);
    EXPECT_FALSE(app->mShutdown);
    app->UpdateAppStep(nullptr);  // the close command the default procedure posted, then the queue
    EXPECT_EQ(app->close_requests, 1);
    EXPECT_TRUE(app->mCloseRequested);
    EXPECT_TRUE(app->mShutdown);
}

TEST_F(WindowProcTest, LeavingTheClientAreaIsNoticedOnTheNextTimerTick)
{
    // The ticks come from the test alone: a real frame tick during the step would notice the
    // leave before the test sends its own.
    KillTimer(hwnd, Kit::APP_FRAME_TIMER_ID);
    platform::clear_message_queue();
    app->mRunning = true;
    const Uint32 id = SDL_GetWindowID(platform::sdl_window_of(hwnd));
    // The second point lies left of the window, so it is clamped to x 0.
    for (POINT p : {POINT{10, 15}, POINT{-20, 10}}) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = id;
        e.motion.x = p.x;
        e.motion.y = p.y;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    app->UpdateAppStep(nullptr);
    EXPECT_TRUE(app->mMouseIn);
    // Positions outside the window are clamped to the application area.
    EXPECT_EQ(app->widgets->input, (std::vector<std::string>{"move 10,15", "move 0,10"}));

    app->widgets->input.clear();
    // The next frame tick notices the mouse is outside and reports the exit at the last clamped
    // point, once only.
    send(WM_TIMER, Kit::APP_FRAME_TIMER_ID);
    app->HandleDeferredMessages(false);
    EXPECT_FALSE(app->mMouseIn);
    EXPECT_EQ(app->widgets->input, std::vector<std::string>{"exit 0,10"});
    send(WM_TIMER, Kit::APP_FRAME_TIMER_ID);
    app->HandleDeferredMessages(false);
    EXPECT_EQ(app->widgets->input.size(), 1u);  // told once
    app->mRunning = false;
}

TEST_F(WindowProcTest, AltEnterSwitchesScreenModeUnlessLocked)
{
    ASSERT_TRUE(app->mIsWindowed);
    app->renderer->setups.clear();
    // Alt then Enter, both with the Alt context bit, asks for the other screen mode.
    send(WM_SYSKEYDOWN, VK_MENU, 1 << 29);
    send(WM_SYSKEYDOWN, VK_RETURN, 1 << 29);
    app->HandleDeferredMessages(false);
    EXPECT_FALSE(app->mIsWindowed);
    EXPECT_FALSE(app->mIsPhysWindowed);
    // The new window never sees Alt go up: the key states start afresh.
    EXPECT_FALSE(app->widgets->mKeyDown[VK_MENU]);
    EXPECT_FALSE(app->mAltDown);
    app->widgets->input.clear();
    // setups records each renderer setup with its windowed flag, so a single false means one setup
    // in full screen.
    ASSERT_EQ(app->renderer->setups, std::vector<bool>{false});
    // Switching mode creates a new window and destroys the old one, so later sends go to mHWnd.
    EXPECT_NE(app->mHWnd, hwnd);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_TRUE(app->widgets->input.empty());

    hwnd = app->mHWnd;
    RECT client;
    GetClientRect(hwnd, &client);
    // In full screen the client area is as wide as the screen.
    EXPECT_EQ(client.right, app->mScreenWidth);
    send(WM_SYSKEYDOWN, VK_RETURN, 1 << 29);
    app->HandleDeferredMessages(false);
    EXPECT_TRUE(app->mIsWindowed);
    EXPECT_EQ(app->renderer->setups, (std::vector<bool>{false, true}));

    // After a renderer failure the mode is locked and the key goes to the widgets.
    hwnd = app->mHWnd;
    // With the lock set, the switch is refused and Enter reaches the widgets as key 13 instead.
    app->mWindowedLock = true;
    app->widgets->input.clear();
    send(WM_SYSKEYDOWN, VK_RETURN, 1 << 29);
    app->HandleDeferredMessages(false);
    EXPECT_TRUE(app->mIsWindowed);
    EXPECT_EQ(app->mHWnd, hwnd);
    EXPECT_EQ(app->widgets->input, std::vector<std::string>{"key 13"});
}

TEST_F(WindowProcTest, ControlAltKeysToggleTheCentredDisplayAndTheDebugKeys)
{
    // The centred display is 800 x 600 while the game stays 640 wide.
    app->mCenteredWidth = 800;
    app->mCenteredHeight = 600;
    app->renderer->setups.clear();
    send(WM_KEYDOWN, VK_CONTROL);
    send(WM_KEYDOWN, VK_MENU);
    // Ctrl and Alt states change as the messages are sent, before the loop handles anything.
    EXPECT_TRUE(app->mCtrlDown && app->mAltDown);
    send(WM_KEYDOWN, VK_RETURN);
    send(WM_KEYDOWN, 'D');
    app->HandleDeferredMessages(false);
    EXPECT_TRUE(app->mCentered);
    EXPECT_EQ(app->mWidth, 800);
    EXPECT_EQ(app->GetGameWidth(), 640);
    EXPECT_EQ(app->renderer->setups, std::vector<bool>{true});  // re-made in the same mode
    EXPECT_TRUE(app->mDebugKeysEnabled);

    // Once Alt is up the same keys are plain keys.
    hwnd = app->mHWnd;
    send(WM_KEYUP, VK_MENU);
    EXPECT_FALSE(app->mAltDown);
    send(WM_KEYDOWN, VK_RETURN);
    // Without Alt, Enter and D go to the widgets as plain keys: neither setting flips back and no
    // setup is made.
    send(WM_KEYDOWN, 'D');
    app->HandleDeferredMessages(false);
    EXPECT_TRUE(app->mCentered);
    EXPECT_TRUE(app->mDebugKeysEnabled);
    EXPECT_EQ(app->renderer->setups.size(), 1u);
}

TEST_F(WindowProcTest, ActivationDrivesFocusAndMute)
{
    app->mActive = true;
    app->mHasFocus = true;
    // mActive changes at once, while focus, mute and the key release wait for the loop.
    send(WM_ACTIVATEAPP, FALSE);
    EXPECT_FALSE(app->mActive);  // set at once
    app->HandleDeferredMessages(false);
    EXPECT_FALSE(app->mHasFocus);
    EXPECT_EQ(app->lost_focus, 1);
    EXPECT_TRUE(app->IsMuted());
    EXPECT_EQ(app->widgets->input, std::vector<std::string>{"releasekeys"});

    send(WM_ACTIVATEAPP, TRUE);
    app->HandleDeferredMessages(false);
    EXPECT_TRUE(app->mHasFocus);
    EXPECT_EQ(app->got_focus, 1);
    EXPECT_FALSE(app->IsMuted());
}

TEST_F(WindowProcTest, MinimisingMutesAndRestoringUnmutesAndRedraws)
{
    app->mActive = true;
    app->mHasFocus = true;
    // The physical flag is set at send time; mMinimized, focus loss and mute follow when the loop
    // handles the record.
    send(WM_SIZE, SIZE_MINIMIZED);
    EXPECT_TRUE(app->mPhysMinimized);
    app->HandleDeferredMessages(false);
    EXPECT_TRUE(app->mMinimized);
    EXPECT_FALSE(app->mHasFocus);
    EXPECT_TRUE(app->IsMuted());
    // Restoring must mark the widgets dirty so the window is redrawn.
    const int dirty = app->widgets->mark_dirty;
    send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 480));
    app->HandleDeferredMessages(false);
    EXPECT_FALSE(app->mMinimized);
    EXPECT_TRUE(app->mHasFocus);
    EXPECT_FALSE(app->IsMuted());
    EXPECT_GT(app->widgets->mark_dirty, dirty);
}

TEST_F(WindowProcTest, NotifyMessageBringsTheWindowBack)
{
    ShowWindow(hwnd, SW_SHOW);
    ShowWindow(hwnd, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(hwnd));
    // The notify message is registered at Init and must be nonzero; sending it restores and
    // activates the window.
    ASSERT_NE(app->mNotifyGameMessage, 0u);
    EXPECT_EQ(send(app->mNotifyGameMessage, 0, 0), 0);
    EXPECT_FALSE(IsIconic(hwnd));
    EXPECT_EQ(GetActiveWindow(), hwnd);
}

TEST_F(WindowProcTest, RealSdlEventsReachTheWidgetsThroughTheLoop)
{
    // A right press with one click reaches the widgets as a move to its point, then the
    // right-button code -1.
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = SDL_GetWindowID(platform::sdl_window_of(hwnd));
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.clicks = 1;
    e.button.x = 40;
    e.button.y = 50;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    app->UpdateAppStep(nullptr);  // messages
    EXPECT_EQ(app->widgets->input, (std::vector<std::string>{"move 40,50", "down -1"}));
}

TEST_F(WindowProcTest, WindowCloseEndsTheLoop)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = SDL_GetWindowID(platform::sdl_window_of(hwnd));
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    // Start runs the loop until the close event ends it, clearing mRunning.
    app->Start();
    EXPECT_TRUE(app->mShutdown);
    EXPECT_TRUE(app->mCloseRequested);
    EXPECT_FALSE(app->mRunning);
}

}  // namespace
