// The end of a session over the real game and the shipped data set: a hang-up (a closed terminal,
// a log-out) in the middle of a level ends the game through its close path, as a closed window
// does, and the shut-down's save keeps what was played.
#include "petalines/game/game_slots.h"
#include "petalines/play/shipped_game.h"
#include "petalines/screens/dialogs/level_stat_screen.h"
#include "petalines/screens/game/game_screen.h"
#include "petalines/users/user_list.h"
#include "platform/win32/input/virtual_keys.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

using namespace shipped_game;

using ShippedSessionEndTest = ShippedGameTest;

// The first level of a location won, the second one under way: a hang-up there ends the program
// through its close path, and the save of the shut-down (the only one since the level was won)
// keeps the won level and the player's record.
TEST_F(ShippedSessionEndTest, AHangUpInALevelEndsTheGameWithItsExitSave)
{
    skip_lessons();
    session().play_adventure();
    close_start_dialog(true);
    click_location("grandma_home");
    close_start_dialog(true);
    ASSERT_NE(playing_screen(), nullptr) << log.text();
    driver.key(VK_F11);
    auto* won = run_until_top<LevelStatScreen>();
    ASSERT_NE(won, nullptr) << log.text();
    close_result_dialog(*won);
    close_start_dialog(true);
    ASSERT_NE(playing_screen(), nullptr) << log.text();
    ASSERT_EQ(game()->level()->index(), 1);
    ASSERT_EQ(game()->location_progress("grandma_home"), 1);
    {
        GameSlots before(user->folder, nullptr, "xml/levels.xml");
        ASSERT_TRUE(!before.exists(adventure_mode) ||
                    (before.load(adventure_mode) && before.game()->location_progress("grandma_home") == 0))
            << "nothing saved the won level before the end";
    }
    user->flags.insert("in the second level");

    std::raise(SIGHUP);
    ASSERT_TRUE(run_until([&] { return app.mShutdown.load(); }, 20)) << log.text();
    EXPECT_TRUE(app.mCloseRequested);
    EXPECT_NE(log.text().find("Ending at the system's request: SIGHUP"), std::string::npos) << log.text();
    // What the program does once its loop has ended.
    start->shut_down();
    play->shut_down();

    GameSlots reader(user->folder, nullptr, "xml/levels.xml");
    ASSERT_TRUE(reader.load(adventure_mode));
    EXPECT_EQ(reader.game()->location_progress("grandma_home"), 1);
    const boost::shared_ptr<User> saved = UserList(profiles_folder()).load_user(user->name);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->flags.count("in the second level"), 1u);
}

}  // namespace
