// The game menu: how each way of closing it reports the exit choice, the options dialog pushed
// over it and popped again, and its buttons centred on their skin positions.
#include "petalines/screens/menus/game_menu_screen.h"

#include "petalines/screens/game_screens_fixture.h"

namespace {

using velto::petalines::GameMenuScreen;

// Counts each request and returns the same options screen every time, so a test can see how often
// the menu asked for it.
struct FakeMenuSession : velto::petalines::GameMenuSession {
    boost::shared_ptr<velto::kit::BasicScreen> make_options_screen() override
    {
        ++made;
        return options;
    }
    boost::shared_ptr<velto::kit::BasicScreen> options;
    int made = 0;
};

class GameMenuTest : public play_test::PlayScreensTest {
protected:
    // Pushes a screen below first and keeps it in `below`, so a test can check that closing the
    // menu overlay leaves that screen on top.
    boost::shared_ptr<GameMenuScreen> open()
    {
        below = push_below();
        auto menu = boost::make_shared<GameMenuScreen>(session);
        system.push_overlay(menu);
        settle();
        return menu;
    }

    FakeMenuSession session;
    boost::shared_ptr<velto::kit::BasicScreen> below;
};

struct CloseCase {
    const char* name;
    int how;  // 0 exit button, 1 return button, 2 Escape
    bool exit_chosen;
};

// Lets gtest print the case by its name in failure output.
void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.name; }

class GameMenuCloseTest : public GameMenuTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(GameMenuCloseTest, ClosesAndReportsWhetherExitWasChosen)
{
    auto menu = open();
    ASSERT_EQ(top(), menu.get());
    switch (GetParam().how) {
    case 0:
        click(menu->exit_button());
        break;
    case 1:
        click(menu->return_button());
        break;
    default:
        driver.key(test_support::KEY_ESCAPE);
    }
    // One frame is enough for each way of closing to pop the menu.
    frame();
    EXPECT_EQ(top(), below.get());
    EXPECT_EQ(menu->is_exit_chosen(), GetParam().exit_chosen);
}

INSTANTIATE_TEST_SUITE_P(Ways, GameMenuCloseTest,
                         ::testing::Values(CloseCase{"ExitButton", 0, true}, CloseCase{"ReturnButton", 1, false},
                                           CloseCase{"Escape", 2, false}),
                         play_test::CaseName());

TEST_F(GameMenuTest, EnterDoesNothing)
{
    auto menu = open();
    driver.key(test_support::KEY_RETURN);
    frame();
    // Return is not bound to either button here, so the menu stays on top with no exit chosen.
    EXPECT_EQ(top(), menu.get());
    EXPECT_FALSE(menu->is_exit_chosen());
}

TEST_F(GameMenuTest, OptionsOpenOverTheMenuAndCloseBackToIt)
{
    DefaultLogCapture log;
    auto menu = open();
    // Built on the same system with an empty name. The same options screen is pushed in both
    // rounds, since the session returns it each time.
    session.options = boost::make_shared<velto::kit::BasicScreen>(&system, std::string());
    for (int round = 0; round < 2; ++round) {
        click(menu->options_button());
        frame();
        EXPECT_EQ(top(), session.options.get());
        // Popping the options screen makes the menu the top screen again; it is activated once
        // when opened and once after each of the two pops, 3 in all.
        system.pop();
        frame();
        EXPECT_EQ(top(), menu.get());
    }
    EXPECT_EQ(session.made, 2);
    EXPECT_FALSE(menu->is_exit_chosen());
    const auto lines = play_test::log_lines(log.text());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "GameMenuScreen::on_activated"), 3) << log.text();
}

TEST_F(GameMenuTest, ButtonsAreCentredByTheirTruncatedHalfWidth)
{
    auto menu = open();
    // "AVi": 10 + 7 (kerned) + 4 = 21 pixels; "Options" 64; "Back" 40.
    EXPECT_EQ(menu->exit_button().get_dimensions().width, 21);
    // Each offset is the width halved with truncation: 21 gives 10, 64 gives 32, and 40 gives 20,
    // each subtracted from the centre at x 200.
    EXPECT_EQ(menu->exit_button().get_position(), (velto::math::Point2<int>{200 - 10, 50}));
    EXPECT_EQ(menu->options_button().get_position(), (velto::math::Point2<int>{200 - 32, 100}));
    EXPECT_EQ(menu->return_button().get_position(), (velto::math::Point2<int>{200 - 20, 150}));
}

}  // namespace
