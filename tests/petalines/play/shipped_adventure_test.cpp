// The game screens over the real game and the shipped data set: a new adventure goes from the map
// through a location's start dialog into its levels, each won with the developer key, through the
// result dialog back to the map, until the location is completed and saved; a level lost with the
// developer key costs a life, shows the failed dialog and can be played again from the map.
#include "shipped_game.h"

#include "petalines/game/game_slots.h"
#include "petalines/game/lives.h"
#include "petalines/map/global_map_screen.h"
#include "petalines/map/location_control.h"
#include "petalines/rules/cell_generator.h"
#include "petalines/screens/game_screen.h"
#include "petalines/screens/level_result_dialogs.h"
#include "petalines/screens/shop_screen.h"
#include "petalines/screens/start_location_screen.h"
#include "petalines/tutorial/tutorial_first_screen.h"
#include "platform/win32/virtual_keys.h"

#include <gtest/gtest.h>

#include <boost/weak_ptr.hpp>

#include <algorithm>

namespace {

using namespace shipped_game;

using ShippedAdventureTest = ShippedGameTest;

// A fresh player's first level is the first lesson, laid over the game screen.
TEST_F(ShippedAdventureTest, TheFirstLevelOfAFreshPlayerOpensTheFirstLesson)
{
    session().play_adventure();
    close_start_dialog(true);  // "prehistory": no levels, only ok
    click_location("grandma_home");
    close_start_dialog(true);
    ASSERT_NE(run_until_top<TutorialFirstScreen>(), nullptr);
    EXPECT_NE(game()->level(), nullptr);
    EXPECT_EQ(game()->level()->location_name(), "grandma_home");
    EXPECT_EQ(game()->level()->index(), 0);
}

// The lesson's board holds only kinds the level drops, whichever the level drew, so the chain the
// lesson shows first fills one of the goal tubes.
TEST_F(ShippedAdventureTest, TheFirstLessonsFlowersAreOfTheKindsTheLevelGathers)
{
    session().play_adventure();
    close_start_dialog(true);
    click_location("grandma_home");
    close_start_dialog(true);
    ASSERT_NE(run_until_top<TutorialFirstScreen>(), nullptr);
    Level* level = game()->level();
    ASSERT_NE(level, nullptr);
    std::vector<CellType> kinds;
    level->generator().kinds(kinds);
    ASSERT_FALSE(kinds.empty());
    const CellGrid& board = level->board();
    for (int y = 0; y < board.height(); ++y)
        for (int x = 0; x < board.width(); ++x) {
            const CellType kind = board.at(x, y).kind();
            if (kind >= 0 && kind < flower_kind_count) {
                EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end())
                    << "kind " << kind << " at " << x << ", " << y;
            }
        }
    // The taught turn brings (5,7) down beside (3,8) and (4,8): three of the level's first kind.
    for (const CellIndex cell : {CellIndex{3, 8}, CellIndex{4, 8}, CellIndex{5, 7}})
        EXPECT_EQ(board.at(cell).kind(), kinds.front()) << cell.x << ", " << cell.y;
}

TEST_F(ShippedAdventureTest, ALocationIsWonLevelByLevelWithTheCheatKeyAndSaved)
{
    skip_lessons();
    session().play_adventure();
    close_start_dialog(true);
    ASSERT_TRUE(game()->is_location_open("grandma_home"));
    click_location("grandma_home");
    close_start_dialog(true);

    const std::int32_t levels = game()->levels_desc().level_count("grandma_home");
    ASSERT_EQ(levels, 3);
    std::int32_t gold_before = game()->stat().gold();
    for (std::int32_t index = 0; index < levels; ++index) {
        SCOPED_TRACE("level " + std::to_string(index));
        GameScreen* screen = playing_screen();
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(game()->level(), nullptr);
        EXPECT_EQ(game()->level()->index(), index);
        EXPECT_FALSE(screen->is_won());
        driver.key(VK_F11);
        frames();
        EXPECT_TRUE(screen->is_won());
        auto* dialog = run_until_top<LevelStatScreen>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(screen->is_finished());
        EXPECT_EQ(game()->level(), nullptr);
        EXPECT_EQ(game()->location_progress("grandma_home"), index + 1);
        run_until([&] { return top() == dialog; });
        frames(40);
        check_top_dialog("level_stat");
        click(dialog->ok_button());
        // The location's start dialog over the level screen: the next level, or the last one's ok.
        close_start_dialog(true);
    }
    ASSERT_TRUE(run_until([&] { return top() == map(); }));
    EXPECT_FALSE(game()->is_location_open("grandma_home"));
    EXPECT_TRUE(game()->is_location_open("garden"));
    EXPECT_EQ(game()->stat().gold(), gold_before + 100) << "the location's prize";

    // The completed location saved the game: a second reader finds it as it is now.
    GameSlots reader(user->folder, nullptr, "xml/levels.xml");
    ASSERT_TRUE(reader.exists(adventure_mode));
    ASSERT_TRUE(reader.load(adventure_mode));
    EXPECT_EQ(reader.game()->location_progress("grandma_home"), 3);
    EXPECT_TRUE(reader.game()->is_location_open("garden"));
    EXPECT_FALSE(reader.game()->is_location_open("grandma_home"));
    EXPECT_EQ(reader.game()->stat().total_points(), game()->stat().total_points());
    EXPECT_EQ(reader.game()->stat().gold(), game()->stat().gold());

    // The location put the first bonus on sale: the map's shop sells it.
    ASSERT_TRUE(map()->shop_button().is_visible());
    const std::int32_t gold = game()->stat().gold();
    click(map()->shop_button());
    auto* shop = run_until_top<ShopScreen>();
    ASSERT_NE(shop, nullptr) << log.text();
    frames(40);
    check_top_dialog("shop_screen");
    ShopScreen::BonusControl* cut = nullptr;
    for (int i = 0; i < shop->tile_count(); ++i)
        if (shop->tile(i).bonus().id() == "cut")
            cut = &shop->tile(i);
    ASSERT_NE(cut, nullptr);
    ASSERT_TRUE(cut->is_on_sale());
    const std::int32_t price = cut->price();
    EXPECT_EQ(price, 60) << "the document's price";
    click(cut->buy_button());
    EXPECT_EQ(cut->bought(), 1);
    frames(2);  // the apply button comes on with the next frame
    click(shop->apply_button());
    ASSERT_TRUE(run_until([&] { return top() == map(); }));
    EXPECT_EQ(game()->bonuses().count("cut"), 1);
    EXPECT_EQ(game()->stat().gold(), gold - price);

    // The order of the game's log: the game, the map, the dialogs and each level's screen, result
    // dialog and return; the completed location saved the game before its statistics showed.
    const std::string saved = "'" + session().slots()->path(adventure_mode) + ".tmp' file opened.";
    EXPECT_EQ(
        first_out_of_order({"create new Adventure Game", "GlobalMapScreen::on_pushed",
                            "StartLocationScreen Constructed. LocName: prehistory",
                            "StartLocationScreen Constructed. LocName: grandma_home", "GameScreen Constructed",
                            "AdventureStartLevelPushScreenEffect started", "StatisticScreen Constructed",
                            "GameScreen::on_activated", "StartLocationScreen Constructed. LocName: grandma_home",
                            "GameScreen Constructed", "StatisticScreen Constructed", "GameScreen Constructed", saved,
                            "StatisticScreen Constructed", "StartLocationScreen Constructed. LocName: grandma_home",
                            "GlobalMapScreen::on_activated"}),
        "")
        << log.text();
}

// Each level lost with the loss key costs a life: the failed dialog shows the lives left and takes
// the player back to the map, where the same level is played again; the last life lost ends the
// game with its own dialog, back past the map, the result waiting for the high scores and the
// saved game gone.
TEST_F(ShippedAdventureTest, LevelsLostWithTheLossKeyCostLivesUntilTheGameIsOver)
{
    skip_lessons();
    session().play_adventure();
    close_start_dialog(true);
    const std::int32_t lives = game()->lives().count();
    ASSERT_EQ(lives, 3);
    for (std::int32_t left = lives - 1; left >= 0; --left) {
        SCOPED_TRACE("lives left " + std::to_string(left));
        click_location("grandma_home");
        close_start_dialog(true);
        GameScreen* screen = playing_screen();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(game()->level()->index(), 0) << "the lost level is played again";
        const boost::weak_ptr<velto::screens::Screen> level_screen = screens().top();
        driver.chord({test_support::KEY_CONTROL}, VK_F11);
        frames();
        EXPECT_TRUE(screen->is_lost());
        EXPECT_FALSE(screen->is_won());
        if (left > 0) {
            auto* dialog = run_until_top<LevelFailedScreen>();
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(game()->lives().count(), left);
            EXPECT_EQ(dialog->rows().at(0).second, std::to_wstring(left));
            EXPECT_EQ(game()->level(), nullptr);
            EXPECT_EQ(game()->location_progress("grandma_home"), 0);
            run_until([&] { return top() == dialog; });
            frames(40);
            check_top_dialog("level_failed");
            click(dialog->ok_button());
            ASSERT_TRUE(run_until([&] { return level_screen.expired() && top() == map(); })) << log.text();
        } else {
            ASSERT_TRUE(session().slots()->exists(adventure_mode)) << "saved when the location opened";
            auto* dialog = run_until_top<GameOverScreen>();
            ASSERT_NE(dialog, nullptr);
            run_until([&] { return top() == dialog; });
            frames(40);
            check_top_dialog("game_over");
            click(dialog->ok_button());
            // The dialog, the game screen and the map go: the menu's screen is on top again.
            ASSERT_TRUE(run_until([&] {
                return top() && !top_as<GameOverScreen>() && !top_as<GlobalMapScreen>() && !top_as<GameScreen>();
            })) << log.text();
            EXPECT_FALSE(session().slots()->exists(adventure_mode)) << log.text();
            ASSERT_NE(session().pending_result(), nullptr);
            EXPECT_EQ(session().pending_result()->mode, adventure_mode);
        }
    }
    EXPECT_EQ(
        first_out_of_order({"GameScreen Constructed", "LevelFailedScreen Constructed", "GameScreen::on_activated",
                            "GlobalMapScreen::on_activated", "StartLocationScreen Constructed. LocName: grandma_home",
                            "GameScreen Constructed", "LevelFailedScreen Constructed", "GameScreen Constructed",
                            "GameOverScreen Constructed", "GameScreen::on_activated"}),
        "")
        << log.text();
}

}  // namespace
