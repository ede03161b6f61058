// The session's application over the shipped data: the menus share the application's one menu
// view, and the new-or-continue question is the dialog on the application's screens, each answer
// reaching the session as its number after the dialog has gone.
#include "petalines/play/session_application.h"

#include "petalines/app/menu_app.h"
#include "petalines/play/shipped_game.h"
#include "petalines/screens/dialogs/message_screen.h"
#include "petalines/screens/menus/new_or_continue_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using velto::petalines::NewOrContinueGameScreen;
using velto::petalines::SessionApplication;

// Fixture that builds the session's application over the shipped app, so both tests reach the real
// screens and menu view.
class SessionApplicationTest : public shipped_game::ShippedAppTest {
protected:
    // Each call runs one update of the app before reading the screen stack, so calling it also
    // advances the app by a frame.
    velto::screens::ScreenSystem::ScreenPtr top()
    {
        app.UpdateApp();
        return app.game_screen_system()->top();
    }

    SessionApplication application{app, {}};
};

TEST_F(SessionApplicationTest, TheMenusAreTheApplicationsMenuView)
{
    EXPECT_EQ(&application.menus(), &app.menu_app());
    EXPECT_EQ(&application.high_scores("adventure"), &app.menu_app().high_scores("adventure"));
}

TEST_F(SessionApplicationTest, EachAnswerOfTheQuestionReachesTheSessionAsItsNumberAfterTheDialogWent)
{
    // Each way of answering the question, paired with the number the session expects: continue
    // gives 1, back and escape both give 2, and a confirmed new game gives 0.
    const struct {
        const char* name;
        std::function<void(NewOrContinueGameScreen&)> answer;
        int code;
    } cases[] = {
        {"continue", [](NewOrContinueGameScreen& d) { d.on_continue_game(); }, 1},
        {"back", [](NewOrContinueGameScreen& d) { d.on_return(); }, 2},
        {"escape", [](NewOrContinueGameScreen& d) { d.on_escape(); }, 2},
        {"new game after a yes",
         [this](NewOrContinueGameScreen& d) {
             d.on_new_game();
             // One update lets the confirmation come up over the question before it is answered
             // yes.
             top();
             d.on_confirmation(velto::petalines::MessageScreen::ButtonType::yes);
             app.game_screen_system()->pop();  // as the confirmation's button does
         },
         0},
    };
    for (const auto& c : cases) {
        const velto::screens::ScreenSystem::ScreenPtr below = top();
        std::vector<int> answers;
        // The dialog comes back untyped and is cast to the question screen so the test can answer
        // it.
        const boost::shared_ptr<void> held = application.push_new_or_continue(
            [&](int code) { answers.push_back(code); });
        auto dialog = boost::static_pointer_cast<NewOrContinueGameScreen>(held);
        ASSERT_TRUE(dialog) << c.name;
        EXPECT_EQ(top(), boost::static_pointer_cast<velto::screens::Screen>(dialog)) << c.name;
        EXPECT_TRUE(answers.empty()) << c.name;
        c.answer(*dialog);
        // Each top() call in the condition runs a frame, so this waits at most ten frames for the
        // dialog to leave.
        for (int i = 0; i < 10 && top() != below; ++i)
            ;
        EXPECT_EQ(top(), below) << c.name;
        // Exactly one answer must arrive, and it comes only after the dialog has gone.
        EXPECT_EQ(answers, std::vector<int>{c.code}) << c.name;
    }
}

}  // namespace
