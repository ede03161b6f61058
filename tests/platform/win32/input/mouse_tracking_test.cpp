// Hover and leave notifications: one WM_MOUSEHOVER after the cursor rested for the hover time,
// one WM_MOUSELEAVE when it leaves, each only when asked for.
#include "platform/win32/window_fixture.h"
#include "platform/win32/windows/window_handle.h"

#include <SDL.h>

namespace {

using namespace win32_test;

// Fake clock shared by every test here. The tests only ever add to it, so each one counts time in
// relative steps.
DWORD g_tracking_now = 1000;
DWORD test_clock() { return g_tracking_now; }

class MouseTrackingTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Routes the window's timing through test_clock, so hover time passes only when
        // g_tracking_now is advanced.
        platform::set_window_clock(&test_clock);
        hwnd = make(L"TestPlain");
        ASSERT_NE(hwnd, nullptr);
        id = SDL_GetWindowID(platform::sdl_window_of(hwnd));
        // Discards the messages from creating the window, so each test sees only its own.
        drain();
    }

    void move(int x, int y)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = id;
        e.motion.x = x;
        e.motion.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    void leave()
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = id;
        e.window.event = SDL_WINDOWEVENT_LEAVE;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    bool track(DWORD flags, DWORD hover_time = HOVER_DEFAULT)
    {
        // Fields in order: cbSize, dwFlags, hwndTrack, dwHoverTime.
        TRACKMOUSEEVENT t{sizeof(TRACKMOUSEEVENT), flags, hwnd, hover_time};
        return TrackMouseEvent(&t) != FALSE;
    }
    std::vector<MSG> drain_of(UINT message)
    {
        std::vector<MSG> out;
        for (const MSG& m : drain())
            if (m.message == message)
                out.push_back(m);
        return out;
    }

    HWND hwnd = nullptr;
    Uint32 id = 0;
};

TEST_F(MouseTrackingTest, AHoverIsPostedOnceAfterTheCursorRestedForTheHoverTime)
{
    move(20, 30);
    drain();
    ASSERT_TRUE(track(TME_HOVER));
    // One millisecond short of the hover time posts nothing. The next millisecond posts exactly
    // one hover, carrying the rest position in lParam. Later time posts no more, because the hover
    // fires once per request.
    g_tracking_now += HOVER_DEFAULT_MS - 1;
    EXPECT_TRUE(drain_of(WM_MOUSEHOVER).empty());
    g_tracking_now += 1;
    auto hovers = drain_of(WM_MOUSEHOVER);
    ASSERT_EQ(hovers.size(), 1u);
    EXPECT_EQ(hovers[0].hwnd, hwnd);
    EXPECT_EQ(GET_X_LPARAM(hovers[0].lParam), 20);
    EXPECT_EQ(GET_Y_LPARAM(hovers[0].lParam), 30);
    g_tracking_now += 5000;
    EXPECT_TRUE(drain_of(WM_MOUSEHOVER).empty());
}

TEST_F(MouseTrackingTest, AMoveOutOfTheHoverRectangleStartsTheRestAgain)
{
    move(20, 30);
    drain();
    // Hover time of 100 ms: a move of 2 in each direction keeps the rest going, so 60 + 40 = 100
    // ms gives the hover.
    ASSERT_TRUE(track(TME_HOVER, 100));
    g_tracking_now += 60;
    move(22, 28);  // within the rectangle
    drain();
    g_tracking_now += 40;
    EXPECT_EQ(drain_of(WM_MOUSEHOVER).size(), 1u);

    ASSERT_TRUE(track(TME_HOVER, 100));
    g_tracking_now += 60;
    // A move of 6 in x restarts the rest, so 40 ms later only 40 ms have passed; the further 60 ms
    // make 100.
    move(26, 30);  // out of it
    drain();
    g_tracking_now += 40;
    EXPECT_TRUE(drain_of(WM_MOUSEHOVER).empty());
    g_tracking_now += 60;
    auto hovers = drain_of(WM_MOUSEHOVER);
    ASSERT_EQ(hovers.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(hovers[0].lParam), 26);
}

TEST_F(MouseTrackingTest, ALeaveIsPostedWhenTheCursorLeavesAndAtOnceWhenItIsElsewhere)
{
    move(5, 5);
    drain();
    ASSERT_TRUE(track(TME_LEAVE | TME_HOVER));
    EXPECT_TRUE(drain_of(WM_MOUSELEAVE).empty());
    leave();
    EXPECT_EQ(drain_of(WM_MOUSELEAVE).size(), 1u);
    // The hover ended with the leave; a second leave is not reported.
    g_tracking_now += 1000;
    leave();
    EXPECT_TRUE(drain().empty());

    // The cursor is already outside, so asking for a leave posts one at once.
    ASSERT_TRUE(track(TME_LEAVE));
    EXPECT_EQ(drain_of(WM_MOUSELEAVE).size(), 1u);
}

TEST_F(MouseTrackingTest, CancelledOrUnaskedTrackingPostsNothing)
{
    move(5, 5);
    drain();
    ASSERT_TRUE(track(TME_HOVER | TME_LEAVE));
    // Cancelling both flags drops the pending hover and leave, so neither time nor a leave posts
    // anything.
    ASSERT_TRUE(track(TME_CANCEL | TME_HOVER | TME_LEAVE));
    g_tracking_now += 1000;
    leave();
    EXPECT_TRUE(drain().empty());

    // The handle is not one of the fixture's windows, so the request is refused.
    TRACKMOUSEEVENT unknown{sizeof(TRACKMOUSEEVENT), TME_HOVER, reinterpret_cast<HWND>(0x7777), HOVER_DEFAULT};
    EXPECT_FALSE(TrackMouseEvent(&unknown));
}

}  // namespace
