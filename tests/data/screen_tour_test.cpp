// Every screen of the game over the shipped data set, in each language as "xml/language_id.xml"
// chooses it: the tour starts the game as the program does and goes through the logo, the
// loading, the main menu and its dialogs, the adventure map and the start location pages, both
// lessons, a level of every kind with its hints, pause, game menu and shop, and every result
// dialog. A step fails on a log line that reports something not found or not loaded, on a text
// the screens looked up that the language lacks (it would show its own key) and on an exception.
// Each language runs in a process of its own: the program reads its language once.
#include "data/screen_tour.h"

#include "kit/util/random.h"
#include "petalines/board/level_stat.h"
#include "petalines/controls/board_control.h"
#include "petalines/controls/board_control_selection.h"
#include "petalines/game/game.h"
#include "petalines/levels/level.h"
#include "petalines/map/global_map_screen.h"
#include "petalines/screens/dialogs/adventure_complete_screen.h"
#include "petalines/screens/dialogs/game_over_screen.h"
#include "petalines/screens/dialogs/level_failed_screen.h"
#include "petalines/screens/dialogs/level_stat_screen.h"
#include "petalines/screens/game/game_screen.h"
#include "petalines/screens/menus/game_menu_screen.h"
#include "petalines/screens/menus/main_menu_screen.h"
#include "petalines/screens/menus/new_or_continue_screen.h"
#include "petalines/screens/menus/pause_screen.h"
#include "petalines/screens/menus/start_location_screen.h"
#include "petalines/screens/players/new_user_screen.h"
#include "petalines/screens/players/user_selection_screen.h"
#include "petalines/screens/shop/shop_screen.h"
#include "petalines/screens/start/game_loading_screen.h"
#include "petalines/stats/game_stat.h"
#include "petalines/stats/lives.h"
#include "petalines/tutorial/hint_balloon.h"
#include "petalines/tutorial/tutorial_bouquets_screen.h"
#include "petalines/tutorial/tutorial_first_screen.h"
#include "petalines/tutorial/tutorial_simple_screen.h"
#include "platform/win32/input/virtual_keys.h"
#include "velto/kit/gui/basic_screen.h"
#include "velto/kit/gui/input/cursor_events.h"
#include "velto/kit/gui/input/keyboard_events.h"
#include "velto/kit/gui/widgets/edit_box.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <exception>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

using data_test::ScreenTour;

class ScreenTourTest : public app_fixture::AppTest, public ::testing::WithParamInterface<const char*> {};

// The checks of what the last step left behind.
void check_step(ScreenTour& tour, const std::string& step)
{
    SCOPED_TRACE(tour.lang() + " " + step);
    std::string problems;
    for (const std::string& line : data_test::load_problems(tour.take_log()))
        problems += "\n  log: " + line;
    for (const std::string& path : tour.take_missing_texts())
        problems += "\n  text shown as its key: " + path;
    EXPECT_EQ(problems, "");
}

// Lets the top screen settle, draws it and checks the step; the screen's name goes into the shot.
void visit(ScreenTour& tour, const std::string& step, int passes = 40)
{
    tour.run(passes);
    tour.shoot(step);
    check_step(tour, step);
}

velto::kit::BasicScreen* top_dialog(ScreenTour& tour) { return dynamic_cast<velto::kit::BasicScreen*>(tour.top()); }

// Opens a screen over the current one with `open`, visits it and closes it again with its escape.
void visit_over(ScreenTour& tour, const std::string& step, const std::string& screen, const std::function<void()>& open,
                std::function<void()> close = {})
{
    velto::screens::Screen* below = tour.top();
    open();
    ASSERT_TRUE(tour.run_until_top(screen, 200)) << step << ": " << tour.seen_text();
    visit(tour, step);
    if (close)
        close();
    else
        top_dialog(tour)->on_escape();
    EXPECT_TRUE(tour.run_until([&] { return tour.top() == below; }, 200)) << step << ": " << tour.seen_text();
    check_step(tour, step + " closed");
}

// Turns the pages of the start location dialog on top, visiting each, and accepts the last.
void read_start_location(ScreenTour& tour, const std::string& step)
{
    auto* dialog = dynamic_cast<velto::petalines::StartLocationScreen*>(tour.top());
    ASSERT_NE(dialog, nullptr) << step << ": " << tour.top_name();
    tour.run(40);
    for (int page = 0; page < 10 && dialog->next_button().is_visible(); ++page) {
        visit(tour, step + "_page" + std::to_string(page), 10);
        dialog->next_button().on_click();
    }
    visit(tour, step + "_last_page", 10);
    dialog->on_enter();
    tour.run(2);
}

template <class Event>
void press(ScreenTour& tour, velto::math::Point2<int> at)
{
    velto::kit::Input input;
    input.set_position(at);
    tour.screens().dispatch(velto::kit::PositionEvent(input, velto::math::Point2<int>{1, 0}));
    tour.screens().dispatch(Event(input));
}

// Where the pointer picks the triangle of the three cells on the current level's board.
velto::math::Point2<int> triangle_at(ScreenTour& tour, const velto::petalines::CellSet& cells)
{
    auto* board = dynamic_cast<velto::petalines::BoardControl*>(tour.play().session().game()->level()->board_control());
    for (const velto::petalines::SelectionTriangle& t : board->selection().triangles())
        if (velto::petalines::CellSet{t.first, t.second, t.third} == cells)
            return t.centre;
    ADD_FAILURE() << "no such triangle";
    return {};
}

// The first lesson as a player takes it: the taught turn with the left button, the chain's
// balloon, the gather gauge's balloon, the second turn with the right button.
void take_first_lesson(ScreenTour& tour)
{
    using velto::petalines::TutorialFirstScreen;
    auto* lesson = dynamic_cast<TutorialFirstScreen*>(tour.top());
    auto until_mode = [&](int mode) {
        EXPECT_TRUE(tour.run_until([&] { return lesson->mode() == mode; }, 600)) << mode << ": " << lesson->mode();
    };
    auto click_balloon = [&] {
        ASSERT_NE(lesson->balloon(), nullptr);
        press<velto::kit::SelectPressEvent>(tour, lesson->balloon()->content().get_absolute_position() +
                                                      velto::math::Point2<int>{3, 3});
    };
    until_mode(2);
    visit(tour, "lesson_first_turn", 5);
    press<velto::kit::SelectPressEvent>(tour, triangle_at(tour, {{4, 7}, {5, 7}, {5, 8}}));
    until_mode(3);
    visit(tour, "lesson_first_chain", 5);
    click_balloon();
    until_mode(7);
    visit(tour, "lesson_first_gather", 5);
    click_balloon();
    until_mode(8);
    visit(tour, "lesson_first_second_turn", 5);
    press<velto::kit::ContextPressEvent>(tour, triangle_at(tour, {{0, 6}, {1, 6}, {0, 7}}));
    EXPECT_TRUE(tour.run_until([&] { return tour.top_name() != "TutorialFirstScreen"; }, 600)) << lesson->mode();
    check_step(tour, "lesson_first_end");
}

// The bouquets lesson: its first balloon over the buyers, closed with a click on it.
void take_bouquets_lesson(ScreenTour& tour, velto::petalines::TutorialBouquetsScreen& lesson)
{
    using velto::petalines::TutorialBouquetsScreen;
    ASSERT_TRUE(tour.run_until([&] { return lesson.mode() == TutorialBouquetsScreen::first_balloon; }, 3000))
        << lesson.mode();
    visit(tour, "lesson_bouquets", 5);
    // A click on the first buyer opens the veil over the order it places, with the second balloon.
    velto::kit::Skin& skin = *velto::kit::skin();
    const velto::math::Dimensions2<int> buyer = skin.dimensions("root/bouquets/buyer_1");
    press<velto::kit::SelectPressEvent>(tour, skin.position("root/bouquets") + skin.position("root/bouquets/buyer_1") +
                                                  velto::math::Point2<int>{buyer.width / 2, buyer.height / 2});
    ASSERT_TRUE(tour.run_until([&] { return lesson.mode() == TutorialBouquetsScreen::order_balloon; }, 300))
        << lesson.mode();
    visit(tour, "lesson_bouquets_order", 5);
    press<velto::kit::SelectPressEvent>(tour, lesson.balloon()->content().get_absolute_position() +
                                                  velto::math::Point2<int>{3, 3});
    ASSERT_TRUE(tour.run_until([&] { return tour.top() != &lesson; }, 600)) << lesson.mode();
    check_step(tour, "lesson_bouquets_end");
}

// Runs the level on the screen a while, visiting every hint that comes up and closing it with a
// click on its balloon, as a player reads them.
void settle_level(ScreenTour& tour, const std::string& kind, int passes = 400)
{
    int hints = 0;
    for (int pass = 0; pass < passes; ++pass) {
        tour.run(1);
        if (auto* lesson = dynamic_cast<velto::petalines::TutorialBouquetsScreen*>(tour.top())) {
            take_bouquets_lesson(tour, *lesson);
            continue;
        }
        auto* hint = dynamic_cast<velto::petalines::TutorialSimpleScreen*>(tour.top());
        if (!hint)
            continue;
        ASSERT_TRUE(tour.run_until([&] { return hint->balloon() != nullptr; }, 300)) << kind;
        visit(tour, "hint_" + kind + "_" + std::to_string(hints++), 5);
        press<velto::kit::SelectPressEvent>(tour, hint->balloon()->content().get_absolute_position() +
                                                      velto::math::Point2<int>{3, 3});
        ASSERT_TRUE(tour.run_until([&] { return tour.top() != hint; }, 300)) << kind << " hint " << hints;
    }
}

// Plays turns as a player clicking triangles at random would, visiting every hint the turns bring
// (ill and dead flowers, butterflies, bouquets) and the question before turning ill flowers, which
// is declined; stops when the level leaves the screen.
void play_turns(ScreenTour& tour, const std::string& kind, int turns)
{
    Kit::MersenneTwister random;
    random.Seed(2026);
    int hints = 0, questions = 0;
    for (int turn = 0; turn < turns; ++turn) {
        if (auto* hint = dynamic_cast<velto::petalines::TutorialSimpleScreen*>(tour.top())) {
            ASSERT_TRUE(tour.run_until([&] { return hint->balloon() != nullptr; }, 300)) << kind;
            visit(tour, "hint_" + kind + "_play_" + std::to_string(hints++), 5);
            press<velto::kit::SelectPressEvent>(tour, hint->balloon()->content().get_absolute_position() +
                                                          velto::math::Point2<int>{3, 3});
            ASSERT_TRUE(tour.run_until([&] { return tour.top() != hint; }, 300)) << kind;
            continue;
        }
        if (tour.top_name() == "MessageScreen") {
            visit(tour, kind + "_question_" + std::to_string(questions++), 10);
            top_dialog(tour)->on_escape();
            tour.run(5);
            continue;
        }
        velto::petalines::Level* level = tour.play().session().game()->level();
        if (tour.top_name() != "GameScreen" || !level)
            return;
        auto* board = dynamic_cast<velto::petalines::BoardControl*>(level->board_control());
        ASSERT_NE(board, nullptr);
        const auto& triangles = board->selection().triangles();
        ASSERT_FALSE(triangles.empty());
        press<velto::kit::SelectPressEvent>(
            tour, triangles[static_cast<std::size_t>(random.Next()) % triangles.size()].centre);
        tour.run(40);
    }
}

// Drops the level on the screen and goes back to the map.
void leave_level(ScreenTour& tour)
{
    tour.play().session().game()->drop_level();
    if (tour.top_name() == "GameScreen")
        tour.screens().pop();
    ASSERT_TRUE(tour.run_until_top("SessionMapScreen", 600)) << tour.seen_text();
}

// The game menu over the running level, and the pause where the level has one (survival's clock).
void in_level_dialogs(ScreenTour& tour, const std::string& kind)
{
    using namespace velto::petalines;
    auto* screen = dynamic_cast<GameScreen*>(tour.top());
    ASSERT_NE(screen, nullptr) << tour.top_name();
    if (tour.play().session().game()->level()->can_pause())
        visit_over(
            tour, "pause_" + kind, "PauseScreen", [&] { screen->push_pause(); },
            [&] { tour.screens().dispatch(velto::kit::KeyPressEvent(velto::kit::Input(), VK_SPACE)); });
    visit_over(tour, "game_menu_" + kind, "GameMenuScreen", [&] { screen->open_game_menu(); });
}

void play_level(ScreenTour& tour, const std::string& location, int index, const std::string& kind);

// Every result dialog as play brings it: a won level's statistics, a lost level, the game over
// with the high scores after it, and the finished adventure; the tour ends at the main menu.
void result_dialogs(ScreenTour& tour)
{
    using namespace velto::petalines;
    Game& game = *tour.play().session().game();
    play_level(tour, "garden", 1, "won");
    dynamic_cast<GameScreen*>(tour.top())->force_win();
    ASSERT_TRUE(tour.run_until_top("LevelStatScreen", 3000)) << tour.seen_text();
    visit(tour, "level_stat", 60);
    top_dialog(tour)->on_enter();
    ASSERT_TRUE(tour.run_until_top("StartLocationScreen", 600)) << tour.seen_text();
    visit(tour, "start_location_after_win", 20);
    top_dialog(tour)->on_escape();
    ASSERT_TRUE(tour.run_until_top("SessionMapScreen", 600)) << tour.seen_text();

    play_level(tour, "garden", 2, "lost");
    dynamic_cast<GameScreen*>(tour.top())->force_fail();
    ASSERT_TRUE(tour.run_until_top("LevelFailedScreen", 3000)) << tour.seen_text();
    visit(tour, "level_failed", 60);
    top_dialog(tour)->on_enter();
    ASSERT_TRUE(tour.run_until_top("SessionMapScreen", 600)) << tour.seen_text();

    tour.screens().push_overlay(boost::make_shared<AdventureCompleteScreen>(game.stat()));
    ASSERT_TRUE(tour.run_until_top("AdventureCompleteScreen", 600)) << tour.seen_text();
    visit(tour, "adventure_complete", 60);
    top_dialog(tour)->on_enter();
    ASSERT_TRUE(tour.run_until_top("SessionMapScreen", 600)) << tour.seen_text();

    while (game.lives().count() > 1)
        game.lives().lose_life();
    play_level(tour, "garden", 2, "last_life");
    dynamic_cast<GameScreen*>(tour.top())->force_fail();
    ASSERT_TRUE(tour.run_until_top("GameOverScreen", 3000)) << tour.seen_text();
    visit(tour, "game_over", 60);
    top_dialog(tour)->on_enter();
    ASSERT_TRUE(tour.run_until_top("HighScoresScreen", 600)) << tour.seen_text();
    visit(tour, "highscores_after_game", 60);
    top_dialog(tour)->on_escape();
}

// Leaves the level on the screen for the map, opens the location there and, over its start page,
// makes the level current: closing the page has the map start it. The game screen comes in with
// the hints of what is new, each visited and closed with a click on its balloon, then the level is
// visited.
void play_level(ScreenTour& tour, const std::string& location, int index, const std::string& kind)
{
    SCOPED_TRACE(kind);
    velto::petalines::Game& game = *tour.play().session().game();
    leave_level(tour);
    auto* map = dynamic_cast<velto::petalines::GlobalMapScreen*>(tour.top());
    game.open_location(location);
    map->open_location(location, true);
    ASSERT_TRUE(tour.run_until_top("StartLocationScreen", 600)) << tour.seen_text();
    tour.run(20);
    tour.shoot("start_location_" + location);
    check_step(tour, "start_location_" + location);
    ASSERT_TRUE(game.switch_level(location, index));
    top_dialog(tour)->on_escape();
    ASSERT_TRUE(tour.run_until_top("GameScreen", 600)) << tour.seen_text();
    settle_level(tour, kind);
    visit(tour, "level_" + kind, 60);
}

void tour_the_game(const std::filesystem::path& program, const std::string& lang)
{
    using namespace velto::petalines;
    ScreenTour tour(program, lang);
    // The start-up took the language the document names, and its log reaches the checks.
    const std::string start_log = tour.take_log();
    EXPECT_NE(start_log.find("Language " + lang + ": xml/" + lang + "/skin_" + lang + ".xml"), std::string::npos)
        << start_log;
    for (const std::string& line : data_test::load_problems(start_log))
        ADD_FAILURE() << "start: " << line;
    check_step(tour, "start");
    // The way in: the logo, the loading, the main menu asking the first player's name.
    ASSERT_TRUE(tour.run_until_top("DefaultLogoScreen", 50)) << tour.seen_text();
    visit(tour, "logo", 3);
    ASSERT_TRUE(tour.run_until_top("LS", 3000)) << tour.seen_text();
    // It fades in as it is drawn, while the shared resources load.
    for (int pass = 0; pass < 20; ++pass) {
        auto* loading = dynamic_cast<velto::petalines::LS*>(tour.top());
        if (!loading || loading->alpha() >= 1.0f)
            break;
        tour.shoot("loading");
        tour.run(1);
    }
    visit(tour, "loading", 0);
    ASSERT_TRUE(tour.run_until_top("NewUserScreen", 20000)) << tour.seen_text();
    visit(tour, "new_user");
    auto* new_user = dynamic_cast<NewUserScreen*>(tour.top());
    new_user->name_box().set_text(L"Ann");
    new_user->update_ok_button();
    new_user->on_ok();
    ASSERT_TRUE(tour.run_until_top("MainMenuScreen", 300)) << tour.seen_text();
    visit(tour, "main_menu", 60);

    // The main menu's dialogs.
    auto* menu = dynamic_cast<MainMenuScreen*>(tour.top());
    ASSERT_NE(menu, nullptr);
    visit_over(tour, "options", "OptionsScreen", [&] { menu->on_options(); });
    visit_over(tour, "highscores", "HighScoresScreen", [&] { menu->on_highscores(); });
    visit_over(tour, "menu_exit", "MenuExitScreen", [&] { menu->on_exit(); });
    visit_over(tour, "survival_locked", "MessageScreen", [&] { menu->on_survival(); });
    visit_over(
        tour, "select_user", "SelectUserScreen", [&] { menu->on_logoff(); },
        [&] { dynamic_cast<SelectUserScreen*>(tour.top())->on_ok(); });
    ASSERT_NE(tour.play().session().current_user(), nullptr);

    // A new adventure: the map and the first location's pages.
    menu->on_play();
    ASSERT_TRUE(tour.run_until_top("StartLocationScreen", 400)) << tour.seen_text();
    read_start_location(tour, "start_location");
    ASSERT_TRUE(tour.run_until_top("SessionMapScreen", 400)) << tour.seen_text();
    auto* map = dynamic_cast<GlobalMapScreen*>(tour.top());
    visit(tour, "map", 100);
    // Left alone, the map points the player at its places.
    ASSERT_TRUE(tour.run_until([&] { return map->locations_hint().fader() != nullptr; }, 20000));
    visit(tour, "map_locations_hint", 60);

    // The first location's pages, then its first level with the first lesson.
    map->open_location("grandma_home", true);
    ASSERT_TRUE(tour.run_until_top("StartLocationScreen", 400)) << tour.seen_text();
    read_start_location(tour, "start_location_grandma_home");
    ASSERT_TRUE(tour.run_until_top("TutorialFirstScreen", 600)) << tour.seen_text();
    take_first_lesson(tour);
    ASSERT_TRUE(tour.run_until_top("GameScreen", 600)) << tour.seen_text();
    settle_level(tour, "gather");
    visit(tour, "level_gather", 10);
    play_level(tour, "grandma_home", 1, "bouquets");
    play_level(tour, "garden", 0, "clear_weed");
    play_turns(tour, "clear_weed", 150);
    play_level(tour, "meadow", 0, "clear_web");
    play_level(tour, "forest", 0, "fairy");
    play_level(tour, "lake", 0, "puzzle");
    in_level_dialogs(tour, "puzzle");

    // The shop, from the map's button.
    leave_level(tour);
    auto* map_again = dynamic_cast<GlobalMapScreen*>(tour.top());
    ASSERT_NE(map_again, nullptr);
    visit_over(tour, "shop", "ShopScreen", [&] { map_again->open_shop(); });

    // Back at the main menu, the saved adventure makes it ask whether to go on with it.
    tour.play().session().set_exit_flag(true);
    tour.screens().pop();
    ASSERT_TRUE(tour.run_until_top("MainMenuScreen", 600)) << tour.seen_text();
    auto* menu_again = dynamic_cast<MainMenuScreen*>(tour.top());
    menu_again->on_play();
    ASSERT_TRUE(tour.run_until_top("NewOrContinueGameScreen", 200)) << tour.seen_text();
    visit(tour, "new_or_continue");
    dynamic_cast<NewOrContinueGameScreen*>(tour.top())->on_continue_game();
    ASSERT_TRUE(tour.run_until_top("SessionMapScreen", 600)) << tour.seen_text();

    result_dialogs(tour);
    ASSERT_TRUE(tour.run_until_top("MainMenuScreen", 600)) << tour.seen_text();

    // Survival, once the adventure has opened it.
    tour.play().session().unlock_mode("survival");
    menu_again->on_survival();
    ASSERT_TRUE(
        tour.run_until([&] { return tour.top_name() == "GameScreen" || tour.top_name() == "SessionMapScreen"; }, 600))
        << tour.seen_text();
    settle_level(tour, "survival");
    visit(tour, "level_survival", 60);
    in_level_dialogs(tour, "survival");
    // Once the clock has run out, the hint on coins paying for time (with coins to pay).
    tour.play().session().game()->stat().set_gold(1000);
    ASSERT_TRUE(tour.run_until([&] { return tour.top_name() == "TutorialSimpleScreen"; }, 60000)) << tour.seen_text();
    settle_level(tour, "survival_time", 100);
    visit(tour, "level_survival_time", 20);
}

// Runs the statement in a child process of its own (the program reads its language once per run),
// which writes its failures to its error output, shown by the parent when the child fails.
#define EXPECT_PASSES_IN_CHILD(statement)                                                                              \
    do {                                                                                                               \
        GTEST_FLAG_SET(death_test_style, "threadsafe");                                                                \
        EXPECT_EXIT(                                                                                                   \
            {                                                                                                          \
                ::testing::TestPartResultArray failures;                                                               \
                {                                                                                                      \
                    ::testing::ScopedFakeTestPartResultReporter reporter(                                              \
                        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &failures);                \
                    try {                                                                                              \
                        statement;                                                                                     \
                    } catch (const std::exception& error) {                                                            \
                        ADD_FAILURE() << "exception: " << error.what();                                                \
                    }                                                                                                  \
                }                                                                                                      \
                for (int i = 0; i < failures.size(); ++i) {                                                            \
                    const ::testing::TestPartResult& failure = failures.GetTestPartResult(i);                          \
                    std::cerr << (failure.file_name() ? failure.file_name() : "") << ":" << failure.line_number()      \
                              << ": " << failure.message() << std::endl;                                               \
                }                                                                                                      \
                std::exit(failures.size() == 0 ? 0 : 1);                                                               \
            },                                                                                                         \
            ::testing::ExitedWithCode(0), "");                                                                         \
    } while (false)

TEST_P(ScreenTourTest, EveryScreenShowsItsArtAndTexts) { EXPECT_PASSES_IN_CHILD(tour_the_game(bin(), GetParam())); }

// The checks see a text the language lacks: without the main menu's publisher line in the
// document, the main menu (under the first player's name question) shows its key, and the tour
// reports that path and no other.
void tour_without_a_text(const std::filesystem::path& program, const std::string& lang)
{
    ScreenTour tour(program, lang, [](pugi::xml_document& texts) {
        ASSERT_TRUE(texts.child("root").child("main_menu").remove_attribute("publisher_text"));
    });
    ASSERT_TRUE(tour.run_until_top("NewUserScreen", 20000)) << tour.seen_text();
    EXPECT_EQ(tour.take_missing_texts(), std::vector<std::string>{"root/main_menu/@publisher_text"});
    EXPECT_TRUE(tour.take_missing_texts().empty()) << "reported once";
}

TEST_P(ScreenTourTest, ATextTheLanguageLacksIsReported)
{
    EXPECT_PASSES_IN_CHILD(tour_without_a_text(bin(), GetParam()));
}

// The log lines the tour fails on, and the game's ordinary lines that merely name a failure.
TEST(ScreenTourLog, TheLinesOfLoadErrorsAreTheProblems)
{
    const std::string log = "start_logo_screen\n"
                            "Image resource not found: root/shop_screen/gold\n"
                            "LevelFailedScreen Constructed\n"
                            "Cannot load the properties xml/properties_ru.xml: bad\n"
                            "Loading group Common failed to open data/x.png\n"
                            "Language ru: xml/ru/skin_ru.xml\n"
                            "[velto.io] error: stream ended\n";
    EXPECT_EQ(
        data_test::load_problems(log),
        (std::vector<std::string>{"Image resource not found: root/shop_screen/gold",
                                  "Cannot load the properties xml/properties_ru.xml: bad",
                                  "Loading group Common failed to open data/x.png", "[velto.io] error: stream ended"}));
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreenTourTest, ::testing::Values("en", "ru"));

}  // namespace
