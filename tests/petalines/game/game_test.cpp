// The game between and during levels: open locations and their progress, switching and dropping
// levels, the frame update, and what completing a location changes.
#include "petalines/game/game.h"

#include "petalines/game/game_fixture.h"
#include "petalines/game/game_holder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace velto::petalines;
using game_fixture::LevelsFolder;
using game_fixture::record_level;
using game_fixture::RecordLevel;
using Names = std::set<std::string>;

struct GameTest : ::testing::Test {
    LevelsFolder folder;
    // folder is declared first, so its document exists before the Game is built from it; each test
    // gets a fresh game in mode "adventure" under "root".
    Game game{"root", "adventure", nullptr, folder.document};
};

TEST_F(GameTest, StartsWithTheModeAndTheLivesOfTheDocument)
{
    EXPECT_EQ(game.mode_name(), "adventure");
    EXPECT_EQ(game.mode_path(), "root/adventure");
    EXPECT_EQ(game.lives().count(), 3);
    EXPECT_EQ(game.holder()->game(), &game);
    EXPECT_EQ(game.levels_desc().name(), "root/adventure");
    // levels_desc hands back the same object on every call, not a rebuilt copy.
    EXPECT_EQ(&game.levels_desc(), &game.levels_desc());
    // The statistics listen first.
    ASSERT_FALSE(game.listeners().listeners().empty());
    EXPECT_EQ(game.listeners().listeners().front(), &game.stat());
    EXPECT_TRUE(game.save_allowed());
    EXPECT_FALSE(game.level());
}

TEST_F(GameTest, OpenLocationsAndProgress)
{
    for (const char* name : {"a", "b", "c"})
        game.open_location(name);
    game.close_location("b");
    // Closing a name that was never opened is a no-op.
    game.close_location("absent");
    EXPECT_EQ(game.open_locations(), (Names{"a", "c"}));
    EXPECT_TRUE(game.is_location_open("a"));
    EXPECT_FALSE(game.is_location_open("b"));
    // The name "all" closes every open location at once.
    game.close_location("all");
    EXPECT_TRUE(game.open_locations().empty());

    EXPECT_EQ(game.location_progress("a"), 0);
    // Reading the progress of an unvisited location gives 0 and adds no entry to the map.
    EXPECT_TRUE(game.locations_progress().empty());
    EXPECT_EQ(game.advance_location("a"), 1);
    // advance_location returns a reference to the stored count, so this call raises it from 1 to 2
    // and then adds 5, giving 7.
    game.advance_location("a") += 5;
    EXPECT_EQ(game.location_progress("a"), 7);
}

TEST_F(GameTest, SwitchingLevelsFillsTheNewBoardAndDropsTheOld)
{
    ASSERT_TRUE(game.switch_level("prehistory", 1));
    // record_level gives the fixture's recording level that the game made, so the test can see
    // whether its board was filled.
    const RecordLevel& first = record_level(game);
    EXPECT_TRUE(first.filled);
    EXPECT_EQ(first.location_name(), "prehistory");
    EXPECT_EQ(first.index(), 1);
    EXPECT_EQ(first.board().width(), 3);

    // Past the location's levels: the old level goes and none is current.
    EXPECT_FALSE(game.switch_level("prehistory", 2));
    EXPECT_FALSE(game.level());
    // An unknown location is an error thrown as a C string, unlike a level index past the end,
    // which only returns false.
    EXPECT_THROW(game.switch_level("nowhere", 0), const char*);

    ASSERT_TRUE(game.switch_level("forest", 0));
    game.drop_level();
    EXPECT_FALSE(game.level());
}

TEST_F(GameTest, WithoutLevelOperationsNoLevelIsMade)
{
    // With an empty set of level operations no level can be built, yet update still adds to the
    // play time.
    install_level_operations({});
    EXPECT_FALSE(game.switch_level("prehistory", 0));
    game.update(0.5f);
    EXPECT_FLOAT_EQ(game.stat().time(), 0.5f);
}

TEST_F(GameTest, UpdateStepsTheLevelAndThePlayTimeUnlessATutorialShows)
{
    game.update(0.25f);
    EXPECT_FLOAT_EQ(game.stat().time(), 0.25f);
    ASSERT_TRUE(game.switch_level("forest", 0));
    game.update(0.5f);
    EXPECT_FLOAT_EQ(record_level(game).updated, 0.5f);
    // The play time is cumulative: 0.25 before any level plus 0.5 with the level gives 0.75.
    EXPECT_FLOAT_EQ(game.stat().time(), 0.75f);

    game.set_tutorial_active();
    // While a tutorial shows, update moves neither the level nor the play time.
    game.update(1.0f);
    EXPECT_FLOAT_EQ(record_level(game).updated, 0.5f);
    EXPECT_FLOAT_EQ(game.stat().time(), 0.75f);
    game.clear_tutorial_active();
    game.update(1.0f);
    // After clearing the tutorial, time resumes from 0.75 and the 1.0 step gives 1.75.
    EXPECT_FLOAT_EQ(game.stat().time(), 1.75f);
}

TEST_F(GameTest, CompletingALocationAppliesItsChangesAndPrizes)
{
    game.open_location("prehistory");
    game.open_location("cave");
    game.open_location("river");
    game.stat().set_gold(20);
    // Completing prehistory closes it and cave and opens forest, ice and lake; river, which
    // neither list names, stays open.
    game.complete_location("prehistory");

    // Closed first, so a name in both lists ends up open; names of no list stay as they were.
    EXPECT_EQ(game.open_locations(), (Names{"forest", "ice", "lake", "river"}));
    EXPECT_EQ(game.shop().on_sale(), (Names{"cut", "heal_all"}));
    EXPECT_TRUE(game.new_bonus_flag());
    // The location's prize adds 150 gold to the 20 set above.
    EXPECT_EQ(game.stat().gold(), 170);
    // An unknown prize id is skipped; a repeated one gives one more.
    EXPECT_EQ(game.bonuses().count("cut"), 2);
    EXPECT_EQ(game.bonuses().count("heal_all"), 1);
    EXPECT_EQ(game.bonuses().items().size(), 2u);
}

TEST_F(GameTest, ALocationWithoutPrizesLeavesTheFlagAndTheGold)
{
    game.open_location("forest");
    game.stat().set_gold(20);
    game.complete_location("forest");
    EXPECT_TRUE(game.open_locations().empty());
    EXPECT_FALSE(game.new_bonus_flag());
    EXPECT_EQ(game.stat().gold(), 20);
    // No prize means no bonus items either.
    EXPECT_TRUE(game.bonuses().items().empty());
}

TEST_F(GameTest, AnUnknownLocationChangesNothing)
{
    game.open_location("prehistory");
    try {
        game.complete_location("nowhere");
        ADD_FAILURE() << "no exception";
    } catch (const char* text) {
        EXPECT_STREQ(text, "Location not exist");
    }
    // The throw happens before any change, so prehistory is still open.
    EXPECT_EQ(game.open_locations(), (Names{"prehistory"}));
}

TEST_F(GameTest, TheRunningScoreCountsTheLevelWithoutFoldingIt)
{
    LevelStat finished;
    finished.add_points(100);
    finished.add_gold(4);
    game.stat().add_level_stat(finished);
    ASSERT_TRUE(game.switch_level("forest", 0));
    record_level(game).level_stat().add_points(30);
    record_level(game).level_stat().add_gold(2);

    // The score is points plus five per gold piece: without the current level, 100 + 5 × 4 = 120.
    EXPECT_EQ(game.running_score(false), 100 + 5 * 4);
    // Counting the current level adds its 30 points and 2 gold: 130 + 5 × 6 = 160.
    EXPECT_EQ(game.running_score(true), 130 + 5 * 6);
    EXPECT_EQ(game.stat().total_points(), 100);
    // Both running_score calls leave the stored totals as they were; the level is only read, not
    // added.
    EXPECT_EQ(game.stat().score(), 120);
}

TEST_F(GameTest, AWonLevelIsTakenIn)
{
    struct Case {
        std::int32_t index;
        bool finished;
    } cases[] = {{0, false}, {1, true}};
    // Each case builds its own Game, so progress and points start from zero each time.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        Game played("root", "adventure", nullptr, folder.document);
        played.open_location("prehistory");
        // prehistory has levels 0 and 1; winning level 1 finishes the location, winning level 0
        // does not.
        ASSERT_TRUE(played.switch_level("prehistory", c.index));
        record_level(played).level_stat().add_points(40);
        const WonLevel won = played.take_won_level();
        EXPECT_EQ(won.location, "prehistory");
        EXPECT_EQ(won.index, c.index);
        EXPECT_EQ(won.stat.points(), 40);
        EXPECT_EQ(won.location_finished, c.finished);
        EXPECT_FALSE(played.level());
        // Progress goes up by one per won level whatever its index, so both cases reach 1.
        EXPECT_EQ(played.location_progress("prehistory"), 1);
        EXPECT_EQ(played.stat().total_points(), 40);
        EXPECT_EQ(played.is_location_open("prehistory"), !c.finished);
        // A finished location closes and opens forest, as complete_location does.
        EXPECT_EQ(played.is_location_open("forest"), c.finished);
    }
}

}  // namespace
