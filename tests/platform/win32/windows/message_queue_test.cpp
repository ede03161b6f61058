/*
 * Tests the window layer's message queue. Posted messages keep their order and honour window and
 * range filters, and DispatchMessage reaches the procedure of the message's window. Timers run
 * from an injectable clock, WM_PAINT keeps coming while a window is invalid, and registered
 * messages are broadcast to every window. WindowTest empties the queue and the recorded messages
 * before each test and removes the fake clock afterwards.
 */
#include "platform/win32/window_fixture.h"

namespace {

using namespace win32_test;

// Fake time in milliseconds; fake_now hands it to set_window_clock, so a test moves time just by
// changing this value.
DWORD g_now = 0;
DWORD fake_now() { return g_now; }

TEST_F(WindowTest, PostedMessagesComeInOrderThroughTheFilters)
{
    HWND a = make();
    HWND b = make();
    PostMessageW(a, WM_USER + 1, 1, 0);
    PostMessageW(b, WM_USER + 2, 2, 0);
    PostMessageW(a, WM_USER + 3, 3, 0);

    MSG m;
    // With a window filter and PM_NOREMOVE, b's message is peeked and left in place, skipping a's
    // earlier one. The range filter then removes message 3 ahead of 1 and 2, which stay in their
    // order.
    ASSERT_TRUE(PeekMessageW(&m, b, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.wParam, 2u);
    ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_USER + 3, WM_USER + 3, PM_REMOVE));
    EXPECT_EQ(m.wParam, 3u);
    auto rest = drain();
    ASSERT_EQ(rest.size(), 2u);
    EXPECT_EQ(rest[0].message, static_cast<UINT>(WM_USER + 1));
    EXPECT_EQ(rest[1].message, static_cast<UINT>(WM_USER + 2));
    EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowTest, DispatchCallsTheProcedureOfTheMessagesWindow)
{
    HWND a = make();
    PostMessageA(a, WM_USER, 5, 6);
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    // Clearing the record after the peek leaves only the procedure calls that the dispatch itself
    // makes.
    seen().clear();
    DispatchMessageA(&m);
    ASSERT_EQ(seen().size(), 1u);
    EXPECT_EQ(seen()[0].hwnd, a);
    EXPECT_EQ(seen()[0].lparam, 6);
}

TEST_F(WindowTest, TimersFireOncePerDuePeriodWhenTheQueueIsEmpty)
{
    g_now = 5000;
    platform::set_window_clock(fake_now);
    HWND hwnd = make();
    SetTimer(hwnd, 100, 10, nullptr);
    MSG m;
    // At 9 ms into a 10 ms period nothing is due. At 10 ms the timer is due, but the queue hands
    // out the posted message first.
    g_now += 9;
    EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    g_now += 1;
    PostMessageW(hwnd, WM_USER, 0, 0);
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));  // posted messages first
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(m.wParam, 100u);
    EXPECT_EQ(m.hwnd, hwnd);
    EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));

    // A long stall gives one message, not one per missed period.
    g_now += 1000;
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
    EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));

    // Once the timer is killed no message comes however far time runs, and killing the same id
    // again reports failure.
    EXPECT_TRUE(KillTimer(hwnd, 100));
    g_now += 1000;
    EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(KillTimer(hwnd, 100));
}

TEST_F(WindowTest, PaintIsGeneratedUntilTheWindowIsValidated)
{
    HWND hwnd = make();
    ShowWindow(hwnd, SW_SHOW);
    MSG m;
    // A shown window keeps yielding WM_PAINT, even after one is removed, until BeginPaint and
    // EndPaint validate it. The paint rectangle's right edge is 400, while make() asked for a
    // width of 406.
    ASSERT_TRUE(PeekMessageW(&m, hwnd, WM_PAINT, WM_PAINT, PM_REMOVE));
    ASSERT_TRUE(PeekMessageW(&m, hwnd, WM_PAINT, WM_PAINT, PM_REMOVE));
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
    EXPECT_EQ(ps.rcPaint.right, 400);
    EXPECT_FALSE(PeekMessageW(&m, hwnd, WM_PAINT, WM_PAINT, PM_REMOVE));
    // Invalidating the whole client area brings WM_PAINT back.
    InvalidateRect(hwnd, nullptr, FALSE);
    EXPECT_TRUE(PeekMessageW(&m, hwnd, WM_PAINT, WM_PAINT, PM_REMOVE));
}

TEST_F(WindowTest, RegisteredMessagesAndBroadcast)
{
    UINT first = RegisterWindowMessageW(L"QueueTestMessage");
    // Registered numbers start at 0xC000. The same name gives the same number through both the W
    // and A calls, and another name gives a different number.
    EXPECT_GE(first, 0xC000u);
    EXPECT_EQ(RegisterWindowMessageW(L"QueueTestMessage"), first);
    EXPECT_EQ(RegisterWindowMessageA("QueueTestMessage"), first);
    EXPECT_NE(RegisterWindowMessageW(L"QueueTestOther"), first);

    HWND a = make();
    HWND b = make();
    // A broadcast queues one copy for each of the two windows, in no checked order.
    PostMessageW(HWND_BROADCAST, first, 0, 0);
    auto got = drain();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].message, first);
    EXPECT_NE(got[0].hwnd, got[1].hwnd);
    for (const auto& m : got)
        EXPECT_TRUE(m.hwnd == a || m.hwnd == b);
}

}  // namespace
