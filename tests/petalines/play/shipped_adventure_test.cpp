// The game screens over the real game and the shipped data set: a new adventure goes from the map
// through a location's start dialog into its levels, each won with the developer key, through the
// result dialog back to the map, until the location is completed and saved; a level lost with the
// developer key costs a life, shows the failed dialog and can be played again from the map.
#include "petalines/game/game_slots.h"
#include "petalines/map/global_map_screen.h"
#include "petalines/map/location_control.h"
#include "petalines/play/shipped_game.h"
#include "petalines/rules/cell_generator.h"
#include "petalines/screens/dialogs/adventure_complete_screen.h"
#include "petalines/screens/dialogs/game_over_screen.h"
#include "petalines/screens/dialogs/high_score_screen.h"
#include "petalines/screens/dialogs/level_failed_screen.h"
#include "petalines/screens/dialogs/level_stat_screen.h"
#include "petalines/screens/dialogs/message_screen.h"
#include "petalines/screens/dialogs/result_dialog.h"
#include "petalines/screens/game/game_screen.h"
#include "petalines/screens/menus/game_menu_screen.h"
#include "petalines/screens/menus/main_menu_screen.h"
#include "petalines/screens/menus/new_or_continue_screen.h"
#include "petalines/screens/menus/start_location_screen.h"
#include "petalines/screens/shop/shop_screen.h"
#include "petalines/stats/lives.h"
#include "petalines/tutorial/hint_balloon.h"
#include "petalines/tutorial/tutorial_bouquets_screen.h"
#include "petalines/tutorial/tutorial_first_screen.h"
#include "petalines/tutorial/tutorial_simple_screen.h"
#include "platform/win32/input/virtual_keys.h"

#include <boost/weak_ptr.hpp>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace shipped_game;

using ShippedAdventureTest = ShippedGameTest;

// A fresh player's first two levels hold the lessons, laid over the game screen. The player goes
// through the first with its own buttons (each rotation balloon's dagger turns the taught
// triangle, a click on the other balloons goes on) and through the bouquets lesson with a click
// on its balloon once the buyers have come; after each lesson the level is won with the win key.
TEST_F(ShippedAdventureTest, AFreshPlayersFirstLevelsHoldTheLessonsThenTheyAreWon)
{
    session().play_adventure();
    close_start_dialog(true);  // "prehistory": no levels, only ok
    click_location("grandma_home");
    close_start_dialog(true);
    auto* lesson = run_until_top<TutorialFirstScreen>();
    ASSERT_NE(lesson, nullptr);
    EXPECT_NE(game()->level(), nullptr);
    EXPECT_EQ(game()->level()->location_name(), "grandma_home");
    EXPECT_EQ(game()->level()->index(), 0);
    EXPECT_TRUE(lesson->board_file_used()) << "the shipped lesson board fits the level";

    // The lesson's modes that wait for the player: the two rotations and the two explanations.
    const int first_rotation = 2, chain_balloon = 3, gather_balloon = 7, second_rotation = 8;
    for (const int mode : {first_rotation, chain_balloon, gather_balloon, second_rotation}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        ASSERT_TRUE(run_until([&] { return lesson->mode() == mode && lesson->balloon(); })) << lesson->mode();
        frames(10);
        if (mode == first_rotation || mode == second_rotation) {
            ASSERT_NE(lesson->dagger(), nullptr);
            click(*lesson->dagger());
        } else {
            const auto at = lesson->balloon()->content().get_absolute_position();
            driver.click(at.x + 2, at.y + 2);
        }
        frames();
    }
    GameScreen* screen = playing_screen();
    ASSERT_NE(screen, nullptr) << "the lesson ended: " << lesson->mode();
    EXPECT_TRUE(user->has_flag(tutorial_keys::first_screen));
    driver.key(VK_F11);
    auto* stat = run_until_top<LevelStatScreen>();
    ASSERT_NE(stat, nullptr) << log.text();
    EXPECT_EQ(game()->location_progress("grandma_home"), 1);

    close_result_dialog(*stat);
    close_start_dialog(true);
    auto* bouquets = run_until_top<TutorialBouquetsScreen>();
    ASSERT_NE(bouquets, nullptr) << log.text();
    EXPECT_EQ(game()->level()->index(), 1);
    ASSERT_TRUE(run_until([&] { return bouquets->mode() == TutorialBouquetsScreen::first_balloon; }))
        << bouquets->mode();
    frames(10);
    ASSERT_NE(bouquets->balloon(), nullptr);
    const auto at = bouquets->balloon()->content().get_absolute_position();
    driver.click(at.x + 2, at.y + 2);
    screen = playing_screen();
    ASSERT_NE(screen, nullptr) << "the lesson ended: " << bouquets->mode();
    EXPECT_TRUE(user->has_flag(tutorial_keys::bouquets_buers_order));
    driver.key(VK_F11);
    ASSERT_NE(run_until_top<LevelStatScreen>(), nullptr) << log.text();
    EXPECT_EQ(game()->location_progress("grandma_home"), 2);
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
        close_result_dialog(*dialog, "level_stat");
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
    // dialog and return; the completed location saved the game before its statistics showed. Only
    // the first level zooms in from the map: the next ones follow their start dialog at once.
    const std::vector<std::string> lines = log_lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "GameScreen Constructed"), 3);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "AdventureStartLevelPushScreenEffect started"), 1);
    const std::string saved = "The game is saved: " + session().slots()->path(adventure_mode);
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

// The save at the end of a location that something keeps from being written (a folder holding a
// file at the temporary name of the player's record) is told on the map, before the game goes on:
// the box names what to clear, and once it is closed the map is the player's again.
TEST_F(ShippedAdventureTest, ASaveThatFailsAtTheEndOfALocationIsToldOnTheMap)
{
    skip_lessons();
    session().play_adventure();
    close_start_dialog(true);
    // The location's last level: the two before it count as won.
    game()->advance_location("grandma_home");
    game()->advance_location("grandma_home");
    click_location("grandma_home");
    close_start_dialog(true);
    const std::string in_the_way = user->folder + "/user.dat.tmp";
    std::filesystem::create_directories(in_the_way + "/kept");

    GameScreen* screen = playing_screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(game()->level()->index(), 2);
    driver.key(VK_F11);
    auto* dialog = run_until_top<LevelStatScreen>();
    ASSERT_NE(dialog, nullptr);
    close_result_dialog(*dialog);
    close_start_dialog(true);  // the location's closing story
    auto* box = run_until_top<MessageScreen>();
    ASSERT_NE(box, nullptr) << log.text();
    const auto& stack = screens().screens();
    ASSERT_GE(stack.size(), 2u);
    EXPECT_EQ(stack[stack.size() - 2].get(), map()) << "the box stands over the map";
    const std::string text = log.text();
    EXPECT_NE(text.find("MessageScreen constructed: text - Your progress cannot be saved"), std::string::npos) << text;
    EXPECT_NE(text.find("\n" + std::filesystem::absolute(in_the_way).string() + "\nRemove or rename it"),
              std::string::npos)
        << text;
    frames(40);  // its fade-in
    box->on_button(MessageScreen::ButtonType::ok);
    EXPECT_TRUE(run_until([&] { return top() == map(); })) << log.text();
    EXPECT_TRUE(std::filesystem::is_directory(in_the_way + "/kept"));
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
            close_result_dialog(*dialog, "level_failed");
            ASSERT_TRUE(run_until([&] { return level_screen.expired() && top() == map(); })) << log.text();
        } else {
            ASSERT_TRUE(session().slots()->exists(adventure_mode)) << "saved when the location opened";
            auto* dialog = run_until_top<GameOverScreen>();
            ASSERT_NE(dialog, nullptr);
            close_result_dialog(*dialog, "game_over");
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

// The last level of the last location ends the adventure: after its statistics and the
// location's closing dialog the map has no open location left, shows the adventure's end and,
// once that closes, hands the result to the high scores and goes.
TEST_F(ShippedAdventureTest, TheLastLevelOfTheLastLocationEndsTheAdventure)
{
    skip_lessons();
    session().play_adventure();
    close_start_dialog(true);
    // A player at the last level of "castle" with every other location done.
    const std::string last = "castle";
    const std::int32_t levels = game()->levels_desc().level_count(last);
    ASSERT_GT(levels, 0);
    game()->close_location("all");
    game()->open_location(last);
    for (std::int32_t i = 0; i + 1 < levels; ++i)
        game()->advance_location(last);
    ASSERT_TRUE(run_until([&] { return top() == map(); }));
    click_location(last);
    close_start_dialog(true);
    GameScreen* screen = playing_screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(game()->level()->index(), levels - 1);
    driver.key(VK_F11);
    auto* stat = run_until_top<LevelStatScreen>();
    ASSERT_NE(stat, nullptr);
    close_result_dialog(*stat);
    close_start_dialog(true);  // the location's last page: only ok
    auto* end = run_until_top<AdventureCompleteScreen>();
    ASSERT_NE(end, nullptr) << log.text();
    EXPECT_EQ(end->rows().size(), 9u);
    close_result_dialog(*end, "adventure_complete_screen");
    ASSERT_TRUE(run_until([&] {
        return top() && !top_as<AdventureCompleteScreen>() && !top_as<GlobalMapScreen>() && !top_as<GameScreen>();
    })) << log.text();
    ASSERT_NE(session().pending_result(), nullptr);
    EXPECT_EQ(session().pending_result()->mode, adventure_mode);
    EXPECT_FALSE(session().slots()->exists(adventure_mode));
}

// A level left through the game menu is saved by the main menu with the game, and continuing the
// adventure from the menu's question starts that level again from the map.
class ShippedGameFromMenuTest : public ShippedGameTest {
protected:
    ShippedGameFromMenuTest() : ShippedGameTest(true) {}

    // Escape on the level screen, then the game menu's exit: back to the main menu.
    void leave_through_game_menu(velto::screens::Screen* menu_screen)
    {
        driver.key(test_support::KEY_ESCAPE);
        auto* game_menu = run_until_top<GameMenuScreen>();
        ASSERT_NE(game_menu, nullptr);
        frames(40);
        click(game_menu->exit_button());
        ASSERT_TRUE(run_until([&] { return top() == menu_screen; })) << log.text();
    }
};

TEST_F(ShippedGameFromMenuTest, ALevelLeftThroughTheGameMenuIsContinuedFromTheSavedGame)
{
    auto* menu_screen = run_until_top<MainMenuScreen>();
    ASSERT_NE(menu_screen, nullptr) << log.text();
    skip_lessons();
    session().play_adventure();
    close_start_dialog(true);
    click_location("grandma_home");
    close_start_dialog(true);
    GameScreen* screen = playing_screen();
    ASSERT_NE(screen, nullptr);
    driver.key(VK_F11);  // the won level is taken in; the next one is played and left
    auto* stat = run_until_top<LevelStatScreen>();
    ASSERT_NE(stat, nullptr);
    close_result_dialog(*stat);
    close_start_dialog(true);
    screen = playing_screen();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(game()->level()->index(), 1);
    const std::int32_t points = game()->stat().total_points();

    leave_through_game_menu(menu_screen);
    frames(5);
    EXPECT_FALSE(session().exit_flag());
    EXPECT_EQ(game(), nullptr) << "the main menu let the game go after saving it";
    ASSERT_TRUE(session().slots()->exists(adventure_mode));

    session().play_adventure();
    auto* question = run_until_top<NewOrContinueGameScreen>();
    ASSERT_NE(question, nullptr);
    frames(40);
    question->on_continue_game();
    screen = playing_screen();
    ASSERT_NE(screen, nullptr) << log.text();
    ASSERT_NE(game()->level(), nullptr);
    EXPECT_EQ(game()->level()->location_name(), "grandma_home");
    EXPECT_EQ(game()->level()->index(), 1);
    EXPECT_EQ(game()->location_progress("grandma_home"), 1);
    EXPECT_EQ(game()->stat().total_points(), points);
    driver.key(VK_F11);
    EXPECT_NE(run_until_top<LevelStatScreen>(), nullptr);
    EXPECT_EQ(first_out_of_order({"GameMenuScreen Constructed", "MainMenuScreen::on_activated",
                                  "Attempt to load adventure game", "Adventure game loaded", "GameScreen Constructed",
                                  "StatisticScreen Constructed"}),
              "")
        << log.text();
}

// The game over of survival, its only life lost, goes back to the main menu, which shows the high
// scores; a new survival game follows and is played.
TEST_F(ShippedGameFromMenuTest, AGameOverShowsTheHighScoresAndANewGameFollows)
{
    auto* menu_screen = run_until_top<MainMenuScreen>();
    ASSERT_NE(menu_screen, nullptr) << log.text();
    skip_lessons();
    user->unlocked.insert(survival_mode);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        session().play_survival();
        GameScreen* screen = playing_screen();
        ASSERT_NE(screen, nullptr) << log.text();
        driver.chord({test_support::KEY_CONTROL}, VK_F11);
        auto* over = run_until_top<GameOverScreen>();
        ASSERT_NE(over, nullptr) << log.text();
        close_result_dialog(*over);
        auto* scores = run_until_top<HighScoresScreen>();
        ASSERT_NE(scores, nullptr) << log.text();
        EXPECT_EQ(session().pending_result(), nullptr) << "handed to the screen";
        EXPECT_FALSE(session().slots()->exists(survival_mode));
        frames(40);
        driver.key(test_support::KEY_ESCAPE);
        ASSERT_TRUE(run_until([&] { return top() == menu_screen; })) << log.text();
    }
    EXPECT_EQ(
        first_out_of_order({"create new Survival Game", "GameOverScreen Constructed", "MainMenuScreen::on_activated",
                            "push highscores screen by after game", "create new Survival Game",
                            "GameOverScreen Constructed", "push highscores screen by after game"}),
        "")
        << log.text();
}

// The window closed on the map after a won level (no location completed, so nothing saved it
// yet): the program's shut-down keeps the won level in the saved game.
TEST_F(ShippedAdventureTest, ClosingTheProgramAfterAWonLevelKeepsItInTheSavedGame)
{
    skip_lessons();
    session().play_adventure();
    close_start_dialog(true);
    click_location("grandma_home");
    close_start_dialog(true);
    ASSERT_NE(playing_screen(), nullptr);
    driver.key(VK_F11);
    auto* stat = run_until_top<LevelStatScreen>();
    ASSERT_NE(stat, nullptr);
    close_result_dialog(*stat);
    close_start_dialog(false);
    ASSERT_TRUE(run_until([&] { return top() == map(); }));
    ASSERT_EQ(game()->location_progress("grandma_home"), 1);
    const std::int32_t gold = game()->stat().gold();

    start->shut_down();
    play->shut_down();
    EXPECT_EQ(game(), nullptr) << "the session let the game go";
    GameSlots reader(user->folder, nullptr, "xml/levels.xml");
    ASSERT_TRUE(reader.load(adventure_mode));
    EXPECT_EQ(reader.game()->location_progress("grandma_home"), 1);
    EXPECT_EQ(reader.game()->stat().gold(), gold);
}

// A saved survival level continued after an adventure ended in a game over: the map and level
// screen left from the ended game go as the continued game's map is made, and the continued
// level is played on its own screen.
TEST_F(ShippedGameFromMenuTest, ASavedLevelIsContinuedAfterAnotherGameEndedInAGameOver)
{
    auto* menu_screen = run_until_top<MainMenuScreen>();
    ASSERT_NE(menu_screen, nullptr) << log.text();
    skip_lessons();
    user->unlocked.insert(survival_mode);
    session().play_survival();
    ASSERT_NE(playing_screen(), nullptr);
    leave_through_game_menu(menu_screen);
    ASSERT_TRUE(session().slots()->exists(survival_mode));

    session().play_adventure();
    close_start_dialog(true);
    for (int life = 0; life < 3; ++life) {
        click_location("grandma_home");
        close_start_dialog(true);
        ASSERT_NE(playing_screen(), nullptr);
        driver.chord({test_support::KEY_CONTROL}, VK_F11);
        ASSERT_TRUE(run_until([&] { return top_as<ResultDialog>() != nullptr; }));
        close_result_dialog(*top_as<ResultDialog>());
    }
    auto* scores = run_until_top<HighScoresScreen>();
    ASSERT_NE(scores, nullptr) << log.text();
    frames(40);
    driver.key(test_support::KEY_ESCAPE);
    ASSERT_TRUE(run_until([&] { return top() == menu_screen; }));

    session().play_survival();
    auto* question = run_until_top<NewOrContinueGameScreen>();
    ASSERT_NE(question, nullptr);
    frames(40);
    question->on_continue_game();
    GameScreen* screen = playing_screen();
    ASSERT_NE(screen, nullptr) << log.text();
    ASSERT_NE(game()->level(), nullptr);
    EXPECT_EQ(game()->mode_name(), survival_mode);
    EXPECT_NE(game()->level()->board_control(), nullptr);
    EXPECT_EQ(game()->level()->board_control()->get_parent(), screen->control()) << "built on the new screen";
    driver.chord({test_support::KEY_CONTROL}, VK_F11);
    EXPECT_NE(run_until_top<GameOverScreen>(), nullptr) << log.text();
}

// The first time the map's shop opens (the first location put a bonus on sale), a player who has
// not been shown it gets the shop hint over the map; a click closes it.
TEST_F(ShippedAdventureTest, TheMapShowsTheShopHintOnceTheShopOpens)
{
    skip_lessons();
    user->flags.erase(tutorial_keys::shop_button);
    session().play_adventure();
    close_start_dialog(true);
    click_location("grandma_home");
    close_start_dialog(true);
    for (std::int32_t index = 0; index < 3; ++index) {
        ASSERT_NE(playing_screen(), nullptr);
        driver.key(VK_F11);
        auto* stat = run_until_top<LevelStatScreen>();
        ASSERT_NE(stat, nullptr) << log.text();
        close_result_dialog(*stat);
        close_start_dialog(true);
    }
    auto* hint = run_until_top<TutorialSimpleScreen>();
    ASSERT_NE(hint, nullptr) << log.text();
    ASSERT_TRUE(run_until([&] { return hint->balloon() && hint->click_handler(); }));
    frames(10);
    click(*hint->click_handler());
    ASSERT_TRUE(run_until([&] { return top() == map(); })) << log.text();
    EXPECT_TRUE(user->has_flag(tutorial_keys::shop_button));
    EXPECT_TRUE(map()->shop_button().is_visible());
}

}  // namespace
