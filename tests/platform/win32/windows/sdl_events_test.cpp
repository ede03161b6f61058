// Real SDL events, pushed into SDL's queue, come out of the message queue as window messages.
#include "platform/win32/windows/sdl_events.h"

#include "platform/win32/input/virtual_keys.h"
#include "platform/win32/process/termination.h"
#include "platform/win32/window_fixture.h"
#include "platform/win32/windows/window_handle.h"

#include <SDL.h>

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace win32_test;

// Fixture that makes one window of the double-click class and builds SDL events addressed to it.
// It pushes them into SDL's queue, so that drain() turns them into window messages.
class SdlEventTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        hwnd = make(L"TestDouble");
        ASSERT_NE(hwnd, nullptr);
        // SDL events name windows by SDL's id, so the id of the SDL window behind hwnd is kept for
        // every helper.
        id = SDL_GetWindowID(platform::sdl_window_of(hwnd));
        // Draining here discards whatever making the window queued, so each test sees only the
        // messages from its own events.
        drain();
    }

    // SDL_PushEvent returns 1 when the event was queued; any other result fails the test.
    void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }

    void key(Uint32 type, SDL_Keycode sym, SDL_Scancode sc, Uint16 mod = 0)
    {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = id;
        // The state follows the type: a keydown is pressed and a keyup is released.
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = sc;
        e.key.keysym.mod = mod;
        push(e);
    }

    void button(Uint32 type, Uint8 which, Uint8 clicks, int x, int y, Uint32 window = 0)
    {
        SDL_Event e{};
        e.type = type;
        // A window id of 0 means the fixture's own window; a test passes another id to aim at a
        // second window.
        e.button.windowID = window ? window : id;
        e.button.button = which;
        e.button.clicks = clicks;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }

    // data1 and data2 carry the event's numbers, such as the new position of a move.
    void window_event(Uint8 what, int a = 0, int b = 0)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = id;
        e.window.event = what;
        e.window.data1 = a;
        e.window.data2 = b;
        push(e);
    }

    HWND hwnd = nullptr;
    Uint32 id = 0;
};

TEST_F(SdlEventTest, MouseButtonsBecomeButtonMessagesWithDoubleClicksForDoubleClickClasses)
{
    struct Case {
        Uint32 type;
        Uint8 button;
        Uint8 clicks;
        UINT message;
    };
    // Each row is one button event, in order, with the message it must give. Two clicks on a press
    // give a double-click message, three clicks fall back to a plain press, and a release stays a
    // release whatever the count.
    const Case cases[] = {
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, WM_LBUTTONDOWN},
        {SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, WM_LBUTTONUP},
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, WM_LBUTTONDBLCLK},
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 3, WM_LBUTTONDOWN},
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, WM_RBUTTONDOWN},
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 2, WM_RBUTTONDBLCLK},
        {SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 2, WM_RBUTTONUP},
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1, WM_MBUTTONDOWN},
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 2, WM_MBUTTONDBLCLK},
        {SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 1, WM_MBUTTONUP},
    };
    for (const auto& c : cases)
        button(c.type, c.button, c.clicks, 12, 34);
    auto got = drain();
    // One message comes per event, in order, all for the fixture window, with the event's
    // coordinates packed into lParam.
    ASSERT_EQ(got.size(), std::size(cases));
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].message, cases[i].message) << i;
        EXPECT_EQ(got[i].hwnd, hwnd);
        EXPECT_EQ(GET_X_LPARAM(got[i].lParam), 12);
        EXPECT_EQ(GET_Y_LPARAM(got[i].lParam), 34);
    }
    // wParam carries the buttons held: left is set at the press and clear again at its release.
    EXPECT_EQ(got[0].wParam & MK_LBUTTON, static_cast<WPARAM>(MK_LBUTTON));
    EXPECT_EQ(got[1].wParam & MK_LBUTTON, 0u);

    // A class without CS_DBLCLKS never sees a double click.
    HWND plain = make(L"TestPlain");
    // Aimed by id at the plain window, the two-click press is the only event, so exactly one
    // message must come.
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, 1, 1, SDL_GetWindowID(platform::sdl_window_of(plain)));
    got = drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
}

TEST_F(SdlEventTest, MotionMovesTheCursorAndCaptureTakesOtherWindowsMouse)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = id;
    e.motion.x = -5;
    e.motion.y = 7;
    push(e);
    auto got = drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, static_cast<UINT>(WM_MOUSEMOVE));
    EXPECT_EQ(GET_X_LPARAM(got[0].lParam), -5);  // signed coordinates survive
    EXPECT_EQ(GET_Y_LPARAM(got[0].lParam), 7);
    // Motion also moves the cursor: its screen position equals the client point -5,7 mapped
    // through the window's position.
    POINT expected{-5, 7};
    ClientToScreen(hwnd, &expected);
    POINT cursor;
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, expected.x);
    EXPECT_EQ(cursor.y, expected.y);

    // The second window sits at x 600 while the first sits at x 100, so a point in it maps to
    // different client coordinates of the capturing window.
    HWND other = make(L"TestPlain", WS_POPUP | WS_CAPTION, 600, 50);
    SetCapture(hwnd);
    // With capture on hwnd, a release over the other window is delivered to hwnd. Its point is
    // carried from the other window's client space through screen space into hwnd's client space.
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 10, 10, SDL_GetWindowID(platform::sdl_window_of(other)));
    got = drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].hwnd, hwnd);
    POINT in_other{10, 10};
    ClientToScreen(other, &in_other);
    ScreenToClient(hwnd, &in_other);
    EXPECT_EQ(GET_X_LPARAM(got[0].lParam), in_other.x);
    EXPECT_EQ(GET_Y_LPARAM(got[0].lParam), in_other.y);
    // Releasing capture leaves no window holding it.
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(SdlEventTest, WheelStepsAreMultiplesOfWheelDelta)
{
    const struct {
        int y;
        Uint32 direction;
        int delta;
    } cases[] = {{1, SDL_MOUSEWHEEL_NORMAL, 120}, {-2, SDL_MOUSEWHEEL_NORMAL, -240}, {1, SDL_MOUSEWHEEL_FLIPPED, -120}};
    for (const auto& c : cases) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = id;
        e.wheel.y = c.y;
        e.wheel.direction = c.direction;
        push(e);
        // Draining after each push keeps exactly one message per case.
        auto got = drain();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].message, static_cast<UINT>(WM_MOUSEWHEEL));
        EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(got[0].wParam), c.delta);
    }
}

TEST_F(SdlEventTest, KeysBecomeVirtualKeysWithCharactersAndSystemKeysUnderAlt)
{
    // A letter gives only WM_KEYDOWN and WM_KEYUP, while Return adds WM_CHAR '\r' between its down
    // and up. That is why four events give five messages.
    key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A);
    key(SDL_KEYUP, SDLK_a, SDL_SCANCODE_A);
    key(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN);
    key(SDL_KEYUP, SDLK_RETURN, SDL_SCANCODE_RETURN);
    auto got = drain();
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(got[0].wParam, static_cast<WPARAM>('A'));
    // Bit 30 of lParam, the previous key state, is clear on a first press; bit 31, the transition
    // state, is set on a release.
    EXPECT_EQ(got[0].lParam & (1 << 30), 0);
    EXPECT_EQ(got[1].message, static_cast<UINT>(WM_KEYUP));
    EXPECT_NE(got[1].lParam & (static_cast<LPARAM>(1) << 31), 0);
    EXPECT_EQ(got[2].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(got[2].wParam, static_cast<WPARAM>(VK_RETURN));
    EXPECT_EQ(got[3].message, static_cast<UINT>(WM_CHAR));
    EXPECT_EQ(got[3].wParam, static_cast<WPARAM>('\r'));
    EXPECT_EQ(got[4].message, static_cast<UINT>(WM_KEYUP));

    // Alt+Enter: every key while Alt is held is a system key; Enter gives a system character.
    key(SDL_KEYDOWN, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT);
    // Alt's own message is kept in got and the later ones are appended, so got holds the whole Alt
    // sequence.
    got = drain();
    EXPECT_NE(GetAsyncKeyState(VK_MENU) & 0x8000, 0);
    key(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT);
    key(SDL_KEYDOWN, SDLK_r, SDL_SCANCODE_R, KMOD_LALT);
    key(SDL_KEYUP, SDLK_LALT, SDL_SCANCODE_LALT);
    auto more = drain();
    got.insert(got.end(), more.begin(), more.end());
    // The six messages are Alt down, Return down, its '\r' system character, R down (got[3], not
    // checked), its 'r' system character, and Alt up as WM_SYSKEYUP.
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[0].message, static_cast<UINT>(WM_SYSKEYDOWN));
    EXPECT_EQ(got[0].wParam, static_cast<WPARAM>(VK_MENU));
    EXPECT_EQ(got[1].message, static_cast<UINT>(WM_SYSKEYDOWN));
    EXPECT_EQ(got[1].wParam, static_cast<WPARAM>(VK_RETURN));
    // Bit 29 of lParam, the context code, is set on a key pressed while Alt is down.
    EXPECT_NE(got[1].lParam & (1 << 29), 0);
    EXPECT_EQ(got[2].message, static_cast<UINT>(WM_SYSCHAR));
    EXPECT_EQ(got[2].wParam, static_cast<WPARAM>('\r'));
    EXPECT_EQ(got[4].message, static_cast<UINT>(WM_SYSCHAR));
    EXPECT_EQ(got[4].wParam, static_cast<WPARAM>('r'));
    EXPECT_EQ(got[5].message, static_cast<UINT>(WM_SYSKEYUP));
    // After Alt's release, GetAsyncKeyState reports the key fully up, with no bits left set.
    EXPECT_EQ(GetAsyncKeyState(VK_MENU), 0);

    // Control+Alt keys are plain key messages.
    key(SDL_KEYDOWN, SDLK_LCTRL, SDL_SCANCODE_LCTRL);
    key(SDL_KEYDOWN, SDLK_LALT, SDL_SCANCODE_LALT);
    key(SDL_KEYDOWN, SDLK_d, SDL_SCANCODE_D);
    got = drain();
    // Both modifiers are released and their messages drained after got is taken, so no modifier
    // stays held.
    key(SDL_KEYUP, SDLK_LALT, SDL_SCANCODE_LALT);
    key(SDL_KEYUP, SDLK_LCTRL, SDL_SCANCODE_LCTRL);
    drain();
    // At least three messages are required and only got[2] is checked, whatever the modifiers
    // themselves produced.
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got[2].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(got[2].wParam, static_cast<WPARAM>('D'));
}

TEST_F(SdlEventTest, TypedTextBecomesUtf16Characters)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = id;
    // The UTF-8 text holds three code points. The one above U+FFFF becomes a surrogate pair, so
    // four WM_CHAR messages come: 'a', 0xE9, 0xD83D, then 0xDE00.
    std::strcpy(e.text.text, "a\xC3\xA9\xF0\x9F\x98\x80");  // a, e acute, U+1F600
    push(e);
    auto got = drain();
    ASSERT_EQ(got.size(), 4u);
    const WPARAM units[] = {'a', 0xE9, 0xD83D, 0xDE00};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(got[i].message, static_cast<UINT>(WM_CHAR));
        EXPECT_EQ(got[i].wParam, units[i]);
    }
}

TEST_F(SdlEventTest, WindowEventsBecomeCloseSizeMoveAndActivation)
{
    window_event(SDL_WINDOWEVENT_CLOSE);
    window_event(SDL_WINDOWEVENT_MINIMIZED);
    window_event(SDL_WINDOWEVENT_MINIMIZED);  // no change, no message
    window_event(SDL_WINDOWEVENT_RESTORED);
    window_event(SDL_WINDOWEVENT_MOVED, 300, 200);
    window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    // Seven events give six messages, drained for hwnd only.
    auto got = drain(hwnd);
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[0].message, static_cast<UINT>(WM_CLOSE));
    EXPECT_EQ(got[1].message, static_cast<UINT>(WM_SIZE));
    EXPECT_EQ(got[1].wParam, static_cast<WPARAM>(SIZE_MINIMIZED));
    EXPECT_EQ(got[2].message, static_cast<UINT>(WM_SIZE));
    EXPECT_EQ(got[2].wParam, static_cast<WPARAM>(SIZE_RESTORED));
    // LOWORD of lParam is the client width: 400 for the fixture window that make() created 406
    // wide.
    EXPECT_EQ(LOWORD(got[2].lParam), 400);
    EXPECT_EQ(got[3].message, static_cast<UINT>(WM_MOVE));
    EXPECT_EQ(GET_X_LPARAM(got[3].lParam), 300);
    // The move event also moves the window: the client origin maps to screen point 300,200, the
    // position the event carried.
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    EXPECT_EQ(origin.x, 300);
    EXPECT_EQ(origin.y, 200);
    // Focus gained and focus lost become WM_ACTIVATEAPP with TRUE, then FALSE.
    EXPECT_EQ(got[4].message, static_cast<UINT>(WM_ACTIVATEAPP));
    EXPECT_EQ(got[4].wParam, static_cast<WPARAM>(TRUE));
    EXPECT_EQ(got[5].message, static_cast<UINT>(WM_ACTIVATEAPP));
    EXPECT_EQ(got[5].wParam, static_cast<WPARAM>(FALSE));
}

// A termination request (the system's quit event, a signal, the end of the session) closes each
// window whatever it shows: a minimised window is unmapped by the window manager, and its program
// must end all the same. Signals that come together (a log-out's SIGTERM and SIGHUP) close each
// window once; the window layer serves them as it serves its own quit event.
TEST_F(SdlEventTest, ATerminationRequestClosesEveryWindowShownOrNot)
{
    // The fixture's hwnd joins four windows in distinct states: shown, never shown, shown then
    // hidden, and minimised.
    const HWND shown = make(L"TestPlain", WS_POPUP | WS_CAPTION | WS_VISIBLE);
    const HWND hidden = make();
    const HWND unmapped = make(L"TestPlain", WS_POPUP | WS_CAPTION | WS_VISIBLE);
    const HWND minimised = make(L"TestPlain", WS_POPUP | WS_CAPTION | WS_VISIBLE);
    ASSERT_TRUE(shown && hidden && unmapped && minimised);
    ShowWindow(unmapped, SW_HIDE);
    ShowWindow(minimised, SW_MINIMIZE);
    // The window manager's unmapping, as the program hears of it.
    SDL_Event unmap{};
    // An SDL HIDDEN event for the minimised window mimics the window manager's unmap, and drain()
    // then clears the messages it gave.
    unmap.type = SDL_WINDOWEVENT;
    unmap.window.windowID = SDL_GetWindowID(platform::sdl_window_of(minimised));
    unmap.window.event = SDL_WINDOWEVENT_HIDDEN;
    push(unmap);
    drain();

    const struct {
        const char* name;
        std::vector<int> signals;  // none: SDL's quit event
        const char* reason;
    } requests[] = {
        {"the system's quit event", {}, "the system asked the program to quit"},
        {"a hang-up", {SIGHUP}, "SIGHUP"},
        {"an interrupt", {SIGINT}, "SIGINT"},
        {"a log-out", {SIGTERM, SIGHUP}, "SIGTERM"},
    };
    // Each request is either an SDL_QUIT push or one or more raised signals. A log-out raises
    // SIGTERM, then SIGHUP, yet each window must still get exactly one WM_CLOSE.
    for (const auto& request : requests) {
        SCOPED_TRACE(request.name);
        if (request.signals.empty()) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            push(quit);
        }
        for (const int signal : request.signals)
            std::raise(signal);
        // Draining window by window checks that each one receives a single WM_CLOSE, so the second
        // signal of a log-out adds nothing.
        for (const HWND window : {hwnd, shown, hidden, unmapped, minimised}) {
            const std::vector<MSG> got = drain(window);
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].message, static_cast<UINT>(WM_CLOSE));
        }
        // The reasons must contain this request's text; for the log-out that is SIGTERM, the first
        // signal raised.
        EXPECT_NE(platform::take_termination_reasons().find(request.reason), std::string::npos);
    }
}

// A request that comes before the program has made any window closes the first one it makes.
TEST_F(SdlEventTest, ATerminationRequestWithNoWindowClosesTheFirstOneMade)
{
    // Destroying the fixture's windows and clearing windows_ leaves this test with no window, and
    // TearDown does not destroy them a second time.
    for (const HWND window : windows_)
        DestroyWindow(window);
    windows_.clear();
    drain();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    // With no window, the quit gives no message at all; the request waits for a window.
    EXPECT_TRUE(drain().empty());

    const HWND first = make();
    ASSERT_NE(first, nullptr);
    const std::vector<MSG> got = drain(first);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, static_cast<UINT>(WM_CLOSE));
    // A window made after the first gets nothing, since the waiting request was spent on the
    // first.
    EXPECT_TRUE(drain(make()).empty()) << "one request closes one run's windows once";
}

// virtual_key_of maps a keysym to a virtual key. Letters go by the keycode, not the scancode, so
// SDLK_a with Q's scancode gives 'A'. Keypad Enter shares VK_RETURN, the right-side modifiers give
// VK_SHIFT, VK_CONTROL and VK_MENU, and an unknown key gives 0.
TEST(VirtualKeys, SdlKeysMapToVirtualKeys)
{
    const struct {
        SDL_Keycode sym;
        SDL_Scancode sc;
        UINT vk;
    } cases[] = {
        {SDLK_a, SDL_SCANCODE_Q, 'A'},  // letters follow the layout
        {SDLK_z, SDL_SCANCODE_Z, 'Z'},
        {SDLK_0, SDL_SCANCODE_0, '0'},
        {SDLK_7, SDL_SCANCODE_7, '7'},
        {SDLK_F1, SDL_SCANCODE_F1, VK_F1},
        {SDLK_F12, SDL_SCANCODE_F12, VK_F12},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, VK_RETURN},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, VK_RETURN},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, VK_ESCAPE},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, VK_SPACE},
        {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, VK_SHIFT},
        {SDLK_RCTRL, SDL_SCANCODE_RCTRL, VK_CONTROL},
        {SDLK_RALT, SDL_SCANCODE_RALT, VK_MENU},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, VK_LEFT},
        {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, VK_NEXT},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, VK_DELETE},
        {SDLK_KP_5, SDL_SCANCODE_KP_5, VK_NUMPAD5},
        {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, VK_ADD},
        {SDLK_MINUS, SDL_SCANCODE_MINUS, VK_OEM_MINUS},
        {SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, VK_OEM_3},
        {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0},
    };
    // The scancode's name labels a failing row.
    for (const auto& c : cases) {
        SDL_Keysym k{};
        k.sym = c.sym;
        k.scancode = c.sc;
        EXPECT_EQ(platform::virtual_key_of(k), c.vk) << SDL_GetScancodeName(c.sc);
    }
}

}  // namespace
