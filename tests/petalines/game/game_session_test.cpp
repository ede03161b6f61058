// The session: new and continued games of both modes, the question between them, saving the user,
// the game and its running score, finishing a game into the high-score table and on to the
// high-score screen, completing a location through to the saved file, and changing users.
#include "petalines/game/game_session.h"

#include "petalines/game/game.h"
#include "petalines/game/session_fixture.h"
#include "support/temp_dir.h"
#include "velto/log_capture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

using namespace velto::petalines;
using game_fixture::LoggedIn;
using game_fixture::record_level;
using Calls = std::vector<std::string>;
using Names = std::set<std::string>;
using Rows = std::vector<HighScoreEntry>;
namespace fs = std::filesystem;

// LoggedIn supplies the session, the fake app, Ann as current user, her profiles, and the
// game_file and reread helpers these tests use.
struct Session : ::testing::Test, LoggedIn {};

TEST_F(Session, ANewAdventureOpensPrehistoryOnly)
{
    // No file is saved yet, so the session asks nothing and starts a new adventure at once.
    session.play_adventure();
    EXPECT_EQ(app.questions, 0);
    ASSERT_TRUE(session.has_game());
    EXPECT_EQ(session.game()->mode_name(), "adventure");
    EXPECT_EQ(session.game()->open_locations(), (Names{"prehistory"}));
    EXPECT_FALSE(session.game()->level());
    ASSERT_EQ(app.pushed.size(), 1u);
    EXPECT_EQ(app.pushed[0], session.map_screen());
    // The map stays enabled: its locations take the clicks that play the adventure.
    EXPECT_EQ(app.map().calls, (Calls{"focus prehistory 0", "enabled"}));
    // Nothing is written before the first save.
    EXPECT_FALSE(fs::exists(game_file("adventure")));
}

TEST_F(Session, ANewSurvivalGameHasItsLevelAndEveryBonusOnSale)
{
    // A survival game makes its level at once: location "survival", index 0, filled by the record
    // level's init_board. The document gives survival 1 life at start.
    session.play_survival();
    ASSERT_TRUE(session.has_game());
    Game& game = *session.game();
    EXPECT_EQ(game.mode_name(), "survival");
    ASSERT_TRUE(game.level());
    EXPECT_EQ(game.level()->location_name(), "survival");
    EXPECT_EQ(game.level()->index(), 0);
    EXPECT_TRUE(record_level(game).filled);
    EXPECT_EQ(game.shop().on_sale(), (Names{"cut", "heal_all", "heal_all_ill"}));
    EXPECT_EQ(game.lives().count(), 1);
    EXPECT_EQ(app.map().calls, (Calls{"enabled"}));
}

TEST_F(Session, NobodyLoggedInPlaysAndSavesNothing)
{
    // With no current user, playing and saving do nothing. No map screen and no high-score table
    // is made.
    session.set_current_user(nullptr);
    session.play_adventure();
    session.play_survival();
    session.save();
    EXPECT_FALSE(session.has_game());
    EXPECT_EQ(session.game(), nullptr);
    EXPECT_TRUE(app.maps.empty());
    EXPECT_TRUE(app.tables.empty());
}

TEST_F(Session, SavingWritesTheGameAndItsRunningScoreWithoutChangingIt)
{
    session.play_survival();
    Game& game = *session.game();
    LevelStat finished;
    finished.add_points(100);
    game.stat().add_level_stat(finished);
    record_level(game).level_stat().add_points(30);
    record_level(game).level_stat().add_gold(2);
    app.map().position = {5, 6};
    session.save();

    // The expected 140 matches 100 finished points plus the level's 30 points plus 2 gold at five
    // points each.
    EXPECT_EQ(app.high_scores("survival").rows(), (Rows{{"Ann", 140, true}}));
    EXPECT_EQ(game.stat().total_points(), 100);
    EXPECT_EQ(game.stat().total_gold(), 0);
    // Saving copies the map screen's position into the game.
    EXPECT_EQ(game.map_position().x, 5);
    const auto saved = reread("survival");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->game()->stat().total_points(), 100);
    EXPECT_EQ(saved->game()->map_position().y, 6);
    ASSERT_TRUE(saved->game()->level());
    EXPECT_EQ(saved->game()->level()->level_stat().points(), 30);

    // Saving again replaces the running row.
    record_level(game).level_stat().add_points(10);
    // The running row is replaced rather than added to: 100 + 40 + 2 × 5 gives 150.
    session.save();
    EXPECT_EQ(app.high_scores("survival").rows(), (Rows{{"Ann", 150, true}}));
}

TEST_F(Session, SavingWhileNotAllowedStillEntersTheRunningScore)
{
    session.play_adventure();
    // With saving not allowed, no file is written, yet the running row of 0 still goes into the
    // table.
    session.game()->set_save_allowed(false);
    session.save();
    EXPECT_FALSE(fs::exists(game_file("adventure")));
    EXPECT_EQ(app.high_scores("adventure").rows(), (Rows{{"Ann", 0, true}}));
}

TEST_F(Session, ContinuingAsksFirstAndLoadsTheSavedGame)
{
    session.play_adventure();
    session.game()->open_location("forest");
    app.map().position = {-30, 40};
    session.save();
    // Resetting drops the game and the map screen, as going back to the menu does.
    session.reset();
    EXPECT_FALSE(session.has_game());
    EXPECT_FALSE(session.map_screen());

    // A saved file now exists, so Play asks first. No game exists and no new map is made until the
    // question is answered.
    session.play_adventure();
    EXPECT_EQ(app.questions, 1);
    EXPECT_FALSE(session.has_game());
    ASSERT_EQ(app.maps.size(), 1u);
    app.answer(1);
    ASSERT_TRUE(session.has_game());
    EXPECT_EQ(session.game()->open_locations(), (Names{"forest", "prehistory"}));
    ASSERT_EQ(app.maps.size(), 2u);
    // The new map is placed at the saved position, instead of being focused on prehistory as a new
    // adventure is.
    EXPECT_EQ(app.map().calls, (Calls{"position -30,40", "enabled"}));
    EXPECT_EQ(app.pushed.back(), app.maps.back());
}

TEST_F(Session, ContinuingSurvivalLoadsItsLevelAndLeavesTheMapWhereItIs)
{
    session.play_survival();
    record_level(*session.game()).own = 9;
    app.map().position = {7, 8};
    session.save();
    session.reset();

    session.play_survival();
    ASSERT_EQ(app.questions, 1);
    app.answer(1);
    ASSERT_TRUE(session.has_game());
    EXPECT_EQ(session.game()->mode_name(), "survival");
    ASSERT_TRUE(session.game()->level());
    EXPECT_EQ(record_level(*session.game()).own, 9);
    EXPECT_EQ(app.maps.size(), 2u);
    // A continued survival game does not move the map: only "enabled" reaches it, although 7,8 was
    // saved.
    EXPECT_EQ(app.map().calls, (Calls{"enabled"}));
}

TEST_F(Session, TheAnswersToTheQuestion)
{
    session.play_adventure();
    session.save();
    session.reset();
    session.play_adventure();
    ASSERT_EQ(app.questions, 1);

    // Answer 2 leaves with no game and makes no map. Answer 3 is not one of the answers and throws
    // a C string.
    app.answer(2);
    EXPECT_FALSE(session.has_game());
    EXPECT_EQ(app.maps.size(), 1u);
    try {
        app.answer(3);
        ADD_FAILURE() << "no exception";
    } catch (const char* text) {
        EXPECT_STREQ(text, "Unknown new or continue game result");
    }

    // A new game turns the abandoned game's running row into a final score.
    app.answer(0);
    ASSERT_TRUE(session.has_game());
    EXPECT_EQ(session.game()->open_locations(), (Names{"prehistory"}));
    // Starting anew turns the abandoned game's running row (in_game true) into a final row with
    // the same score.
    EXPECT_EQ(app.high_scores("adventure").rows(), (Rows{{"Ann", 0, false}}));
}

TEST_F(Session, ContinuingADamagedGameSetsItAsideAndShowsNothing)
{
    session.play_adventure();
    session.save();
    session.reset();
    const std::string file = game_file("adventure");
    const std::string bytes = test_support::read_file(file);
    // Cutting off the last 3 bytes damages the saved game, so reading it must fail.
    test_support::write_file(file, bytes.substr(0, bytes.size() - 3));

    DefaultLogCapture log;
    session.play_adventure();
    app.answer(1);
    EXPECT_FALSE(session.has_game());
    // Only the map from the first play was pushed. The failed continue pushes nothing.
    EXPECT_EQ(app.pushed.size(), 1u);
    EXPECT_FALSE(fs::exists(file));
    // The damaged file is moved aside under ".bad", with its bytes unchanged.
    EXPECT_EQ(test_support::read_file(file + ".bad"), bytes.substr(0, bytes.size() - 3));
    EXPECT_NE(log.text().find("Adventure game NOT loaded"), std::string::npos) << log.text();
}

TEST_F(Session, AFailedSaveKeepsThePreviousFileAndTheGame)
{
    session.play_adventure();
    session.save();
    const std::string file = game_file("adventure");
    const std::string before = test_support::read_file(file);
    session.game()->open_location("forest");
    // The temporary file cannot be made, as a folder with something in it holds its name.
    fs::create_directories(file + ".tmp/kept");
    session.save();
    EXPECT_EQ(test_support::read_file(file), before);
    ASSERT_TRUE(session.has_game());
    EXPECT_TRUE(session.game()->is_location_open("forest"));

    // Folder permissions do not stop the root user, so this part only runs for other users.
    if (geteuid() != 0) {
        fs::remove_all(file + ".tmp");
        // Without write permission the folder cannot take new files, so the save fails.
        // Permissions are restored before checking, so the temporary folder can be removed later.
        fs::permissions(ann->folder, fs::perms::owner_read | fs::perms::owner_exec);
        session.save();
        fs::permissions(ann->folder, fs::perms::owner_all);
        EXPECT_EQ(test_support::read_file(file), before);
        EXPECT_TRUE(session.has_game());
    }
}

// What the player did in a game of the mode since it was last saved, and whether a game shows it.
struct Progress {
    const char* mode;
    // play starts a game of the mode, make changes it in a way only that mode keeps, and made
    // checks whether a game holds that change.
    std::function<void(GameSession&)> play;
    std::function<void(Game&)> make;
    std::function<bool(const Game&)> made;
};

// The survival change lives in the level's own number, so its check also requires that the game
// has a level.
const Progress progress_in_each_mode[] = {
    {"adventure", [](GameSession& session) { session.play_adventure(); },
     [](Game& game) { game.open_location("forest"); },
     [](const Game& game) { return game.is_location_open("forest"); }},
    {"survival", [](GameSession& session) { session.play_survival(); }, [](Game& game) { record_level(game).own = 9; },
     [](const Game& game) { return game.level() && record_level(game).own == 9; }},
};

// The saves fail (a folder with something in it holds the temporary file's name) while the player
// plays on, and the player goes back to the menu, which closes the game. That game is still the one
// in progress: Play asks, Continue brings it back as it was, not the older file (or nothing) that
// is on the disk, and the first save that works writes it, continued or not. Starting anew drops
// it.
TEST_F(Session, AGameWhoseSaveFailedStaysTheGameInProgressUntilASaveWritesIt)
{
    enum class Then { continued, saved_without_it, started_anew };
    // Two modes, two starting states and three outcomes make twelve cases.
    for (const Progress& mode : progress_in_each_mode)
        for (const bool saved_before : {false, true})
            for (const Then then : {Then::continued, Then::saved_without_it, Then::started_anew}) {
                SCOPED_TRACE(std::string(mode.mode) + (saved_before ? ", saved before" : ", never saved") + ", then " +
                             std::to_string(static_cast<int>(then)));
                const std::string file = game_file(mode.mode);
                fs::remove(file);
                session.reset();
                mode.play(session);
                ASSERT_TRUE(session.has_game());
                if (saved_before)
                    session.save();
                // A snapshot of the file before the failing save, to show later that nothing
                // overwrote it.
                const std::string on_disk = saved_before ? test_support::read_file(file) : std::string();
                mode.make(*session.game());
                fs::create_directories(file + ".tmp/kept");
                session.save();
                session.reset();
                EXPECT_FALSE(session.has_game());
                // The failed save wrote nothing, so a file exists only if it was saved before.
                EXPECT_EQ(fs::exists(file), saved_before);

                if (then == Then::saved_without_it) {
                    fs::remove_all(file + ".tmp");
                    // Saving with no game open still writes the game kept from the failed save.
                    session.save();
                    const auto saved = reread(mode.mode);
                    ASSERT_TRUE(saved);
                    EXPECT_TRUE(mode.made(*saved->game()));
                    continue;
                }
                const int questions = app.questions;
                mode.play(session);
                ASSERT_EQ(app.questions, questions + 1) << "Play asks, as for a saved game";
                EXPECT_FALSE(session.has_game());
                // Continuing must bring back the change. Starting anew must not have it.
                app.answer(then == Then::continued ? 1 : 0);
                ASSERT_TRUE(session.has_game());
                EXPECT_EQ(mode.made(*session.game()), then == Then::continued);
                // Answering the question leaves the file on the disk as it was.
                EXPECT_EQ(saved_before ? test_support::read_file(file) : std::string(), on_disk);

                fs::remove_all(file + ".tmp");
                session.save();
                const auto saved = reread(mode.mode);
                ASSERT_TRUE(saved);
                EXPECT_EQ(mode.made(*saved->game()), then == Then::continued);
            }
}

// Ann leaves with a game the disk would not take, Bob plays, and Ann comes back in the same run:
// her game is there to continue.
TEST_F(Session, APlayerWhoseGameCouldNotBeSavedFindsItOnComingBack)
{
    session.play_adventure();
    session.game()->open_location("forest");
    // Ann's save is made to fail the same way as in the loop above.
    fs::create_directories(game_file("adventure") + ".tmp/kept");
    // Logging off: a save, and nobody current.
    session.save();
    session.set_current_user(nullptr);

    const boost::shared_ptr<User> bob = session.users().create_user("Bob");
    session.set_current_user(bob);
    const int questions = app.questions;
    session.play_adventure();
    // Bob is not asked, because Ann's unsaved game is not his.
    EXPECT_EQ(app.questions, questions) << "Bob has no game of Ann's";
    session.save();
    session.set_current_user(nullptr);

    // Ann is loaded back in the same run. Play asks again, and continuing gives her game with
    // forest open.
    session.set_current_user(session.users().load_user("Ann"));
    session.play_adventure();
    ASSERT_EQ(app.questions, questions + 1);
    app.answer(1);
    ASSERT_TRUE(session.has_game());
    EXPECT_TRUE(session.game()->is_location_open("forest"));
}

TEST_F(Session, FinishingAGameHandsItsPlaceToTheHighScoreScreenOnce)
{
    struct Case {
        const char* what;
        int better_rows;
        std::int32_t place;
    } cases[] = {{"entering the table", 2, 2}, {"outside a full table", 10, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app.tables.clear();
        fs::remove(high_scores_file(profiles, "adventure"));
        // Each row of 1000 beats Ann's 60.
        for (int i = 0; i < c.better_rows; ++i)
            app.high_scores("adventure").insert({"p" + std::to_string(i), 1000, false});
        app.shown.clear();
        session.play_adventure();
        session.save();
        LevelStat finished;
        finished.add_points(50);
        finished.add_gold(2);
        session.game()->stat().add_level_stat(finished);
        ASSERT_TRUE(session.game()->switch_level("forest", 0));
        // The level being played does not count in the final score.
        record_level(*session.game()).level_stat().add_points(500);

        // Finishing drops the game, deletes the saved file and keeps the result for the high-score
        // screen. The 60 is 50 points plus 2 gold at five each, while the level's 500 is left out.
        session.finish_game();
        EXPECT_FALSE(session.has_game());
        EXPECT_FALSE(fs::exists(game_file("adventure")));
        ASSERT_TRUE(session.pending_result());
        EXPECT_EQ(session.pending_result()->place, c.place);
        EXPECT_EQ(session.pending_result()->score, 60);
        const Rows& rows = app.high_scores("adventure").rows();
        if (c.place >= 0) {
            EXPECT_EQ(rows[static_cast<std::size_t>(c.place)], (HighScoreEntry{"Ann", 60, false}));
        }
        // The running row went either way.
        for (const HighScoreEntry& row : rows)
            EXPECT_FALSE(row.in_game);

        // Resetting keeps the pending result.
        session.reset();
        EXPECT_TRUE(session.pending_result());
        // Across the two calls the result reaches the app's shown list only once, and the pending
        // result is then cleared.
        EXPECT_FALSE(session.make_high_scores_screen());
        EXPECT_FALSE(session.make_high_scores_screen());
        ASSERT_EQ(app.shown.size(), 1u);
        EXPECT_EQ(app.shown[0].mode, "adventure");
        EXPECT_EQ(app.shown[0].place, c.place);
        EXPECT_EQ(app.shown[0].score, 60);
        EXPECT_FALSE(session.pending_result());
    }
}

TEST_F(Session, CompletingALocationUnlocksItsModeThenSaves)
{
    session.play_adventure();
    // The document's enable_mode on prehistory unlocks survival, both on the map and in Ann's
    // record.
    session.game()->complete_location("prehistory");
    EXPECT_EQ(app.map().calls.back(), "mode survival");
    EXPECT_EQ(ann->unlocked, (Names{"survival"}));
    // The save came last: the user's record and the file hold every change.
    EXPECT_EQ(session.users().load_user("Ann")->unlocked, (Names{"survival"}));
    const auto saved = reread("adventure");
    ASSERT_TRUE(saved);
    // The open locations follow the location's enable and disable prizes in the document.
    EXPECT_EQ(saved->game()->open_locations(), (Names{"forest", "ice", "lake"}));
    // Gold comes from money_prize. The cut count of 2 comes from "cut" appearing twice in
    // bonus_prize.
    EXPECT_EQ(saved->game()->stat().gold(), 150);
    EXPECT_EQ(saved->game()->bonuses().count("cut"), 2);
    EXPECT_TRUE(saved->game()->new_bonus_flag());
    EXPECT_EQ(app.high_scores("adventure").rows(), (Rows{{"Ann", 0, true}}));
}

TEST_F(Session, AWonLevelsStatisticsAreInTheFileItsLocationSaves)
{
    session.play_adventure();
    Game& game = *session.game();
    // Index 1 is the last of prehistory's two levels, so winning it finishes the location.
    ASSERT_TRUE(game.switch_level("prehistory", 1));
    record_level(game).level_stat().add_points(40);
    record_level(game).level_stat().add_gold(3);
    const WonLevel won = game.take_won_level();
    ASSERT_TRUE(won.location_finished);
    const auto saved = reread("adventure");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->game()->stat().total_points(), 40);
    EXPECT_EQ(saved->game()->stat().total_gold(), 3);
    EXPECT_EQ(saved->game()->location_progress("prehistory"), 1);
    // The 55 matches the won level's 40 points plus 3 gold at five each.
    EXPECT_EQ(app.high_scores("adventure").rows(), (Rows{{"Ann", 55, true}}));
}

TEST_F(Session, AnotherUserDropsTheGameUnsaved)
{
    session.play_adventure();
    const boost::shared_ptr<User> bob = session.users().create_user("Bob");
    // Changing user drops the game without saving it, and the save slots move to the new user's
    // folder.
    session.set_current_user(bob);
    EXPECT_EQ(session.current_user(), bob);
    EXPECT_FALSE(session.has_game());
    ASSERT_TRUE(session.slots());
    EXPECT_EQ(session.slots()->folder(), bob->folder);
    EXPECT_FALSE(fs::exists(game_file("adventure")));
}

TEST_F(Session, TheStartLocationGoesToTheMap)
{
    // This first call comes before any map exists. Only the call made once the adventure is
    // playing reaches the map.
    session.show_start_location("forest", 1);
    session.play_adventure();
    session.show_start_location("forest", 1);
    EXPECT_EQ(app.map().calls.back(), "start forest 1");
}

TEST(SessionEnd, TheSessionSavesWhenItEnds)
{
    // This test runs without LoggedIn, so the session is built here and ends with the scope below.
    game_fixture::SessionFolder folder;
    std::string file;
    {
        GameSession session(folder.app, folder.profiles, folder.levels.document);
        folder.app.made_for = &session;
        const boost::shared_ptr<User> ann = session.users().create_user("Ann");
        session.set_current_user(ann);
        session.play_adventure();
        file = ann->folder + "/adventure.game";
    }
    // Ending the session wrote Ann's adventure file, although nothing called save.
    EXPECT_TRUE(fs::exists(file));
}

}  // namespace
