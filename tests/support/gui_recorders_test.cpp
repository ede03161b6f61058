// The recorders: what a widget, the input hook and a button listener write for the calls the
// widget manager routes to them.
#include "support/gui_recorders.h"

#include "support/gui_driver.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using test_support::EventLog;
using test_support::GuiDriver;
using Lines = std::vector<std::string>;

TEST(GuiRecorders, AWidgetRecordsItsOwnCoordinatesAndStillActsAsAWidget)
{
    EventLog log;
    Kit::WidgetManager manager(nullptr);
    GuiDriver::set_area(manager, 100, 100);
    test_support::RecordingWidget widget(log, "w", 10, 20, 30, 30);
    manager.AddWidget(&widget);
    GuiDriver drive(manager);

    drive.press(13, 24);
    EXPECT_TRUE(widget.mIsDown);  // the recorder passes the press on to Kit::Widget
    drive.release(13, 24);
    EXPECT_FALSE(widget.mIsDown);
    // The release's move while the button is held is a drag.
    EXPECT_EQ(log.take(), (Lines{"w enter", "w move 3,4", "w down 3,4 1", "w drag 3,4", "w up 3,4 1"}));
    EXPECT_TRUE(log.empty());  // take empties the log

    widget.record_updates = true;
    drive.update();
    EXPECT_EQ(log.take(), (Lines{"w update"}));
    manager.RemoveWidget(&widget);
}

TEST(GuiRecorders, TheHookRecordsWindowCoordinates)
{
    EventLog log;
    Kit::WidgetManager manager(nullptr);
    GuiDriver::set_area(manager, 100, 100);
    manager.SetInputHook(boost::make_shared<test_support::RecordingInputHook>(log));
    GuiDriver drive(manager);
    drive.click(13, 24, -1);
    drive.key(65);
    drive.type(L"x");
    EXPECT_EQ(log.take(), (Lines{"hook move 13,24", "hook down 13,24 -1", "hook move 13,24", "hook up 13,24 -1",
                                 "hook key 65", "hook keyup 65", "hook char 120"}));
}

TEST(GuiRecorders, AListenerRecordsButtonAndDialogEvents)
{
    EventLog log;
    test_support::RecordingButtonListener listener(log, "l");
    Kit::ButtonListener& buttons = listener;
    Kit::DialogListener& dialogs = listener;
    buttons.ButtonPressed(4, 2);
    buttons.ButtonPressed(4);
    buttons.ButtonClicked(4);
    buttons.ButtonPointerMoved(4, 1, 2);
    dialogs.DialogButtonPressed(7, 1);
    EXPECT_EQ(log.take(), (Lines{"l press 4 2", "l press 4", "l click 4", "l move 4 1,2", "l dialog press 7 1"}));
}

}  // namespace
