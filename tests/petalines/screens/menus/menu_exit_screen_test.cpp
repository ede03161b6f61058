// The exit dialog: exit empties the whole stack, log off closes the dialog before the call-back
// runs, Escape cancels and Enter does nothing.
#include "petalines/screens/menus/menu_exit_screen.h"

#include "petalines/screens/menu_fixture.h"
#include "velto/kit/gui/spots/static_text.h"

namespace {

using velto::petalines::MenuExitScreen;

class MenuExitTest : public menu_test::MenuTest {
protected:
    // Builds a fresh empty menu screen, pushes it, then pushes the exit dialog as an overlay above
    // it, and runs one frame before handing the dialog back.
    boost::shared_ptr<MenuExitScreen> open(boost::function<void()> on_log_off)
    {
        menu = boost::make_shared<velto::kit::BasicScreen>(&system, std::string());
        system.push(menu);
        auto dialog = boost::make_shared<MenuExitScreen>(app, on_log_off);
        system.push_overlay(dialog);
        frame();
        return dialog;
    }
    // The recorder counts each log-off call and snapshots the size of the pending stack at that
    // moment. The tests expect 1, the menu alone.
    boost::function<void()> recording_log_off()
    {
        return [this] {
            ++log_offs;
            // The dialog's pop is already queued when the call-back runs.
            pending_when_called = system.pending_stack().size();
        };
    }
    boost::shared_ptr<velto::kit::BasicScreen> menu;
    int log_offs = 0;
    std::size_t pending_when_called = 0;
};

// The control centred at x 100 is exit. After one frame the stack is empty, menu included, and
// log-off never ran.
TEST_F(MenuExitTest, ExitRemovesEveryScreenTheMenuIncluded)
{
    auto dialog = open(recording_log_off());
    click(menu_test::control_centred_at(*dialog, 100));
    frame();
    EXPECT_TRUE(system.is_empty());
    EXPECT_EQ(log_offs, 0);
}

// The control at x 200 runs log-off during the click itself, before any frame. The next frame
// applies the queued pop, which leaves the menu on top and activated again.
TEST_F(MenuExitTest, LogOffQueuesThePopBeforeTheCallBackRuns)
{
    auto dialog = open(recording_log_off());
    click(menu_test::control_centred_at(*dialog, 200));
    EXPECT_EQ(log_offs, 1);
    EXPECT_EQ(pending_when_called, 1u);
    frame();
    EXPECT_EQ(top(), menu.get());
    EXPECT_TRUE(menu->is_activated());
}

// Enter leaves the dialog on top and Escape removes it. The stack is then cleared and a new dialog
// opened, so the control at x 300 starts from the same state. No path here reaches log-off.
TEST_F(MenuExitTest, CancelAndEscapeCloseTheDialogOnlyAndEnterDoesNothing)
{
    auto dialog = open(recording_log_off());
    driver.key(test_support::KEY_RETURN);
    frame();
    EXPECT_EQ(top(), dialog.get());
    driver.key(test_support::KEY_ESCAPE);
    frame();
    EXPECT_EQ(top(), menu.get());

    system.clear();
    frame();
    dialog = open(recording_log_off());
    click(menu_test::control_centred_at(*dialog, 300));
    frame();
    EXPECT_EQ(top(), menu.get());
    EXPECT_EQ(log_offs, 0);
}

// Calls the handler directly with an empty function. The call throws, yet the pending stack
// already holds only the menu, so the pop was queued before the call.
TEST_F(MenuExitTest, AnEmptyLogOffCallBackFailsAfterThePopIsQueued)
{
    auto dialog = open({});
    EXPECT_THROW(dialog->on_logoff(), boost::bad_function_call);
    EXPECT_EQ(system.pending_stack().size(), 1u);
}

TEST_F(MenuExitTest, TheQuestionIsWhiteAndCentredOnItsSkinWidth)
{
    auto dialog = open(recording_log_off());
    auto& calls = fonts["root/menu_exit/text/font"]->calls;
    calls.clear();
    driver.draw();
    ASSERT_FALSE(calls.empty());
    // "Leave?" is 60 pixels wide in a question 360 wide at x 20.
    EXPECT_EQ(calls.back().text, L"Leave?");
    auto* question = menu_test::find_child<velto::kit::StaticText>(*dialog);
    ASSERT_NE(question, nullptr);
    // Worked: 20 + (360 - 60) / 2 = 170, so the question sits at (170, 20). The last font call and
    // the single 0.25 s fade recorded by the app are checked too.
    EXPECT_EQ(question->get_position(), velto::math::Point2<int>(20 + (360 - 60) / 2, 20));
    EXPECT_EQ(question->get_dimensions().width, 60);
    EXPECT_EQ(calls.back().color, Kit::Color(255, 255, 255));
    EXPECT_EQ(app.fader_seconds, std::vector<float>{0.25f});
}

}  // namespace
