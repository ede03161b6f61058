// The new-or-continue question: each answer queues the dialog's pop before the call-back runs, so
// what the call-back pushes lands on the menu; a new game needs a yes, and is reported once, from
// the activation after the confirmation has gone.
#include "petalines/screens/menus/new_or_continue_screen.h"

#include "petalines/screens/menu_fixture.h"
#include "velto/kit/gui/buttons/string_push_button.h"
#include "velto/kit/gui/spots/static_text.h"
#include "velto/log_capture.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using velto::petalines::MessageScreen;
using velto::petalines::NewOrContinueGameScreen;
using Result = NewOrContinueGameScreen::Result;
using Screens = velto::screens::ScreenSystem::Screens;

class NewOrContinueTest : public menu_test::MenuTest {
protected:
    // The menu, the dialog over it as the session pushes it, and a call-back that records each
    // result with the stack as it will be, then pushes the next screen as the session pushes the
    // map or the game.
    boost::shared_ptr<NewOrContinueGameScreen> open(bool with_callback = true)
    {
        menu = boost::make_shared<velto::kit::BasicScreen>(&system, std::string());
        next = boost::make_shared<velto::kit::BasicScreen>(&system, std::string());
        system.push(menu);
        // Left empty when with_callback is false, so the dialog holds an empty function; the last
        // test relies on this to make the call throw.
        NewOrContinueGameScreen::ResultCallback callback;
        if (with_callback)
            callback = [this](Result result) {
                results.push_back(result);
                // Copies the whole pending stack. The tests expect just {menu}, which shows the
                // dialog's pop is already queued, so next is pushed onto the menu rather than onto
                // the dialog.
                pending_when_called.push_back(system.pending_stack());
                system.push(next);
            };
        auto dialog = boost::make_shared<NewOrContinueGameScreen>(app, callback);
        system.push_overlay(dialog);
        frame();
        return dialog;
    }

    // Presses the new game button and returns the confirmation it put up.
    boost::shared_ptr<MessageScreen> ask_new_game(NewOrContinueGameScreen& dialog)
    {
        // The control at x 100 is the new game button. One frame lets the confirmation reach the
        // top before it is read.
        click(menu_test::control_centred_at(dialog, 100));
        frame();
        // The cast yields null when the top is not a MessageScreen. EXPECT_NE then reports it, and
        // the caller asserts before using the result.
        auto confirmation = boost::dynamic_pointer_cast<MessageScreen>(system.top());
        EXPECT_NE(confirmation, nullptr) << "no confirmation on top";
        return confirmation;
    }

    // The confirmation's button whose skin places its left edge at x.
    velto::kit::Control& message_button(MessageScreen& message, int x)
    {
        // Only visible controls count, so a hidden one sharing that x is skipped. Finding none
        // throws, which fails the test and names the x.
        for (velto::kit::Control* control : menu_test::child_controls(message))
            if (control->get_position().x == x && control->is_visible())
                return *control;
        throw std::runtime_error("no button at " + std::to_string(x));
    }

    // The applied stack, unlike pending_stack(), which still includes queued pushes and pops.
    Screens stack() const { return system.screens(); }

    boost::shared_ptr<velto::kit::BasicScreen> menu, next;
    std::vector<Result> results;
    std::vector<Screens> pending_when_called;
};

// One way of answering the dialog, the Result it must report, and a handler name that must appear
// in the log.
struct AnswerCase {
    const char* name;
    std::function<void(NewOrContinueGameScreen&)> act;
    Result result;
    const char* log;
};

TEST_F(NewOrContinueTest, ContinueReturnAndEscapeCloseTheDialogBeforeTheCallBackRuns)
{
    const AnswerCase cases[] = {
        {"continue button", [this](NewOrContinueGameScreen& d) { click(menu_test::control_centred_at(d, 200)); },
         Result::continue_game, "NewOrContinueGameScreen::on_continue_game"},
        {"return button", [this](NewOrContinueGameScreen& d) { click(menu_test::control_centred_at(d, 300)); },
         Result::back, "NewOrContinueGameScreen::on_return"},
        {"Escape", [this](NewOrContinueGameScreen&) { driver.key(test_support::KEY_ESCAPE); }, Result::back,
         "NewOrContinueGameScreen::on_return"},
    };
    // Each case clears the recordings and opens a fresh menu and dialog. discard_all at the end
    // empties the system so the next open starts from nothing.
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        results.clear();
        pending_when_called.clear();
        auto dialog = open();
        const DefaultLogCapture log;
        c.act(*dialog);
        EXPECT_EQ(results, std::vector<Result>{c.result});
        EXPECT_EQ(pending_when_called, std::vector<Screens>{{menu}}) << "the pop is queued before the call-back";
        // Three frames let the queued pop and push settle. The stack is then menu, next, and the
        // result count is still one, so nothing reported twice.
        frame(3);
        EXPECT_EQ(stack(), (Screens{menu, next}));
        EXPECT_EQ(results.size(), 1u);
        EXPECT_NE(log.text().find(c.log), std::string::npos) << log.text();
        system.discard_all();
    }
}

TEST_F(NewOrContinueTest, EnterDoesNothing)
{
    auto dialog = open();
    driver.key(test_support::KEY_RETURN);
    // Two frames after Enter, the dialog is still on top and nothing has been reported.
    frame(2);
    EXPECT_EQ(top(), dialog.get());
    EXPECT_TRUE(results.empty());
}

struct ConfirmCase {
    const char* name;
    std::function<void(MessageScreen&)> answer;
    // Whether this answer accepts the confirmation, which decides which branch of checks runs.
    bool yes;
};

TEST_F(NewOrContinueTest, ANewGameNeedsAYesAndIsReportedOnceAfterTheConfirmationHasGone)
{
    const ConfirmCase cases[] = {
        {"no button", [this](MessageScreen& m) { click(message_button(m, 300)); }, false},
        {"Escape on the confirmation", [this](MessageScreen&) { driver.key(test_support::KEY_ESCAPE); }, false},
        {"yes button", [this](MessageScreen& m) { click(message_button(m, 100)); }, true},
        {"Enter on the confirmation", [this](MessageScreen&) { driver.key(test_support::KEY_RETURN); }, true},
    };
    for (const ConfirmCase& c : cases) {
        SCOPED_TRACE(c.name);
        results.clear();
        pending_when_called.clear();
        auto dialog = open();
        const DefaultLogCapture log;
        // Only the weak pointer outlives the inner block, so expired() later shows that nothing
        // but the screen system had kept the confirmation alive.
        boost::weak_ptr<MessageScreen> held;
        {
            auto confirmation = ask_new_game(*dialog);
            ASSERT_NE(confirmation, nullptr);
            held = confirmation;
            c.answer(*confirmation);
        }
        // Checked straight after the answer, before any frame runs. The report only comes once the
        // dialog is activated again.
        EXPECT_TRUE(results.empty()) << "nothing is reported from inside the confirmation's call-back";
        frame(3);
        EXPECT_TRUE(held.expired()) << "the confirmation is released once it has gone";
        // A yes reports new_game once, with only the menu pending at that moment, and leaves next
        // above the menu.
        if (c.yes) {
            EXPECT_EQ(results, std::vector<Result>{Result::new_game});
            EXPECT_EQ(pending_when_called, std::vector<Screens>{{menu}});
            EXPECT_EQ(stack(), (Screens{menu, next}));
        } else {
            // A no puts the dialog back on top, activated, with all three buttons visible. Asking
            // again and pressing Enter then reports new_game exactly once.
            EXPECT_TRUE(results.empty());
            EXPECT_EQ(stack(), (Screens{menu, dialog}));
            EXPECT_TRUE(dialog->is_activated());
            for (int x : {100, 200, 300})
                EXPECT_TRUE(menu_test::control_centred_at(*dialog, x).is_visible()) << x;
            // Asked again, the dialog asks again.
            auto again = ask_new_game(*dialog);
            ASSERT_NE(again, nullptr);
            driver.key(test_support::KEY_RETURN);
            frame(3);
            EXPECT_EQ(results, std::vector<Result>{Result::new_game});
        }
        const std::string text = log.text();
        const std::size_t asked = text.find("NewOrContinueGameScreen::on_new_game");
        EXPECT_NE(asked, std::string::npos) << text;
        // The search starts at the on_new_game position, so on_activated must be logged after the
        // question was asked.
        EXPECT_NE(text.find("NewOrContinueGameScreen::on_activated", asked), std::string::npos)
            << "activated again when the confirmation went\n"
            << text;
        system.discard_all();
    }
}

TEST_F(NewOrContinueTest, TheConfirmationAsksTheLanguagesQuestion)
{
    auto dialog = open();
    // The confirmation draws with the message screen's own font, so its last call carries the
    // question text.
    auto& calls = fonts["root/message_screen/font"]->calls;
    calls.clear();
    auto confirmation = ask_new_game(*dialog);
    ASSERT_NE(confirmation, nullptr);
    driver.draw();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().text, L"Start over?");
    EXPECT_TRUE(confirmation->is_activated());
    EXPECT_TRUE(dialog->is_enabled()) << "the confirmation is an overlay";
}

TEST_F(NewOrContinueTest, ButtonsAreCentredOnTheirSkinXAndTheExplanationIsWhiteAndCentred)
{
    auto dialog = open();
    auto& texts = fonts["root/new_or_continue_game/text/font"]->calls;
    texts.clear();
    driver.draw();
    // The three buttons are found by the x their skin centres them on. Each has its label and sits
    // at y 150.
    const std::pair<int, const wchar_t*> buttons[] = {{100, L"New game"}, {200, L"Go on"}, {300, L"Back"}};
    for (const auto& [x, label] : buttons) {
        auto* button = dynamic_cast<velto::kit::StringPushButton*>(&menu_test::control_centred_at(*dialog, x));
        ASSERT_NE(button, nullptr) << x;
        EXPECT_EQ(button->get_label(), label);
        EXPECT_EQ(button->get_position().y, 150);
    }

    // "Saved game found" is 160 pixels wide in an explanation 360 wide at x 20.
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().text, L"Saved game found");
    EXPECT_EQ(texts.back().color, Kit::Color(255, 255, 255));
    auto* explanation = menu_test::find_child<velto::kit::StaticText>(*dialog);
    ASSERT_NE(explanation, nullptr);
    // Worked: 20 + (360 - 160) / 2 = 120, so the explanation sits at (120, 20) with width 160.
    EXPECT_EQ(explanation->get_position(), velto::math::Point2<int>(20 + (360 - 160) / 2, 20));
    EXPECT_EQ(explanation->get_dimensions().width, 160);
    EXPECT_EQ(app.fader_seconds, std::vector<float>{0.25f});
}

TEST_F(NewOrContinueTest, AnEmptyCallBackFailsAfterThePopIsQueued)
{
    auto dialog = open(false);
    // Calls the handler directly. It throws from the empty callback, yet the pending stack already
    // holds only the menu.
    EXPECT_THROW(dialog->on_continue_game(), boost::bad_function_call);
    EXPECT_EQ(system.pending_stack(), Screens{menu});
}

}  // namespace
