// The framework dialog: its buttons by mode, their layout and reports, the colour defaults,
// the preferred height, dragging within the screen and waiting for a result.
#include "kit/app/dialog.h"

#include "kit/graphics/memory_image.h"
#include "kit/widgets/dialog_button.h"
#include "kit/widgets/drawn_pixel.h"
#include "kit/widgets/widget_test_app.h"
#include "support/gui_driver.h"
#include "support/gui_recorders.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using test_support::EventLog;
using test_support::GuiDriver;
using test_support::RecordingButtonListener;
using Lines = std::vector<std::string>;

// The caller owns the returned dialog, either through a unique_ptr or by handing it to the app.
Kit::Dialog* make_dialog(int mode, const Kit::ImagePtr& buttonImage = Kit::ImagePtr())
{
    return new Kit::Dialog(Kit::ImagePtr(), buttonImage, 5, true, L"Header", L"Some lines", L"Footer", mode);
}

TEST(Dialog, TheModeChoosesTheButtonsTheirIdsAndLabels)
{
    const struct {
        int mode;
        int buttons;
        std::wstring yes, no;
    } cases[] = {
        {1, 2, L"YES", L"NO"}, {2, 2, L"OK", L"CANCEL"}, {3, 1, L"Footer", L""}, {0, 0, L"", L""}, {4, 0, L"", L""},
    };
    // Mode 1 gives yes and no, mode 2 gives OK and cancel, and mode 3 gives one button labelled
    // with the footer. Modes 0 and 4 give none. The yes button always has id 1000 and the no
    // button 1001.
    for (const auto& c : cases) {
        std::unique_ptr<Kit::Dialog> dialog(make_dialog(c.mode));
        const int count = (dialog->mYesButton ? 1 : 0) + (dialog->mNoButton ? 1 : 0);
        ASSERT_EQ(count, c.buttons) << c.mode;
        if (dialog->mYesButton) {
            EXPECT_EQ(dialog->mYesButton->mId, 1000);
            EXPECT_EQ(dialog->mYesButton->mLabel, c.yes);
        }
        if (dialog->mNoButton) {
            EXPECT_EQ(dialog->mNoButton->mId, 1001);
            EXPECT_EQ(dialog->mNoButton->mLabel, c.no);
        }
        EXPECT_EQ(dialog->mResult, Kit::Dialog::NO_RESULT);
    }
}

TEST(Dialog, EachDialogStartsFromTheUnchangedDefaultColours)
{
    // A 30 by 30 button image makes the buttons 30 high instead of the plain 24.
    auto image = boost::make_shared<Kit::MemoryImage>(nullptr);
    image->Create(30, 30);
    std::unique_ptr<Kit::Dialog> plain(make_dialog(1));
    std::unique_ptr<Kit::Dialog> skinned(make_dialog(1, image));
    // Plain buttons get black labels, the dialog's table and its buttons alike.
    EXPECT_EQ(plain->GetColor(3), Kit::Color(0, 0, 0));
    EXPECT_EQ(plain->mYesButton->GetColor(0), Kit::Color(0, 0, 0));
    EXPECT_EQ(plain->mNoButton->GetColor(1), Kit::Color(0, 0, 0));
    // A later dialog with a button image still starts from white labels.
    EXPECT_EQ(skinned->GetColor(3), Kit::Color(255, 255, 255));
    EXPECT_EQ(skinned->GetColor(4), Kit::Color(255, 255, 255));
    EXPECT_EQ(skinned->mYesButton->GetColor(0), Kit::Color(255, 255, 255));
    EXPECT_EQ(skinned->mButtonHeight, 30);
    EXPECT_EQ(plain->mButtonHeight, 24);
    EXPECT_EQ(skinned->GetColor(1), Kit::Color(255, 255, 0));
}

TEST(Dialog, ButtonsAreLaidOutAlongTheBottomOnResize)
{
    std::unique_ptr<Kit::Dialog> two(make_dialog(1));
    two->Resize(100, 50, 200, 150);
    // Background insets 24 each side, spacing 8: (200 - 48 - 8) / 2 = 72 wide.
    EXPECT_EQ(two->mYesButton->GetRect(), Kit::Rect(124, 152, 72, 24));
    EXPECT_EQ(two->mNoButton->GetRect(), Kit::Rect(204, 152, 72, 24));

    std::unique_ptr<Kit::Dialog> one(make_dialog(3));
    one->mContentInsets = Kit::Insets{2, 0, 3, 4};
    one->Resize(0, 0, 200, 100);
    // Left 2 and right 3 give 200 - 48 - 5 = 147 wide, starting at 24 + 2 = 26. Bottom 4 puts the
    // top at 100 - 24 - 4 - 24 = 48.
    EXPECT_EQ(one->mYesButton->GetRect(), Kit::Rect(26, 48, 147, 24));
}

TEST(Dialog, WithoutTextTheButtonsNeedNoSeparator)
{
    Kit::Dialog dialog(Kit::ImagePtr(), Kit::ImagePtr(), 1, false, L"", L"", L"", 1);
    EXPECT_EQ(dialog.GetPreferredHeight(300), 24 + 24 + 24 + 8);
    dialog.mContentInsets = Kit::Insets{1, 2, 3, 4};
    // Only the top and bottom insets, 2 and 4, change the height.
    EXPECT_EQ(dialog.GetPreferredHeight(300), 2 + 24 + 24 + 4 + 24 + 8);

    // Mode 3 shows the footer on its button, not as a line.
    Kit::Dialog footer(Kit::ImagePtr(), Kit::ImagePtr(), 1, false, L"", L"", L"Close", 3);
    EXPECT_EQ(footer.GetPreferredHeight(300), 24 + 24 + 24 + 8);
    Kit::Dialog noButtons(Kit::ImagePtr(), Kit::ImagePtr(), 1, false, L"", L"", L"Close", 0);
    noButtons.SetHeaderFont(widget_test::fixed_font());
    EXPECT_EQ(noButtons.GetPreferredHeight(300), 24 + 24 + 16);
}

TEST(Dialog, WithoutAnImageItDrawsABoxWithADropShadow)
{
    std::unique_ptr<Kit::Dialog> dialog(make_dialog(1));
    dialog->Resize(0, 0, 200, 150);
    EXPECT_EQ(widget_test::drawn_at(*dialog, 20, 130), 0x505050u);  // colour 5 inside
    EXPECT_EQ(widget_test::drawn_at(*dialog, 12, 70), 0xFFFFFFu);   // colour 6 outline
    EXPECT_EQ(widget_test::drawn_at(*dialog, 5, 70), 0x000000u);    // outside: untouched
    dialog->SetColor(Kit::Dialog::COLOR_BKG, Kit::Color(0, 0, 200));
    // Blue 200 is 0xC8.
    EXPECT_EQ(widget_test::drawn_at(*dialog, 20, 130), 0x0000C8u);
}

class DialogInManager : public ::testing::Test {
protected:
    // The dialog sits at (100, 50), 200 by 150, and is registered as dialog 5. Its buttons
    // therefore span y 152 to 176, the yes button at x 124 to 196 and the no button at x 204 to
    // 276.
    DialogInManager()
    {
        dialog->mDialogListener = &listener;
        dialog->Resize(100, 50, 200, 150);
        app.AddDialogWithId(5, dialog);
    }

    widget_test::WidgetTestApp app;
    Kit::WidgetManager& manager = *app.mWidgetManager;
    GuiDriver drive{manager};
    EventLog log;
    RecordingButtonListener listener{log, "l"};
    // Members initialise in declaration order, so app and listener exist before this dialog is
    // made and used in the constructor.
    Kit::Dialog* dialog = make_dialog(1);
};

TEST_F(DialogInManager, ButtonsAreTopLevelWidgetsInFrontOfTheDialogAndReportThroughIt)
{
    const std::vector<Kit::Widget*> order(manager.mWidgets.begin(), manager.mWidgets.end());
    EXPECT_EQ(order, (std::vector<Kit::Widget*>{dialog, dialog->mYesButton, dialog->mNoButton}));
    drive.click(210, 160);  // the no button
    drive.click(130, 160);  // the yes button
    // Each press and click reaches the dialog's listener with the dialog id 5 and the button id.
    // The result keeps the last clicked button.
    EXPECT_EQ(log.take(), (Lines{"l dialog press 5 1001", "l dialog click 5 1001", "l dialog press 5 1000",
                                 "l dialog click 5 1000"}));
    EXPECT_EQ(dialog->mResult, 1000);

    app.CloseDialogById(5);
    EXPECT_TRUE(manager.mWidgets.empty());
    // Closing only removes the widgets; deleting them waits for the safe-delete list.
    app.ProcessSafeDeleteList();
}

TEST_F(DialogInManager, TheButtonsStayDirectlyInFrontOfTheDialog)
{
    test_support::RecordingWidget other(log, "other", 0, 0, 10, 10);
    manager.AddWidget(&other);
    manager.BringToFront(dialog);
    std::vector<Kit::Widget*> order(manager.mWidgets.begin(), manager.mWidgets.end());
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], &other);
    EXPECT_EQ(order[1], dialog);
    // Only the buttons' place right after the dialog is checked, not their order between
    // themselves, so both sides are sorted.
    std::sort(order.begin() + 2, order.end());
    std::vector<Kit::Widget*> buttons{dialog->mYesButton, dialog->mNoButton};
    std::sort(buttons.begin(), buttons.end());
    EXPECT_EQ(std::vector<Kit::Widget*>(order.begin() + 2, order.end()), buttons);
    manager.RemoveWidget(&other);
}

TEST_F(DialogInManager, WaitForResultReturnsTheClickedButtonAndClosesTheDialog)
{
    // The yes button is clicked during step 3, so the wait ends after three steps.
    app.on_step = [this](int step) {
        if (step == 3)
            drive.click(130, 160);
    };
    EXPECT_EQ(dialog->WaitForResult(true), 1000);
    EXPECT_EQ(app.steps, 3);
    EXPECT_EQ(app.GetDialogById(5), nullptr);
    EXPECT_TRUE(manager.mWidgets.empty());
    app.ProcessSafeDeleteList();
}

TEST_F(DialogInManager, WaitForResultEndsWithTheApplication)
{
    // The application stops after 4 steps with no click, so the wait returns no result and the
    // dialog stays open.
    app.step_limit = 4;
    EXPECT_EQ(dialog->WaitForResult(false), Kit::Dialog::NO_RESULT);
    EXPECT_EQ(app.steps, 4);
    EXPECT_EQ(app.GetDialogById(5), dialog);
}

TEST_F(DialogInManager, DraggingKeepsTheDialogNearTheScreenAndTheAnchorInsideIt)
{
    // Pressing at (110, 60) on a dialog at (100, 50) anchors the drag at (10, 10).
    drive.press(110, 60);  // the anchor is (10, 10)
    EXPECT_TRUE(dialog->mDragging);
    // Kind 2 is the dragging cursor, and release puts back kind 0.
    EXPECT_EQ(app.GetCursorKind(), 2);
    drive.move(50, 70);
    EXPECT_EQ(dialog->mX, 40);
    EXPECT_EQ(dialog->mY, 60);
    // The mouse at (0, 0) would put the dialog at (-10, -10). It is held at (-8, -8), and the
    // anchor moves to (8, 8) so it stays under the mouse.
    drive.move(0, 0);  // past the top left corner
    EXPECT_EQ(dialog->mX, -8);
    EXPECT_EQ(dialog->mY, -8);
    EXPECT_EQ(dialog->mDragMouseX, 8);
    EXPECT_EQ(dialog->mDragMouseY, 8);
    // On the 400 by 300 screen the dialog stops at 400 - 200 + 8 = 208. The anchor becomes 399 -
    // 208 = 191.
    drive.move(399, 299);  // past the bottom right corner
    EXPECT_EQ(dialog->mX, 400 - 200 + 8);
    EXPECT_EQ(dialog->mY, 300 - 150 + 8);
    EXPECT_EQ(dialog->mDragMouseX, 200 - 9);
    EXPECT_EQ(dialog->mDragMouseY, 150 - 9);
    // The buttons follow the dialog.
    EXPECT_EQ(dialog->mYesButton->mX, 208 + 24);
    drive.release(399, 299);
    EXPECT_FALSE(dialog->mDragging);
    EXPECT_EQ(app.GetCursorKind(), 0);
}

}  // namespace
