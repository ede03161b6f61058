/*
 * Checks the Win32 window calls that are backed by SDL windows, judged only by what an application
 * can see. The WindowTest fixture's make() creates windows, record_proc is the class procedure
 * whose messages end up in seen(), seen_of() picks one message type out of that log, and drain()
 * returns the posted messages still queued. Most tests clear seen() just before the call under
 * test, so only the messages that call caused are counted.
 */
#include "platform/win32/window_fixture.h"
#include "platform/win32/windows/window_handle.h"

#include <SDL.h>

namespace {

using namespace win32_test;

TEST_F(WindowTest, CaptionedWindowHasFrameAroundItsOpenGlClientArea)
{
    RECT frame{0, 0, 400, 300};
    // The caption grows the rectangle outward, so frame.left and frame.top end up negative. With a
    // frame 8 wide on the left, for example, frame.left is -8 and the client origin lands at 100 +
    // 8 = 108, which is what the ClientToScreen check below expects.
    ASSERT_TRUE(AdjustWindowRect(&frame, WS_POPUP | WS_CAPTION, FALSE));
    const int frame_w = frame.right - frame.left, frame_h = frame.bottom - frame.top;
    EXPECT_GT(frame_w, 400);
    EXPECT_GT(frame_h, 300);

    // The window is sized to the adjusted frame so that its client area comes out at exactly 400
    // by 300.
    HWND hwnd = make(L"TestPlain", WS_POPUP | WS_CAPTION | WS_SYSMENU, 100, 50, frame_w, frame_h);
    ASSERT_NE(hwnd, nullptr);
    RECT client, window;
    ASSERT_TRUE(GetClientRect(hwnd, &client));
    ASSERT_TRUE(GetWindowRect(hwnd, &window));
    EXPECT_EQ(client.right, 400);
    EXPECT_EQ(client.bottom, 300);
    EXPECT_EQ(window.left, 100);
    EXPECT_EQ(window.top, 50);
    EXPECT_EQ(window.right, 100 + frame_w);

    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    EXPECT_EQ(origin.x, 100 - frame.left);
    EXPECT_EQ(origin.y, 50 - frame.top);

    // The backing SDL window is created with OpenGL and has the client size, not the outer frame
    // size.
    SDL_Window* sdl = platform::sdl_window_of(hwnd);
    ASSERT_NE(sdl, nullptr);
    EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_OPENGL);
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl, &w, &h);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 300);

    // A popup without caption has no frame.
    HWND bare = make(L"TestPlain", WS_POPUP, 0, 0, 64, 48);
    ASSERT_TRUE(GetClientRect(bare, &client));
    EXPECT_EQ(client.right, 64);
    EXPECT_EQ(client.bottom, 48);
}

TEST_F(WindowTest, ClassesAreRegisteredOnceAndFoundWithoutRegardToCase)
{
    WNDCLASSW again{};
    again.lpfnWndProc = record_proc;
    again.lpszClassName = L"testplain";
    // TestPlain is already registered, and class names are compared without regard to case, so
    // this second registration fails with 0.
    EXPECT_EQ(RegisterClassW(&again), 0);
    EXPECT_NE(make(L"TESTPLAIN"), nullptr);
    EXPECT_EQ(make(L"NoSuchClass"), nullptr);
    // ANSI registration and creation work side by side with the wide calls, using the same class
    // table.
    WNDCLASSA narrow{};
    narrow.lpfnWndProc = record_proc;
    narrow.lpszClassName = "TestNarrow";
    EXPECT_NE(RegisterClassA(&narrow), 0);
    HWND h = CreateWindowExA(0, "TestNarrow", "n", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(h, nullptr);
    // This window was created directly rather than through make(), so it is added to windows_ by
    // hand.
    windows_.push_back(h);
}

TEST_F(WindowTest, UserDataAndSubclassedProcedure)
{
    HWND hwnd = make();
    int object = 0;
    // SetWindowLongPtrW returns the previous value, and that value is 0 for a fresh window.
    EXPECT_EQ(SetWindowLongPtrW(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&object)), 0);
    EXPECT_EQ(GetWindowLongPtrW(hwnd, GWL_USERDATA), reinterpret_cast<LONG_PTR>(&object));

    // A WNDPROC has to be a lambda without captures, so its state lives in statics. calls is reset
    // because statics keep their value across repeated runs.
    static WNDPROC base = nullptr;
    static int calls = 0;
    calls = 0;
    WNDPROC sub = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        ++calls;
        return CallWindowProcW(base, h, m, w, l);
    };
    // Swapping in sub returns the class procedure, record_proc. sub forwards to it through
    // CallWindowProcW, so one message counts once in calls and is recorded once.
    base = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(sub)));
    EXPECT_EQ(base, &record_proc);
    SendMessageW(hwnd, WM_USER + 1, 7, 8);
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(seen_of(WM_USER + 1).size(), 1u);
    EXPECT_EQ(seen_of(WM_USER + 1)[0].wparam, 7u);
}

TEST_F(WindowTest, MovingAndResizingSendClientOriginAndSize)
{
    HWND hwnd = make();
    RECT r0;
    GetWindowRect(hwnd, &r0);
    seen().clear();
    // The size stays the same, so only a move happens. WM_MOVE carries the client origin in screen
    // coordinates, not the outer top-left corner, and no WM_SIZE is sent.
    MoveWindow(hwnd, 10, 20, r0.right - r0.left, r0.bottom - r0.top, FALSE);
    auto moves = seen_of(WM_MOVE);
    ASSERT_EQ(moves.size(), 1u);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    EXPECT_EQ(GET_X_LPARAM(moves[0].lparam), origin.x);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].lparam), origin.y);
    EXPECT_TRUE(seen_of(WM_SIZE).empty());

    seen().clear();
    // SWP_NOMOVE makes this a pure resize: no WM_MOVE is sent, and WM_SIZE carries the new client
    // width and height.
    SetWindowPos(hwnd, nullptr, 0, 0, r0.right - r0.left + 10, r0.bottom - r0.top + 20, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_TRUE(seen_of(WM_MOVE).empty());
    auto sizes = seen_of(WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    RECT client;
    GetClientRect(hwnd, &client);
    EXPECT_EQ(sizes[0].wparam, static_cast<WPARAM>(SIZE_RESTORED));
    EXPECT_EQ(LOWORD(sizes[0].lparam), client.right);
    EXPECT_EQ(HIWORD(sizes[0].lparam), client.bottom);
    // Growing the window by 10 grows the client area by the same 10, so a window from make() has a
    // client area 400 wide.
    EXPECT_EQ(client.right, 400 + 10);
}

TEST_F(WindowTest, ShowStatesAndPlacement)
{
    HWND hwnd = make();
    EXPECT_FALSE(IsWindowVisible(hwnd));
    // ShowWindow returns the previous visibility: FALSE here, and TRUE at the final SW_HIDE.
    EXPECT_FALSE(ShowWindow(hwnd, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(hwnd));

    struct Case {
        int command;
        WPARAM size_kind;
        UINT show_cmd;
    };
    // Each row gives a show command, the WM_SIZE kind it must send exactly once, and the showCmd
    // that GetWindowPlacement then reports. The rows run in order, so the last SW_SHOWNORMAL
    // restores from the maximized state.
    const Case cases[] = {
        {SW_MINIMIZE, SIZE_MINIMIZED, SW_SHOWMINIMIZED},
        {SW_RESTORE, SIZE_RESTORED, SW_SHOWNORMAL},
        {SW_MAXIMIZE, SIZE_MAXIMIZED, SW_SHOWMAXIMIZED},
        {SW_SHOWNORMAL, SIZE_RESTORED, SW_SHOWNORMAL},
    };
    for (const auto& c : cases) {
        seen().clear();
        ShowWindow(hwnd, c.command);
        auto sizes = seen_of(WM_SIZE);
        ASSERT_EQ(sizes.size(), 1u) << c.command;
        EXPECT_EQ(sizes[0].wparam, c.size_kind) << c.command;
        WINDOWPLACEMENT wp{};
        ASSERT_TRUE(GetWindowPlacement(hwnd, &wp));
        EXPECT_EQ(wp.showCmd, c.show_cmd) << c.command;
        // Only the minimize row leaves the window iconic.
        EXPECT_EQ(IsIconic(hwnd) != FALSE, c.command == SW_MINIMIZE);
    }
    // The same state again changes nothing.
    seen().clear();
    // The last row already left the window in the normal state, so this call sends no WM_SIZE.
    ShowWindow(hwnd, SW_SHOWNORMAL);
    EXPECT_TRUE(seen_of(WM_SIZE).empty());
    EXPECT_TRUE(ShowWindow(hwnd, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(hwnd));
}

TEST_F(WindowTest, FirstActivationTellsEveryWindowOnce)
{
    HWND a = make();
    HWND b = make();
    // No window is active until something is first shown.
    ASSERT_EQ(GetActiveWindow(), nullptr);
    seen().clear();
    ShowWindow(a, SW_SHOW);
    EXPECT_EQ(GetActiveWindow(), a);
    auto activations = seen_of(WM_ACTIVATEAPP);
    // The first activation of the application sends WM_ACTIVATEAPP with TRUE, and two are counted
    // for the two open windows.
    ASSERT_EQ(activations.size(), 2u);
    for (const auto& s : activations)
        EXPECT_EQ(s.wparam, static_cast<WPARAM>(TRUE));
    seen().clear();
    SetForegroundWindow(b);
    EXPECT_EQ(GetActiveWindow(), b);
    // Moving activation between windows of the same application sends no further WM_ACTIVATEAPP.
    EXPECT_TRUE(seen_of(WM_ACTIVATEAPP).empty());
    ShowWindow(b, SW_HIDE);
    // Hiding the active window leaves no window active, even though a is still visible.
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST_F(WindowTest, DestroyingForgetsTheWindowItsMessagesAndTimers)
{
    HWND hwnd = make();
    HWND other = make();
    SetTimer(hwnd, 100, 10, nullptr);
    PostMessageW(hwnd, WM_USER, 1, 0);
    PostMessageW(other, WM_USER, 2, 0);
    SetCapture(hwnd);
    seen().clear();
    // hwnd has a timer, a posted message and the mouse capture, and other has a posted message, so
    // the test can show which of these destruction clears.
    EXPECT_TRUE(DestroyWindow(hwnd));
    ASSERT_EQ(seen_of(WM_DESTROY).size(), 1u);
    EXPECT_EQ(seen_of(WM_DESTROY)[0].hwnd, hwnd);
    EXPECT_FALSE(IsWindow(hwnd));
    // Destruction also takes the handle out of the SDL window table and releases the capture.
    EXPECT_EQ(platform::sdl_window_of(hwnd), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(PostMessageW(hwnd, WM_USER, 3, 0));
    // Once destroyed, the handle refuses both posting and a second destroy.
    EXPECT_FALSE(DestroyWindow(hwnd));

    auto left = drain();
    // Only the message posted to the surviving window is still queued; the one posted to hwnd was
    // dropped.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].hwnd, other);
    EXPECT_EQ(left[0].wParam, 2u);
}

TEST_F(WindowTest, DefaultProcedureClosesOnWmCloseAndAltF4)
{
    HWND hwnd = make();
    // WM_CLOSE destroys the window during the send itself, with no message loop needed.
    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hwnd));

    HWND second = make();
    // F4 without Alt does nothing; with the context bit (Alt held) it closes through SC_CLOSE.
    DefWindowProcW(second, WM_SYSKEYDOWN, 0x73, 0);
    drain();
    EXPECT_TRUE(IsWindow(second));
    // Bit 29 of lParam is the context code that marks Alt as held.
    DefWindowProcW(second, WM_SYSKEYDOWN, 0x73, 1 << 29);
    // The close is queued rather than carried out at once, so the window is gone only after the
    // drained messages are dispatched.
    for (const MSG& m : drain())
        DispatchMessageW(&m);
    EXPECT_FALSE(IsWindow(second));
}

TEST_F(WindowTest, ScreenMetricsAndWorkArea)
{
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_GT(work.right - work.left, 0);
    EXPECT_GT(work.bottom - work.top, 0);
    // The work area is non-empty and never larger than the screen, and the system does not report
    // itself as a tablet.
    EXPECT_GE(GetSystemMetrics(SM_CXSCREEN), work.right - work.left);
    EXPECT_GE(GetSystemMetrics(SM_CYSCREEN), work.bottom - work.top);
    EXPECT_EQ(GetSystemMetrics(SM_TABLETPC), 0);
}

}  // namespace
