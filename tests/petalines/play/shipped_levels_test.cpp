// Every level of the shipped levels document, and the survival level, played on the game screen
// over the real game: the map starts it, the win key ends it, and the statistics dialog follows
// once the board is quiet and the end effect and salute are done (survival, which is never won,
// ends with the loss key in the game over). Nothing on the way may be missing from the data set
// or fail to load.
#include "petalines/desc/levels_desc.h"
#include "petalines/play/shipped_game.h"
#include "petalines/screens/dialogs/game_over_screen.h"
#include "petalines/screens/dialogs/level_stat_screen.h"
#include "petalines/screens/dialogs/message_screen.h"
#include "petalines/tutorial/tutorial_simple_screen.h"
#include "platform/win32/input/virtual_keys.h"

#include <boost/weak_ptr.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace shipped_game;

// Log lines that tell of something the data set lacks or that did not load.
std::vector<std::string> trouble_lines(const std::vector<std::string>& lines)
{
    static const char* const marks[] = {"not found", "not loaded", "NOT loaded", "cannot", "Cannot", "failed",
                                        "Failed",    "missing",    "Missing",    "No ",    "error",  "Error"};
    std::vector<std::string> trouble;
    for (const std::string& line : lines)
        for (const char* mark : marks)
            if (line.find(mark) != std::string::npos) {
                trouble.push_back(line);
                break;
            }
    return trouble;
}

class ShippedLevelTest : public SharedShippedGameTest<LevelCase> {};

TEST_P(ShippedLevelTest, EndsWithItsCheatKeyInItsResultDialog)
{
    const LevelCase& c = GetParam();
    skip_lessons();
    if (c.mode == survival_mode) {
        user->unlocked.insert(survival_mode);
        session().play_survival();  // makes the level at once
    } else {
        session().play_adventure();
        // The map starts the game's level in place of the first location's dialog.
        ASSERT_TRUE(game()->switch_level(c.location, c.index));
    }
    GameScreen* screen = playing_screen();
    ASSERT_NE(screen, nullptr) << log.text();
    const boost::weak_ptr<velto::screens::Screen> level_screen = screens().top();
    ASSERT_NE(game()->level(), nullptr);
    EXPECT_EQ(game()->level()->location_name(), c.location);
    EXPECT_EQ(game()->level()->index(), c.index);
    // The level's picture is optional to the screen, so a missing one would go unnoticed.
    EXPECT_TRUE(screen->background()) << game()->level()->desc().background;
    EXPECT_NE(game()->level()->board_control(), nullptr);

    if (c.mode == survival_mode) {
        // Survival has no goal and is never won: the win key would send it down the adventure's
        // path, to a start dialog of a "survival" location that has no pages. Its end is the loss
        // of its one life, the game over.
        driver.chord({test_support::KEY_CONTROL}, VK_F11);
        frames();
        EXPECT_TRUE(screen->is_lost());
        auto* dialog = run_until_top<GameOverScreen>();
        ASSERT_NE(dialog, nullptr) << log.text();
        close_result_dialog(*dialog);
        EXPECT_TRUE(run_until([&] {
            return top() && !top_as<GameOverScreen>() && !top_as<GameScreen>() && !top_as<GlobalMapScreen>();
        })) << log.text();
        ASSERT_NE(session().pending_result(), nullptr);
        EXPECT_EQ(session().pending_result()->mode, survival_mode);
        EXPECT_EQ(trouble_lines(log_lines()), std::vector<std::string>{}) << log.text();
        return;
    }

    driver.key(VK_F11);
    frames();
    EXPECT_TRUE(screen->is_won());
    auto* dialog = run_until_top<LevelStatScreen>();
    ASSERT_NE(dialog, nullptr) << log.text();
    EXPECT_TRUE(screen->is_finished());
    EXPECT_EQ(game()->level(), nullptr);

    // Closing it shows the location's start dialog over the level screen; closing that returns
    // to the map, which lets the level screen go.
    close_result_dialog(*dialog);
    close_start_dialog(false);
    // The last level of "orchard" opens survival: the map announces it first.
    run_until([&] { return level_screen.expired() || top_as<MessageScreen>(); });
    if (top_as<MessageScreen>()) {
        EXPECT_EQ(c.location, "orchard");
        frames(40);
        driver.key(test_support::KEY_RETURN);
    }
    EXPECT_TRUE(run_until([&] { return level_screen.expired(); })) << log.text();
    EXPECT_NE(map(), nullptr);
    EXPECT_EQ(trouble_lines(log_lines()), std::vector<std::string>{}) << log.text();
}

// A player who has had only the two lessons: every first-time hint of the level shows over the
// shipped data and is closed with a click on its balloon; then the level is won.
TEST_P(ShippedLevelTest, ShowsItsHintsToANewPlayerAndIsWonAfterThem)
{
    const LevelCase& c = GetParam();
    for (const char* lesson :
         {tutorial_keys::first_screen, tutorial_keys::bouquets_buers_order, tutorial_keys::bouquets_buers_comb,
          tutorial_keys::bouquets_first_comb, tutorial_keys::bouquets_gold})
        user->flags.insert(lesson);
    user->flags.insert(tutorial_keys::shop_button);  // the map's, not the level's
    if (c.mode == survival_mode) {
        user->unlocked.insert(survival_mode);
        session().play_survival();
    } else {
        session().play_adventure();
        ASSERT_TRUE(game()->switch_level(c.location, c.index));
    }
    std::set<std::string> before = user->flags;
    GameScreen* screen = nullptr;
    for (int round = 0; round < 8; ++round) {
        run_until(
            [&] {
                auto* hint = top_as<TutorialSimpleScreen>();
                return hint && hint->balloon() && hint->click_handler();
            },
            200);
        auto* hint = top_as<TutorialSimpleScreen>();
        if (!hint) {
            screen = playing_screen();
            break;
        }
        frames(10);
        click(*hint->click_handler());
        ASSERT_TRUE(run_until([&] { return top_as<TutorialSimpleScreen>() != hint; })) << "the hint closes";
    }
    ASSERT_NE(screen, nullptr) << log.text();
    std::vector<std::string> shown;
    std::set_difference(user->flags.begin(), user->flags.end(), before.begin(), before.end(),
                        std::back_inserter(shown));
    RecordProperty("hints", ::testing::PrintToString(shown));
    if (c.mode == survival_mode) {
        // Survival's hint waits for its clock to run out.
        auto* hint = run_until_top<TutorialSimpleScreen>(40000);
        ASSERT_NE(hint, nullptr) << "no hint when the clock ran out";
        ASSERT_TRUE(run_until([&] { return hint->balloon() && hint->click_handler(); }));
        frames(10);
        click(*hint->click_handler());
        ASSERT_TRUE(run_until([&] { return top() == screen; }));
        EXPECT_TRUE(user->has_flag(tutorial_keys::survival_time));
        driver.chord({test_support::KEY_CONTROL}, VK_F11);
        EXPECT_NE(run_until_top<GameOverScreen>(), nullptr) << log.text();
    } else {
        driver.key(VK_F11);
        EXPECT_NE(run_until_top<LevelStatScreen>(), nullptr) << log.text();
    }
    EXPECT_EQ(trouble_lines(log_lines()), std::vector<std::string>{}) << log.text();
}

INSTANTIATE_TEST_SUITE_P(ShippedDocument, ShippedLevelTest, ::testing::ValuesIn(shipped_levels()),
                         [](const ::testing::TestParamInfo<LevelCase>& info) { return info.param.name; });

}  // namespace
