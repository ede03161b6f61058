/*
 * Exercises the application's dialog registry and message boxes through test doubles. DialogApp
 * overrides the dialog factory, so every dialog ShowDialog makes is a ProbeDialog with a fixed
 * preferred height, and it records the modal hooks and the button ids the app forwards.
 * ProbeDialog bumps a shared counter when destroyed, which lets tests tell closing apart from
 * deleting; deleting waits for ProcessSafeDeleteList or the app's destructor. The MessageBoxes
 * fixture swaps the platform box for a handler that logs each box and returns a chosen answer.
 * That lets the tests check captions, types, and the input and timing state around a box.
 */
#include "kit/app/app_test_fixture.h"
#include "kit/app/dialog.h"
#include "platform/message_box.h"
#include "platform/win32/input/cursors.h"
#include "velto/log/log.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A dialog whose preferred height is fixed, that tells when it is deleted.
class ProbeDialog : public Kit::Dialog {
public:
    // deleted must outlive the dialog, since the destructor increments through it.
    ProbeDialog(int id, bool modal, int* deleted)
        : Dialog(nullptr, nullptr, id, modal, L"Header", L"Lines", L"", 1), deleted_(deleted)
    {}
    ~ProbeDialog() override { ++*deleted_; }
    // Records the width it was asked about, so a test can check that placement picks the width
    // first and then asks for the height; 77 is the height every placed dialog should end up with.
    int GetPreferredHeight(int width) override
    {
        asked_width = width;
        return 77;
    }
    int asked_width = 0;

private:
    int* deleted_;
};

class DialogApp : public app_test::TestApp {
public:
    Kit::Dialog* CreateDialogWidget(int id, bool modal, const std::wstring&, const std::wstring&, const std::wstring&,
                                    int) override
    {
        // Ignores the texts and the last argument. counter is read when the dialog is made, so
        // pointing counter elsewhere affects only dialogs made afterwards.
        return new ProbeDialog(id, modal, counter);
    }
    void ModalOpened() override { hooks.push_back("opened"); }
    void ModalClosed() override { hooks.push_back("closed"); }
    void ButtonPressed(int id) override { buttons.push_back("press " + std::to_string(id)); }
    void ButtonClicked(int id) override { buttons.push_back("depress " + std::to_string(id)); }

    int deleted = 0;
    int* counter = &deleted;  // where deleted dialogs are counted
    std::vector<std::string> hooks, buttons;
};

class Dialogs : public ::testing::Test {
protected:
    Dialogs() { app_test::use_temporary_user_data(); }
    DialogApp app;
};

TEST_F(Dialogs, ADialogWithoutWidthIsPlacedFromTheWindowSize)
{
    // Width is half the window, x centres it as (window width - width) / 2, and y is a fifth of
    // the height. For 803 x 604 that gives w 401, x (803 - 401) / 2 = 201 and y 120.
    const struct {
        int width, height, x, y, w;
    } cases[] = {
        {800, 600, 200, 120, 400},
        {801, 599, 200, 119, 400},  // integer divisions, truncated
        {803, 604, 201, 120, 401},
        {640, 480, 160, 96, 320},
    };
    for (const auto& c : cases) {
        app.mWidth = c.width;
        app.mHeight = c.height;
        // The cast holds because DialogApp's factory makes only ProbeDialogs.
        auto* dialog = static_cast<ProbeDialog*>(app.ShowDialog(4, false, L"h", L"l", L"f", 1));
        EXPECT_EQ(dialog->asked_width, c.w);
        EXPECT_EQ(dialog->mX, c.x);
        EXPECT_EQ(dialog->mY, c.y);
        EXPECT_EQ(dialog->mWidth, c.w);
        EXPECT_EQ(dialog->mHeight, 77);
    }
    EXPECT_EQ(app.GetDialogCount(), 1);  // each new dialog with id 4 closed the one before

    // A dialog that already has a width keeps its place.
    auto* placed = new ProbeDialog(9, false, &app.deleted);
    // Sizing it first gives it a width, so AddDialogObject leaves its x and height as they were
    // instead of placing it from the window.
    placed->Resize(5, 6, 70, 80);
    app.AddDialogObject(placed);
    EXPECT_EQ(placed->mX, 5);
    EXPECT_EQ(placed->mHeight, 80);
    EXPECT_EQ(app.GetDialogById(9), placed);
    EXPECT_EQ(app.GetDialogCount(), 2);
}

TEST_F(Dialogs, ClosingAnUnknownIdChangesNothing)
{
    // Neither CloseDialog nor CloseDialogById finds ids 2 or 3, so both report false and leave
    // dialog 1 registered with its result unset.
    Kit::Dialog* dialog = app.ShowDialog(1, false, L"", L"", L"", 0);
    EXPECT_FALSE(app.CloseDialog(2, true, true));
    EXPECT_FALSE(app.CloseDialogById(3));
    EXPECT_EQ(app.GetDialogCount(), 1);
    EXPECT_EQ(app.GetDialogById(1), dialog);
    EXPECT_EQ(app.GetDialogById(2), nullptr);
    EXPECT_EQ(dialog->mResult, Kit::Dialog::NO_RESULT);
}

TEST_F(Dialogs, ClosingSetsAnUnsetResultAndDeletesOnlyAtTheSafePoint)
{
    // Only the modal dialog fires ModalOpened; the non-modal one adds no hook.
    Kit::Dialog* dialog = app.ShowDialog(1, true, L"", L"", L"", 0);
    Kit::Dialog* answered = app.ShowDialog(2, false, L"", L"", L"", 0);
    answered->mResult = 1000;
    EXPECT_EQ(app.hooks, (std::vector<std::string>{"opened"}));

    // Only the modal close fires ModalClosed. Closing gives dialog 1, whose result was NO_RESULT,
    // a result of 0, while answered keeps the 1000 set beforehand.
    ASSERT_TRUE(app.CloseDialogObject(dialog));
    ASSERT_TRUE(app.CloseDialogById(2));
    EXPECT_EQ(app.hooks, (std::vector<std::string>{"opened", "closed"}));
    EXPECT_EQ(app.GetDialogCount(), 0);
    // Still alive: a dialog may be closed from inside its own button handler.
    EXPECT_EQ(app.deleted, 0);
    EXPECT_EQ(dialog->mResult, 0);
    EXPECT_EQ(answered->mResult, 1000);

    // Deletes both dialogs that the two closes above queued.
    app.ProcessSafeDeleteList();
    EXPECT_EQ(app.deleted, 2);
}

TEST_F(Dialogs, ClosingWithoutDeleteKeepsTheDialog)
{
    Kit::Dialog* dialog = app.ShowDialog(6, false, L"", L"", L"", 0);
    // With these arguments the dialog leaves the registry but is not queued for deletion, so the
    // test owns it and must delete it itself.
    ASSERT_TRUE(app.CloseDialog(6, false, false));
    app.ProcessSafeDeleteList();
    EXPECT_EQ(app.deleted, 0);
    EXPECT_EQ(app.GetDialogCount(), 0);
    delete dialog;
    EXPECT_EQ(app.deleted, 1);
}

TEST_F(Dialogs, ButtonsOfDialogsBecomeTheApplicationsButtons)
{
    // Button 1000 maps to 2000 plus the dialog id and button 1001 to 3000 plus it, so 1000 on
    // dialog 7 becomes press 2007.
    app.DialogButtonPressed(7, 1000);
    app.DialogButtonPressed(7, 1001);
    app.DialogButtonClicked(12, 1000);
    app.DialogButtonClicked(12, 1001);
    app.DialogButtonPressed(7, 1002);  // other buttons are ignored
    app.DialogButtonClicked(7, 999);
    EXPECT_EQ(app.buttons, (std::vector<std::string>{"press 2007", "press 3007", "depress 2012", "depress 3012"}));
}

TEST_F(Dialogs, TheDestructorDeletesEveryRegisteredDialog)
{
    int deleted = 0;
    {
        // A local app, so its destructor runs inside the test. counter is redirected before any
        // dialog is made, because each dialog reads it at creation.
        DialogApp local;
        local.counter = &deleted;
        local.ShowDialog(1, false, L"", L"", L"", 0);
        local.ShowDialog(2, true, L"", L"", L"", 0);
        local.AddDialogObject(new ProbeDialog(3, false, &deleted));
        EXPECT_EQ(deleted, 0);
    }
    EXPECT_EQ(deleted, 3);
}

class MessageBoxes : public ::testing::Test {
protected:
    MessageBoxes()
    {
        app_test::use_temporary_user_data();
        // Stands in for the platform box: it logs caption, text and type joined by '|' and returns
        // answer, which tests change to pick the reply.
        platform::set_message_box_handler([this](const std::string& text, const std::string& caption, unsigned type) {
            shown.push_back(caption + "|" + text + "|" + std::to_string(type));
            // While a box is up in full screen, messages are not deferred.
            popup_active_while_shown = app.mPopupActive;
            return answer;
        });
    }
    // Clears the handler, which captures this, so no later box reaches a destroyed fixture.
    ~MessageBoxes() override { platform::set_message_box_handler({}); }

    app_test::TestApp app;
    std::vector<std::string> shown;
    int answer = IDYES;
    bool popup_active_while_shown = false;
};

TEST_F(MessageBoxes, BoxesReturnTheAnswerAndErrorsUseTheFatalCaption)
{
    EXPECT_EQ(app.ShowMessageBox("Quit?", "Game", MB_YESNO), IDYES);
    answer = IDNO;
    // Wide text reaches the handler as UTF-8, so the accented letter arrives as two bytes.
    EXPECT_EQ(app.ShowMessageBoxWide(L"Wide \u00e9", L"Caption", MB_YESNO), IDNO);
    app.ShowErrorPopup("broken");
    app.ShowErrorPopupWide(L"wide broken");
    // MB_YESNO is 4; both error popups use type 16 and the caption FATAL ERROR, whether the text
    // was narrow or wide.
    EXPECT_EQ(shown, (std::vector<std::string>{"Game|Quit?|4", "Caption|Wide \xc3\xa9|4", "FATAL ERROR|broken|16",
                                               "FATAL ERROR|wide broken|16"}));
}

TEST_F(MessageBoxes, AfterShutdownAnErrorShowsNothingButKeepsTheBracket)
{
    app.mShutdown = true;
    // ShowCursor returns the display count after its change, so showing and then hiding again
    // reads the current count without changing it.
    const int cursor_count = ShowCursor(TRUE) - 1;
    ShowCursor(FALSE);
    app.clock->now = 5000;
    // The end of the bracket restarts mLastTimeCheck from the clock, so the old value of 1 must
    // become 5000 even though no box appears.
    app.mLastTimeCheck = 1;
    app.ShowErrorPopup("late");
    app.ShowErrorPopupWide(L"late");
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(app.mLastTimeCheck, 5000u);  // the end of the bracket restarted the clock
    EXPECT_EQ(ShowCursor(TRUE) - 1, cursor_count);
    ShowCursor(FALSE);
    app.mShutdown = false;  // let the destructor run its own shut-down
}

TEST_F(MessageBoxes, FullScreenBoxesTakeTheInputAndLeaveNothingHeld)
{
    // Full-screen mode is what makes a box set mPopupActive while it is up. The held keys,
    // modifiers, mouse buttons and accumulated frame time are set here so the test can see the box
    // clear them.
    app.mIsPhysWindowed = false;
    app.widgets->mKeyDown[0x41] = true;
    app.widgets->mKeyDown[0x11] = true;
    app.mCtrlDown = true;
    app.mAltDown = true;
    app.widgets->mDownButtons = 1;
    app.mUpdateFTimeAcc = 250.0;
    app.clock->now = 7000;

    app.ShowMessageBox("text", "caption", MB_OK);
    EXPECT_TRUE(popup_active_while_shown);
    EXPECT_FALSE(app.mPopupActive);
    for (int key = 0; key < 0xFF; ++key)
        EXPECT_FALSE(app.widgets->mKeyDown[key]) << key;
    EXPECT_FALSE(app.mCtrlDown);
    EXPECT_FALSE(app.mAltDown);
    EXPECT_EQ(app.widgets->mDownButtons, 0);
    EXPECT_EQ(app.mUpdateFTimeAcc, 0.0);
    // Like the accumulator, the last time check is reset, to the clock's 7000.
    EXPECT_EQ(app.mLastTimeCheck, 7000u);
}

TEST_F(MessageBoxes, WindowedBoxesLeaveThePopupFlagAlone)
{
    // mIsPhysWindowed is left unchanged here, and the box never sees mPopupActive set.
    app.ShowMessageBox("text", "caption", MB_OK);
    EXPECT_FALSE(popup_active_while_shown);
}

}  // namespace

namespace {

// Runs without the message-box handler. With no display, an error goes to the message log as FATAL
// ERROR: text, and a question logs caption: text and answers IDYES at once.
TEST(HeadlessBoxes, AnErrorPopupIsLoggedAndAnswersAtOnce)
{
    app_test::use_temporary_user_data();
    app_test::TestApp app;
    ASSERT_FALSE(platform::has_display());
    app.ShowErrorPopup("headless failure 1234");
    EXPECT_EQ(app.ShowMessageBox("Continue?", "Question", MB_YESNO), IDYES);
    const char* log = velto::message_log.file_name();
    // The log must have a file for the check to read it back.
    ASSERT_NE(log, nullptr);
    const std::string text = test_support::read_file(log);
    EXPECT_NE(text.find("FATAL ERROR: headless failure 1234"), std::string::npos);
    EXPECT_NE(text.find("Question: Continue?"), std::string::npos);
}

}  // namespace
