// The real game and its level as the game screen sees them: the level of the game wrapped anew
// when the game's level changes, its place and background from the description, its board built
// on the screen, sliding in and coming to rest, and the level gone when the game drops it.
#include "petalines/play/game_screen_session.h"

#include "petalines/game/game.h"
#include "petalines/game/game_session.h"
#include "petalines/levels/level.h"
#include "petalines/play/play_world.h"
#include "petalines/play/session_tutorials.h"
#include "velto/kit/gui/control.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace velto::petalines;

// The session's application is never asked in these tests.
struct UnusedApp : SessionApp {
    HighScoreTable& high_scores(const std::string&) override { throw std::logic_error("high_scores"); }
    boost::shared_ptr<SessionMap> make_map_screen(GameSession&) override { throw std::logic_error("map"); }
    void push_map_screen(const boost::shared_ptr<SessionMap>&) override { throw std::logic_error("push_map"); }
    boost::shared_ptr<void> push_new_or_continue(const boost::function<void(int)>&) override
    {
        throw std::logic_error("question");
    }
    boost::shared_ptr<velto::kit::BasicScreen> make_high_scores_screen(const std::string&, std::int32_t,
                                                                       std::int32_t) override
    {
        throw std::logic_error("high-score screen");
    }
};

struct ScreenWorld : play_world::PlayWorld {
    UnusedApp app;
    test_support::TempDir profiles;
    GameSession session{app, profiles.path().string(), document};
    SessionLessons lessons{session};
    SessionHints hints{session, lessons};
};

TEST(GameOfScreen, TheLevelOfTheGameIsBuiltOnTheScreenSlidesInAndComesToRest)
{
    ScreenWorld world;
    Game game("root", adventure_mode, nullptr, world.document);
    GameOfScreen of_screen(game, world.hints);
    EXPECT_EQ(of_screen.level(), nullptr);
    EXPECT_EQ(of_screen.level_count("meadow"), 1);

    ASSERT_TRUE(game.switch_level("meadow", 0));
    GameScreenLevel* level = of_screen.level();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->location_name(), "meadow");
    EXPECT_EQ(level->index(), 0);
    EXPECT_EQ(level->background(), "meadow_bg");
    EXPECT_EQ(of_screen.level(), level);

    velto::kit::Control root;
    level->build_screen(root);
    ASSERT_NE(game.level()->board_control(), nullptr);
    EXPECT_EQ(game.level()->board_control()->get_parent(), &root);
    level->start();
    int frames = 0;
    while (frames < 2000 && (game.level()->board_sliding_in() || !level->is_board_quiet())) {
        of_screen.update(0.032f);
        ++frames;
    }
    EXPECT_LT(frames, 2000);
    EXPECT_FALSE(game.level()->board_sliding_in());
    EXPECT_FALSE(level->is_lost());
    level->detach_screen();

    // A new level of the game is a new level for the screen.
    ASSERT_TRUE(game.switch_level("meadow", 0));
    EXPECT_EQ(of_screen.level()->index(), 0);
    EXPECT_EQ(static_cast<LevelOfScreen*>(of_screen.level())->level(), game.level());

    of_screen.drop_level();
    EXPECT_EQ(of_screen.level(), nullptr);
    EXPECT_EQ(game.level(), nullptr);
}

}  // namespace
