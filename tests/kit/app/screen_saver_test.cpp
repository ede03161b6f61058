/*
 * Tests the screen-saver message filter and the screen-saver error log. The filter tests call
 * ScreenSaverFilterState::Filter directly with made-up window handles and fixed tick counts. They
 * check which messages are swallowed (the call returns true and the result is set to 0) and which
 * ones set mClosing. The monitor-power tick passed with each call lets the tests show that input
 * arriving soon after the monitor goes off does not close the saver. The log tests run in a
 * temporary folder: one plants links at the log's name, and the other goes through a test
 * application's popups.
 */
#include "kit/app/screen_saver.h"

#include "kit/app/app_test_fixture.h"
#include "platform/win32/input/virtual_keys.h"
#include "platform/win32/windows/messages.h"
#include "support/planted_links.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>

namespace {

using Kit::ScreenSaverFilterState;

// Handles are built from plain numbers and only passed to Filter; since main_window is also given
// as the owner, other_window plays a foreign window.
HWND const main_window = reinterpret_cast<HWND>(0x100);
HWND const other_window = reinterpret_cast<HWND>(0x200);

class ScreenSaver : public ::testing::Test {
protected:
    // true when the filter swallowed the message.
    bool send(UINT msg, WPARAM wparam = 0, LPARAM lparam = 0, HWND hwnd = main_window)
    {
        // Starting at 7 rather than 0 makes the check below prove that Filter itself wrote 0 when
        // it handled the message.
        LRESULT result = 7;
        // Every call names main_window as the owner and passes the fixture's now and
        // monitor_power, so tests steer timing by changing those two fields.
        const bool handled = filter.Filter(hwnd, msg, wparam, lparam, &result, main_window, now, monitor_power);
        if (handled) {
            EXPECT_EQ(result, 0);
        }
        return handled;
    }
    bool move(int x, int y) { return send(WM_MOUSEMOVE, 0, MAKELPARAM(x, y)); }

    ScreenSaverFilterState filter;
    // 50000 leaves room to set monitor_power to earlier ticks such as now - 200 without the
    // unsigned DWORD wrapping.
    DWORD now = 50000;
    // With now at 50000, a power-off at tick 0 lies far in the past and suppresses nothing.
    DWORD monitor_power = 0;
};

TEST_F(ScreenSaver, ThreeSmallMovesAreToleratedTheFourthEndsIt)
{
    // The first change of position counts as move one; repeating the same point below is not
    // counted.
    EXPECT_TRUE(move(1, 0));
    EXPECT_FALSE(move(1, 0));  // no movement: passes, not counted
    EXPECT_TRUE(move(2, 0));
    EXPECT_TRUE(move(3, 1));
    EXPECT_FALSE(filter.mClosing);
    // The fourth real change of position is let through and sets mClosing.
    EXPECT_FALSE(move(4, 1));
    EXPECT_TRUE(filter.mClosing);
    // Closing: nothing more is filtered.
    EXPECT_FALSE(send(WM_SYSCOMMAND, SC_CLOSE));
}

// Each case gets fresh filters, so an mClosing set by one case cannot leak into the next.
TEST_F(ScreenSaver, KeysClicksAndDeactivationEndIt)
{
    struct Case {
        UINT msg;
        WPARAM wparam;
        bool closes;
    };
    // A zero wparam on the activation messages means losing activation and closes; WM_ACTIVATEAPP
    // with 1 means gaining it and does not.
    const Case cases[] = {
        {WM_KEYDOWN, 'A', true},    {WM_SYSKEYDOWN, VK_MENU, true}, {WM_LBUTTONDOWN, 0, true},
        {WM_RBUTTONDOWN, 0, true},  {WM_MBUTTONDOWN, 0, true},      {WM_CLOSE, 0, true},
        {WM_ACTIVATEAPP, 0, true},  {WM_ACTIVATE, 0, true},         {WM_NCACTIVATE, 0, true},
        {WM_ACTIVATEAPP, 1, false}, {WM_KEYUP, 'A', false},         {WM_LBUTTONUP, 0, false},
        {WM_CHAR, 'a', false},      {WM_PAINT, 0, false},
    };
    for (const Case& c : cases) {
        ScreenSaverFilterState fresh;
        LRESULT result = 0;
        // None of these is swallowed: even the closing ones pass on so the window can still act on
        // them.
        EXPECT_FALSE(fresh.Filter(main_window, c.msg, c.wparam, 0, &result, main_window, now, monitor_power));
        EXPECT_EQ(fresh.mClosing, c.closes) << std::hex << c.msg;
        // Messages of another window never end it.
        ScreenSaverFilterState other;
        other.Filter(other_window, c.msg, c.wparam, 0, &result, main_window, now, monitor_power);
        EXPECT_FALSE(other.mClosing);
    }
}

TEST_F(ScreenSaver, SystemCommandsThatWouldLeaveAreSwallowed)
{
    // Commands that would switch windows, close or start another saver are swallowed without
    // closing; monitor power and minimise pass through.
    for (WPARAM command : {SC_CLOSE, SC_NEXTWINDOW, SC_PREVWINDOW, SC_SCREENSAVE})
        EXPECT_TRUE(send(WM_SYSCOMMAND, command));
    EXPECT_FALSE(send(WM_SYSCOMMAND, SC_MONITORPOWER));
    EXPECT_FALSE(send(WM_SYSCOMMAND, SC_MINIMIZE));
    EXPECT_FALSE(filter.mClosing);
}

TEST_F(ScreenSaver, MonitorPowerDownIsNotTheUser)
{
    // A power-off 200 ticks ago (49800) is recent, so the moves, the deactivation and the close
    // below are put down to the monitor rather than the user.
    monitor_power = now - 200;
    move(1, 1);
    move(2, 2);
    move(3, 3);
    EXPECT_FALSE(move(4, 4));  // the fourth move, right after the monitor went off
    EXPECT_FALSE(send(WM_ACTIVATEAPP, 0));
    EXPECT_FALSE(send(WM_CLOSE));
    EXPECT_FALSE(filter.mClosing);
    // A key still ends it.
    EXPECT_FALSE(send(WM_KEYDOWN, 'A'));
    EXPECT_TRUE(filter.mClosing);

    // A second after the monitor went off, movement ends it again.
    ScreenSaverFilterState later;
    // Presetting three moves makes the next one the fourth; at tick 50800 the power-off is 1000
    // ticks old, so that move closes.
    later.mMouseMoves = 3;
    LRESULT result = 0;
    later.Filter(main_window, WM_MOUSEMOVE, 0, MAKELPARAM(9, 9), &result, main_window, monitor_power + 1000,
                 monitor_power);
    EXPECT_TRUE(later.mClosing);
}

// The log is written in the current folder: a link at its name is replaced, never written through.
TEST(ScreenSaverLog, ALinkAtTheLogsNameIsNeverWrittenThrough)
{
    // Each kind of link gets its own temporary folder and planted target.
    for (const test_support::LinkKind kind : test_support::PlantedLinks::kinds()) {
        SCOPED_TRACE(test_support::link_kind_name(kind));
        test_support::TempDir dir;
        test_support::PlantedLinks links(dir.file("victims"));
        // The log's file name is taken in advance by a link of this kind pointing into the victims
        // area.
        links.plant(dir.file("ScrError.txt"), kind);
        {
            // The inner scope ends the log and the folder switch before the checks read the file.
            test_support::CurrentFolder current(dir.path());
            // A log of its own: the application's is the process's, started afresh once.
            Kit::ScreenSaverLog log;
            log.Write("No sound", 1);
            log.Write("No music", 2);
        }
        EXPECT_TRUE(links.untouched());
        EXPECT_FALSE(std::filesystem::is_symlink(dir.file("ScrError.txt")));
        const std::string text = test_support::read_file(dir.file("ScrError.txt"));
        // One line per Write call.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
    }
}

TEST(ScreenSaverLog, TwoPopupsGiveTwoLinesAndARunStartsTheFileAfresh)
{
    app_test::use_temporary_user_data();
    test_support::TempDir dir;
    // getcwd with a null buffer allocates the path, which is released with free after changing
    // back.
    char* previous = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    // A leftover line from an earlier run must be gone afterwards, since a run starts the file
    // afresh.
    test_support::write_file("ScrError.txt", "from the run before\n");

    app_test::TestApp app;
    app.mIsScreenSaver = true;
    // The clock value 4242 ends each log line, after a time of day that the regex matches as
    // digits.
    app.clock->now = 4242;
    EXPECT_EQ(app.ShowMessageBox("Disk full", "Error", 0), 1);
    app.ShowErrorPopup("No sound");
    const std::string text = test_support::read_file("ScrError.txt");
    // The working directory is restored before the checks, so a failing expectation does not leave
    // later tests in the temporary folder.
    ASSERT_EQ(chdir(previous), 0);
    free(previous);
    EXPECT_TRUE(
        std::regex_match(text, std::regex("Disk full \\d\\d:\\d\\d:\\d\\d 4242\nNo sound \\d\\d:\\d\\d:\\d\\d 4242\n")))
        << text;
}

}  // namespace
