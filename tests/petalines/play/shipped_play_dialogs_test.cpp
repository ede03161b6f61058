// The dialogs and keys of play over the real game and the shipped data: Space pauses survival
// only and a second Space goes on; Escape opens the game menu, whose buttons take clicks where
// the skin puts them: back to play, or out past the map; the developer's gold keys give and take
// the game's gold.
#include "petalines/board/board_manager.h"
#include "petalines/board/cell_selection.h"
#include "petalines/board/level_stat.h"
#include "petalines/controls/board_control.h"
#include "petalines/controls/board_control_selection.h"
#include "petalines/levels/kinds/survival_level.h"
#include "petalines/play/shipped_game.h"
#include "petalines/screens/dialogs/game_over_screen.h"
#include "petalines/screens/dialogs/message_screen.h"
#include "petalines/screens/menus/game_menu_screen.h"
#include "petalines/screens/menus/pause_screen.h"
#include "petalines/screens/shop/shop_screen.h"
#include "platform/win32/input/virtual_keys.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace shipped_game;

class ShippedPlayDialogsTest : public ShippedGameTest {
protected:
    // The first level of the mode on the game screen, over the map.
    GameScreen* play(const std::string& mode)
    {
        skip_lessons();
        if (mode == survival_mode) {
            user->unlocked.insert(survival_mode);
            session().play_survival();
        } else {
            session().play_adventure();
            game()->switch_level("grandma_home", 0);
        }
        return playing_screen();
    }
};

TEST_F(ShippedPlayDialogsTest, SpacePausesSurvivalOnlyAndASecondSpaceGoesOn)
{
    GameScreen* screen = play(adventure_mode);
    ASSERT_NE(screen, nullptr);
    driver.key(VK_SPACE);
    frames(5);
    EXPECT_EQ(top(), screen) << "no pause in the adventure";
    EXPECT_FALSE(screen->is_paused());
    app.game_screen_system()->discard_all();
    session().reset();

    screen = play(survival_mode);
    ASSERT_NE(screen, nullptr);
    driver.key(VK_SPACE);
    ASSERT_NE(run_until_top<PauseScreen>(), nullptr);
    EXPECT_TRUE(screen->is_paused());
    frames(40);
    // The band draws its text itself: it has no widgets to check, only its place on the screen.
    const Kit::WidgetContainer* band = top_as<PauseScreen>()->control()->get_widget();
    EXPECT_TRUE(band->mWidth > 0 && band->mHeight > 0 && band->mX >= 0 && band->mY >= 0 &&
                band->mX + band->mWidth <= 800 && band->mY + band->mHeight <= 600)
        << band->mX << "," << band->mY << " " << band->mWidth << "x" << band->mHeight;
    driver.key(VK_SPACE);
    EXPECT_TRUE(run_until([&] { return top() == screen; }));
    EXPECT_FALSE(screen->is_paused());
    EXPECT_EQ(first_out_of_order({"create new Survival Game", "GameScreen Constructed", "PauseScreen Constructed",
                                  "GameScreen::on_activated"}),
              "")
        << log.text();
}

TEST_F(ShippedPlayDialogsTest, TheGameMenuGoesBackToPlayOrOutPastTheMap)
{
    GameScreen* screen = play(adventure_mode);
    ASSERT_NE(screen, nullptr);
    driver.key(test_support::KEY_ESCAPE);
    auto* menu = run_until_top<GameMenuScreen>();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(screen->is_running());
    frames(40);
    check_top_dialog("game_menu");
    click(menu->return_button());
    ASSERT_TRUE(run_until([&] { return top() == screen; }));
    EXPECT_TRUE(screen->is_running());
    EXPECT_FALSE(session().exit_flag());

    driver.key(test_support::KEY_ESCAPE);
    menu = run_until_top<GameMenuScreen>();
    ASSERT_NE(menu, nullptr);
    frames(40);
    click(menu->exit_button());
    EXPECT_TRUE(run_until([&] {
        return top() && !top_as<GameMenuScreen>() && !top_as<GameScreen>() && !top_as<GlobalMapScreen>();
    })) << log.text();
    EXPECT_TRUE(session().exit_flag());
    EXPECT_EQ(first_out_of_order({"GameScreen Constructed", "GameMenuScreen Constructed", "GameScreen::on_activated",
                                  "GameMenuScreen Constructed", "GameScreen::on_activated"}),
              "")
        << log.text();
}

TEST_F(ShippedPlayDialogsTest, TheGoldKeysGiveAndTakeAHundredWithoutAFloor)
{
    GameScreen* screen = play(adventure_mode);
    ASSERT_NE(screen, nullptr);
    const std::int32_t gold = game()->stat().gold();
    driver.key('G');
    EXPECT_EQ(game()->stat().gold(), gold + 100);
    for (int i = 0; i < 3; ++i)
        driver.chord({test_support::KEY_CONTROL}, 'G');
    EXPECT_EQ(game()->stat().gold(), gold - 200);
    frames(3);
    EXPECT_EQ(top(), screen) << "no dialog, no pause";
    EXPECT_FALSE(screen->is_won() || screen->is_lost());
}

// The window losing the focus pauses survival as Space does, and nothing once the level screen
// has left the stack.
TEST_F(ShippedPlayDialogsTest, LosingTheFocusPausesSurvivalWhileItsScreenIsOnTop)
{
    GameScreen* screen = play(survival_mode);
    ASSERT_NE(screen, nullptr);
    app.LostFocusHook();
    ASSERT_NE(run_until_top<PauseScreen>(), nullptr);
    EXPECT_TRUE(screen->is_paused());
    frames(40);
    driver.key(VK_SPACE);
    ASSERT_TRUE(run_until([&] { return top() == screen; }));

    driver.chord({test_support::KEY_CONTROL}, VK_F11);
    auto* over = run_until_top<GameOverScreen>();
    ASSERT_NE(over, nullptr);
    close_result_dialog(*over);
    ASSERT_TRUE(run_until([&] { return top() && !top_as<GameOverScreen>() && !top_as<GameScreen>(); }));
    app.LostFocusHook();
    frames(3);
    EXPECT_EQ(top_as<PauseScreen>(), nullptr);
}

// A click on a triangle that holds an ill flower asks first: Escape answers no and nothing turns;
// Enter answers yes and the turn is made (the board's own chains may change the cells afterwards,
// so the turns are counted).
TEST_F(ShippedPlayDialogsTest, TurningAnIllFlowerIsAskedFirst)
{
    GameScreen* screen = play(adventure_mode);
    ASSERT_NE(screen, nullptr);
    auto* board = dynamic_cast<BoardControl*>(game()->level()->board_control());
    ASSERT_NE(board, nullptr);
    const SelectionTriangle triangle = board->selection().triangles().at(10);
    game()->level()->board_manager()->cells().at(triangle.first).set_health(cell_ill);
    const LevelStat& stat = game()->level()->level_stat();
    const std::int32_t turns = stat.turns();
    const auto ask = [&] {
        // The triangles' centres are where the board lies on the screen.
        driver.move(triangle.centre.x, triangle.centre.y);
        frames(2);
        driver.click(triangle.centre.x, triangle.centre.y);
        auto* question = run_until_top<MessageScreen>();
        EXPECT_NE(question, nullptr) << log.text();
        frames(40);
        return question;
    };

    ASSERT_NE(ask(), nullptr);
    EXPECT_FALSE(screen->is_running());
    EXPECT_EQ(stat.turns(), turns) << "asked before turning";
    driver.key(test_support::KEY_ESCAPE);
    ASSERT_TRUE(run_until([&] { return top() == screen; }));
    frames(60);
    EXPECT_EQ(stat.turns(), turns) << "no: nothing turns";
    EXPECT_TRUE(screen->is_running());

    ASSERT_NE(ask(), nullptr);
    driver.key(test_support::KEY_RETURN);
    ASSERT_TRUE(run_until([&] { return top() == screen; }));
    EXPECT_EQ(stat.turns(), turns + 1) << "yes: the turn is made";
    const std::vector<std::string> lines = log_lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.rfind("MessageScreen constructed: text - ", 0) == 0 &&
                                       line.find("root/") == std::string::npos;
                            }),
              2)
        << log.text();
}

// Survival's shop button, under the buyers' roll, opens the shop in the middle of play; a bought
// bonus is in the game when the shop closes and play goes on.
TEST_F(ShippedPlayDialogsTest, SurvivalsShopButtonOpensTheShopDuringPlay)
{
    GameScreen* screen = play(survival_mode);
    ASSERT_NE(screen, nullptr);
    auto* level = dynamic_cast<SurvivalLevel*>(game()->level());
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(run_until([&] { return level->shop_button() && level->shop_button()->is_visible(); }));
    ASSERT_TRUE(level->shop_button()->get_normal_image()) << "the button is drawn";
    click(*level->shop_button());
    auto* shop = run_until_top<ShopScreen>();
    ASSERT_NE(shop, nullptr) << log.text();
    frames(40);
    check_top_dialog("survival_shop");
    ShopScreen::BonusControl& first = shop->tile(0);
    ASSERT_TRUE(first.is_on_sale()) << "survival sells every bonus";
    const std::string id = first.bonus().id();
    const std::int32_t owned = game()->bonuses().count(id);
    game()->stat().add_gold(first.price());  // the player can pay for it
    click(shop->cancel_button());
    ASSERT_TRUE(run_until([&] { return top() == screen; }));
    click(*level->shop_button());
    shop = run_until_top<ShopScreen>();
    ASSERT_NE(shop, nullptr);
    frames(40);
    click(shop->tile(0).buy_button());
    frames(2);
    click(shop->apply_button());
    ASSERT_TRUE(run_until([&] { return top() == screen; }));
    EXPECT_EQ(game()->bonuses().count(id), owned + 1);
    EXPECT_TRUE(screen->is_running());
}

}  // namespace
