// The widget manager's routing: pointer ownership while buttons are held, hover, modality,
// keyboard focus and Tab, the input hook, and the window-to-application mapping.
#include "kit/widgets/widget_manager.h"

#include "support/gui_driver.h"
#include "support/gui_recorders.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using test_support::EventLog;
using test_support::GuiDriver;
using test_support::KEY_CONTROL;
using test_support::KEY_SHIFT;
using test_support::KEY_TAB;
using test_support::RecordingInputHook;
using test_support::RecordingWidget;
using Lines = std::vector<std::string>;

// The manager area is 200x100, with a at (10,10) and b at (50,10), each 20x20. Log lines give
// widget-local points, so window point 15,15 is "a 5,5".
class WidgetManagerTest : public ::testing::Test {
protected:
    WidgetManagerTest()
    {
        GuiDriver::set_area(manager, 200, 100);
        manager.AddWidget(&a);
        manager.AddWidget(&b);
    }

    EventLog log;
    Kit::WidgetManager manager{nullptr};
    GuiDriver drive{manager};
    RecordingWidget a{log, "a", 10, 10, 20, 20};
    RecordingWidget b{log, "b", 50, 10, 20, 20};
};

// While a button is held, every move goes to a as a drag in a's coordinates, even far outside it.
// Leave and enter still mark crossings of a's bounds, but b is never entered.
TEST_F(WidgetManagerTest, TheWidgetPressedKeepsTheMouseUntilRelease)
{
    drive.move(15, 15);
    EXPECT_EQ(log.take(), (Lines{"a enter", "a move 5,5"}));
    drive.press(15, 15);
    EXPECT_EQ(log.take(), (Lines{"a down 5,5 1"}));
    EXPECT_TRUE(a.mIsDown);
    drive.move(40, 15);  // out of a, over nothing
    drive.move(55, 15);  // over b: b is not entered while a holds the mouse
    drive.move(20, 12);  // back in a
    EXPECT_EQ(log.take(), (Lines{"a drag 30,5", "a leave", "a drag 45,5", "a drag 10,2", "a enter"}));
    // At release, a gets a final drag and a leave, then the up at local 50,5. Only after that does
    // hover pass to b.
    drive.release(60, 15);
    EXPECT_EQ(log.take(), (Lines{"a drag 50,5", "a leave", "a up 50,5 1", "b enter", "b move 10,5"}));
    EXPECT_FALSE(a.mIsDown);
    EXPECT_EQ(manager.mLastDownWidget, nullptr);
    EXPECT_EQ(manager.mOverWidget, &b);
}

// Button -1 is the right button and 3 the middle one, as the later tests use them.
TEST_F(WidgetManagerTest, ARightPressDuringALeftDragGoesToTheHoldingWidget)
{
    drive.press(15, 15);
    drive.move(55, 15);
    log.clear();
    // The shell moves the pointer before every button call: with a button held, that is a drag.
    drive.press(55, 15, -1);
    EXPECT_EQ(log.take(), (Lines{"a drag 45,5", "a down 45,5 -1"}));
    drive.release(55, 15, 1);
    // The right button still holds a: no hover for b.
    EXPECT_EQ(log.take(), (Lines{"a drag 45,5", "a up 45,5 1"}));
    EXPECT_EQ(manager.mLastDownWidget, &a);
    // With only the right button still held, mDownButtons reads 2; it reaches 0 once both are up.
    EXPECT_EQ(manager.mDownButtons, 2);
    drive.release(56, 15, -1);
    EXPECT_EQ(log.take(), (Lines{"a drag 46,5", "a up 46,5 -1", "b enter", "b move 6,5"}));
    EXPECT_EQ(manager.mDownButtons, 0);
    EXPECT_EQ(manager.mActualDownButtons, 0);
}

// The second press of a double click carries count 2, or -2 for the right button, while both
// releases carry the plain button code.
TEST_F(WidgetManagerTest, DoubleClicksAndMiddleClicksKeepTheirCodes)
{
    drive.move(15, 15);
    log.clear();
    drive.double_click(15, 15);
    EXPECT_EQ(log.take(),
              (Lines{"a down 5,5 1", "a drag 5,5", "a up 5,5 1", "a down 5,5 2", "a drag 5,5", "a up 5,5 1"}));
    drive.double_click(15, 15, true);
    EXPECT_EQ(log.take(),
              (Lines{"a down 5,5 -1", "a drag 5,5", "a up 5,5 -1", "a down 5,5 -2", "a drag 5,5", "a up 5,5 -1"}));
    drive.click(15, 15, 3);
    EXPECT_EQ(log.take(), (Lines{"a down 5,5 3", "a drag 5,5", "a up 5,5 3"}));
    // The last down button id reads 2 after the middle click.
    EXPECT_EQ(manager.mLastDownButtonId, 2);
}

TEST_F(WidgetManagerTest, ReleasesAreRelativeToTheAbsolutePositionOfNestedWidgets)
{
    RecordingWidget parent(log, "parent", 100, 50, 80, 40);
    RecordingWidget child(log, "child", 10, 10, 20, 20);
    parent.AddWidget(&child);
    manager.AddWidget(&parent);
    // Points are relative to the child's absolute corner at (110,60), so 115,65 is 5,5 and 118,66
    // is 8,6.
    drive.press(115, 65);
    drive.release(118, 66);
    EXPECT_EQ(log.take(),
              (Lines{"child enter", "child move 5,5", "child down 5,5 1", "child drag 8,6", "child up 8,6 1"}));
    // Releases the manager sends itself, too.
    drive.press(115, 65, -1);
    log.clear();
    // With the right button held on the child, disabling it makes the manager send a leave and an
    // up at the last point, 5,5.
    child.SetDisabled(true);
    EXPECT_EQ(log.take(), (Lines{"child leave", "child up 5,5 -1"}));
}

TEST_F(WidgetManagerTest, DisablingTheHoldingWidgetReleasesEveryButton)
{
    drive.press(15, 15);
    drive.press(15, 15, 3);
    log.clear();
    // Disabling the holding widget sends a leave and then one up for each held button, in press
    // order (1, then 3).
    a.SetDisabled(true);
    EXPECT_EQ(log.take(), (Lines{"a leave", "a up 5,5 1", "a up 5,5 3"}));
    EXPECT_EQ(manager.mLastDownWidget, nullptr);
    EXPECT_EQ(manager.mDownButtons, 0);
    // Enabled again under the resting pointer: hovered again.
    a.SetDisabled(false);
    EXPECT_EQ(log.take(), (Lines{"a enter", "a move 5,5"}));
}

TEST_F(WidgetManagerTest, AModalWidgetShutsOutTheWidgetsBehindIt)
{
    RecordingWidget dialog(log, "dialog", 100, 50, 50, 40);
    a.mWantsFocus = true;
    drive.click(15, 15);
    EXPECT_EQ(manager.mFocusWidget, &a);
    manager.AddWidget(&dialog);
    log.clear();
    // Pushing the modal widget takes hover and focus from a, the widget behind it.
    manager.PushModalDefault(&dialog);
    EXPECT_EQ(log.take(), (Lines{"a leave", "a blur"}));
    EXPECT_EQ(manager.mFocusWidget, nullptr);

    // Behind the modal widget: no hover, no press; the modal widget works.
    drive.click(20, 20);
    drive.click(110, 60);
    EXPECT_EQ(log.take(), (Lines{"dialog enter", "dialog move 10,10", "dialog down 10,10 1", "dialog drag 10,10",
                                 "dialog up 10,10 1"}));
    // They still update.
    a.record_updates = true;
    manager.UpdateFrame();
    EXPECT_EQ(log.take(), Lines{"a update"});
    a.record_updates = false;

    // Popping returns focus to a, but hover changes only on the next move.
    manager.PopModal(&dialog);
    EXPECT_EQ(log.take(), Lines{"a focus"});
    EXPECT_EQ(manager.mBaseModalWidget, nullptr);
    drive.move(15, 15);
    EXPECT_EQ(log.take(), (Lines{"dialog leave", "a enter", "a move 5,5"}));
}

TEST_F(WidgetManagerTest, OnlyTheNewestModalWidgetCanBePopped)
{
    RecordingWidget first(log, "first", 0, 0, 10, 10), second(log, "second", 0, 0, 10, 10);
    manager.AddWidget(&first);
    manager.AddWidget(&second);
    manager.PushModalDefault(&first);
    manager.PushModalDefault(&second);
    // Popping a modal widget that is not the newest changes nothing, and both saved entries stay.
    manager.PopModal(&first);
    EXPECT_EQ(manager.mBaseModalWidget, &second);
    EXPECT_EQ(manager.mPreModalInfoList.size(), 2u);
    // Popping the newest restores first as the base and brings back the default below-modal flags.
    manager.PopModal(&second);
    EXPECT_EQ(manager.mBaseModalWidget, &first);
    EXPECT_EQ(manager.mBelowModalFlagsMod, manager.mDefaultBelowModalFlagsMod);
    manager.PopModal(&first);
    EXPECT_EQ(manager.mBaseModalWidget, nullptr);
    // With no modal widget left, the flags return to a default FlagsModifier.
    EXPECT_EQ(manager.mBelowModalFlagsMod, Kit::FlagsModifier());
    EXPECT_TRUE(manager.mPreModalInfoList.empty());
    manager.PopModal(&first);  // nothing left: no change
    EXPECT_EQ(manager.mBaseModalWidget, nullptr);
}

TEST_F(WidgetManagerTest, EntriesOfAModalWidgetThatLeftTheTreeUnwindTogether)
{
    RecordingWidget first(log, "first"), second(log, "second");
    manager.AddWidget(&first);
    manager.AddWidget(&second);
    manager.PushModalDefault(&first);
    manager.PushModalDefault(&second);
    // Removing first from the tree clears the saved previous base in second's entry, so popping
    // second unwinds both entries.
    manager.RemoveWidget(&first);
    EXPECT_EQ(manager.mPreModalInfoList.back().mPrevBaseModalWidget, nullptr);
    manager.PopModal(&second);
    EXPECT_TRUE(manager.mPreModalInfoList.empty());
    EXPECT_EQ(manager.mBaseModalWidget, nullptr);
}

TEST_F(WidgetManagerTest, TheInputHookHearsEveryCallAfterTheWidgets)
{
    manager.SetInputHook(boost::make_shared<RecordingInputHook>(log));
    a.mWantsFocus = true;
    drive.click(15, 15);
    drive.wheel(-2);
    drive.key(65);
    drive.type(L"x");
    drive.hover(3, 4);
    manager.SendHookSignal();
    drive.leave_window();
    // The hook hears each call after the widgets, and a single key() yields both a key and a
    // keyup. Leaving the window reaches the hook before a's leave.
    EXPECT_EQ(log.take(), (Lines{"a enter",      "a move 5,5",        "hook move 15,15", "a focus",
                                 "a down 5,5 1", "hook down 15,15 1", "a drag 5,5",      "hook move 15,15",
                                 "a up 5,5 1",   "hook up 15,15 1",   "a wheel -2",      "hook wheel -2",
                                 "a key 65",     "hook key 65",       "a keyup 65",      "hook keyup 65",
                                 "a char 120",   "hook char 120",     "hook hover 3,4",  "hook leave",
                                 "a leave"}));
    EXPECT_FALSE(manager.mMouseIn);
    // After leaving the window, the pointer is no longer inside and key 65 is not marked held.
    EXPECT_FALSE(manager.mKeyDown[65]);
}

TEST_F(WidgetManagerTest, TabAndShiftTabFollowTheTabLinks)
{
    RecordingWidget c(log, "c");
    manager.AddWidget(&c);
    a.mTabNext = &b;
    b.mTabPrev = &a;
    b.mTabNext = &c;
    manager.SetFocus(&a);
    // Tab follows mTabNext from the focus, and Shift+Tab follows mTabPrev.
    drive.key(KEY_TAB);
    EXPECT_EQ(manager.mFocusWidget, &b);
    drive.key(KEY_TAB);
    EXPECT_EQ(manager.mFocusWidget, &c);
    drive.key(KEY_TAB);  // no link: the focus stays
    EXPECT_EQ(manager.mFocusWidget, &c);
    manager.SetFocus(&b);
    drive.chord({KEY_SHIFT}, KEY_TAB);
    EXPECT_EQ(manager.mFocusWidget, &a);
}

TEST_F(WidgetManagerTest, ControlTabReachesOnlyTheDefaultTabWidget)
{
    RecordingWidget tabber(log, "tabber");
    manager.AddWidget(&tabber);
    manager.mDefaultTab = &tabber;
    manager.SetInputHook(boost::make_shared<RecordingInputHook>(log));
    manager.SetFocus(&a);
    log.clear();
    drive.chord({KEY_CONTROL}, KEY_TAB, L'\t');
    // Control and Tab reach the focus widget and the hook as keys. The Tab character goes only to
    // the default Tab widget, not to a or the hook.
    EXPECT_EQ(log.take(), (Lines{"a key 17", "hook key 17", "a key 9", "hook key 9", "tabber char 9", "a keyup 17",
                                 "hook keyup 17"}));
    // Without Control, Tab is an ordinary character.
    drive.type(L"\t");
    EXPECT_EQ(log.take(), (Lines{"a char 9", "hook char 9"}));
    // The default Tab widget leaving the tree is forgotten.
    manager.RemoveWidget(&tabber);
    // Removing the default Tab widget from the tree clears mDefaultTab.
    EXPECT_EQ(manager.mDefaultTab, nullptr);
}

TEST_F(WidgetManagerTest, LosingTheWindowFocusReleasesHeldKeys)
{
    manager.SetInputHook(boost::make_shared<RecordingInputHook>(log));
    manager.SetFocus(&a);
    drive.key_down(65);
    drive.key_down(300);  // beyond the key table: passed on, not recorded
    log.clear();
    manager.ReleaseAllKeys();
    // Losing the window focus sends a keyup for each key held in the table (65 but not 300), blurs
    // the focus widget and marks the window as unfocused.
    EXPECT_EQ(log.take(), (Lines{"a keyup 65", "hook keyup 65", "a blur"}));
    EXPECT_FALSE(manager.mKeyDown[65]);
    EXPECT_FALSE(manager.mHasFocus);
    manager.ReleaseAllKeys();  // already lost: nothing
    EXPECT_TRUE(log.empty());
    manager.GotFocus();
    // A second GotFocus finds the window already focused, so a is told only once.
    manager.GotFocus();
    EXPECT_EQ(log.take(), Lines{"a focus"});
    // While the window has no focus, a new focus widget is not told yet.
    manager.ReleaseAllKeys();
    log.clear();
    // While the window is unfocused, the old focus widget is blurred at once, but the new one
    // hears of focus only at GotFocus.
    manager.SetFocus(&b);
    EXPECT_EQ(manager.mFocusWidget, &b);
    EXPECT_EQ(log.take(), Lines{"a blur"});
    manager.GotFocus();
    EXPECT_EQ(log.take(), Lines{"b focus"});
}

TEST_F(WidgetManagerTest, ReleasingTheButtonsEndsEveryDrag)
{
    drive.press(15, 15);
    log.clear();
    // ReleaseMouseButtons ends the drag with an up to the widget holding the pointer.
    manager.ReleaseMouseButtons();
    EXPECT_EQ(log.take(), (Lines{"a up 5,5 1"}));
    // A press that landed on no widget is released too: moves hover again.
    drive.press(100, 80);
    manager.ReleaseMouseButtons();
    EXPECT_EQ(manager.mDownButtons, 0);
    // The press at 100,80 hit no widget but still counted as held; once released, the move hovers
    // again, so a leaves and b enters.
    drive.move(55, 15);
    EXPECT_EQ(log.take(), (Lines{"a leave", "b enter", "b move 5,5"}));
}

TEST_F(WidgetManagerTest, APressOutsideThePopupRemovesItFirst)
{
    RecordingWidget popup(log, "popup", 100, 50, 50, 40);
    // The popup becomes the root widget, and a click inside it leaves it in place.
    manager.SetRootWidget(&popup);
    drive.click(120, 60);
    EXPECT_TRUE(manager.HasWidget(&popup));
    log.clear();
    drive.press(15, 15);
    EXPECT_FALSE(manager.HasWidget(&popup));
    EXPECT_EQ(manager.mPopupCommandWidget, nullptr);
    // A press outside removes the popup and clears mPopupCommandWidget before the press is routed,
    // so a is hovered and then pressed.
    EXPECT_EQ(log.take(), (Lines{"popup leave", "a enter", "a move 5,5", "a down 5,5 1"}));
}

TEST_F(WidgetManagerTest, WidgetsAddedOrMovedUnderThePointerAreHovered)
{
    drive.move(100, 80);
    RecordingWidget late(log, "late", 90, 70, 20, 20);
    // A widget added under the resting pointer at 100,80 is hovered at once, at local 10,10.
    manager.AddWidget(&late);
    EXPECT_EQ(log.take(), (Lines{"late enter", "late move 10,10"}));
    late.Move(0, 0);
    late.SetVisible(false);
    // Moving late away and hiding it makes it leave; moving a under the pointer at 100,80 enters
    // it at local 5,5.
    a.Move(95, 75);
    EXPECT_EQ(log.take(), (Lines{"late leave", "a enter", "a move 5,5"}));
}

TEST(WidgetManagerMapping, WindowPointsAreMappedAndClampedToTheApplicationArea)
{
    Kit::WidgetManager manager(nullptr);
    int x = 7, y = 9;
    manager.RemapMouse(x, y);  // no presentation rectangle yet: unchanged
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 9);
    // The presentation rectangle (100,50,400,300) maps onto the 800x600 application area at twice
    // the size: 101,51 gives 2,2, and 300,200 gives 400,300.
    manager.SetScreenRects(Kit::Rect(0, 0, 800, 600), Kit::Rect(100, 50, 400, 300));
    EXPECT_EQ(manager.mWidth, 800);
    EXPECT_EQ(manager.mHeight, 600);
    struct Case {
        int x, y, mapped_x, mapped_y;
    };
    const Case cases[] = {
        {100, 50, 0, 0}, {300, 200, 400, 300}, {499, 349, 798, 598},  {500, 350, 799, 599},
        {50, 20, 0, 0},  {600, 400, 799, 599}, {-4000, 5000, 0, 599}, {101, 51, 2, 2},
    };
    for (const Case& c : cases) {
        x = c.x;
        y = c.y;
        manager.RemapMouse(x, y);
        EXPECT_EQ(x, c.mapped_x) << c.x << "," << c.y;
        EXPECT_EQ(y, c.mapped_y) << c.x << "," << c.y;
    }
    // A game area centred in a larger window makes the manager that much larger.
    manager.SetScreenRects(Kit::Rect(10, 20, 800, 600), Kit::Rect(0, 0, 820, 640));
    EXPECT_EQ(manager.mWidth, 820);
    EXPECT_EQ(manager.mHeight, 640);
}

}  // namespace
