// The bouquets lesson over the shipped data of each language: a new adventure's player on the
// first location's level with buyers gets the lesson from the level's own tutorial trigger once
// the board is at rest, it waits for the buyers with the game running, holds the game over the
// veil, and runs to its end through a click on a buyer (the order balloon) and a click on that
// balloon, recording its keys; nothing the lesson or the level reads is missing.
#include "data/shipped_skin.h"
#include "kit/sound/dsound_manager.h"
#include "kit/widgets/widget_manager.h"
#include "petalines/buyers/bouquets_control.h"
#include "petalines/game/game.h"
#include "petalines/game/game_session.h"
#include "petalines/game/level_bouquets.h"
#include "petalines/game/level_operations.h"
#include "petalines/game/session_fixture.h"
#include "petalines/levels/level.h"
#include "petalines/play/game_screen_session.h"
#include "petalines/play/level_kinds_operations.h"
#include "petalines/play/session_tutorials.h"
#include "petalines/tutorial/hint_balloon.h"
#include "petalines/tutorial/tutorial_bouquets_screen.h"
#include "petalines/users/user.h"
#include "petalines/users/user_list.h"
#include "support/gui_driver.h"
#include "support/temp_dir.h"
#include "velto/kit/gui/input/cursor_events.h"
#include "velto/kit/gui/screen_system.h"
#include "velto/kit/sound/sound.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace velto::petalines;
using velto::math::Point2;

class ShippedBouquetsLesson : public ::testing::TestWithParam<const char*> {
protected:
    ShippedBouquetsLesson()
    {
        shipped.use_game_screen(32);
        install_level_kinds();
        root.set_dimensions({800, 600});
        // Decoded sounds go to a folder of the test's own, not into the source folder.
        if (auto* sounds = dynamic_cast<Kit::DSoundManager*>(shipped.app().mSoundManager))
            sounds->SetCacheFolder(profiles.file("cached"));
    }
    ~ShippedBouquetsLesson() override
    {
        system.discard_all();
        install_level_operations(before);
        // The sounds played belong to this application's sound manager.
        velto::kit::reset_sound_functions();
    }

    void press(const Point2<int>& at)
    {
        velto::kit::Input input;
        input.set_position(at);
        system.dispatch(velto::kit::SelectPressEvent(input));
    }
    // One frame: the lesson, then the game (which stands still while the lesson holds it).
    void frame(TutorialBouquetsScreen& lesson, GameOfScreen& game)
    {
        lesson.on_calculate();
        game.update(0.032f);
    }
    int frames_until_mode_changes(TutorialBouquetsScreen& lesson, GameOfScreen& game, int limit)
    {
        const int mode = lesson.mode();
        for (int n = 1; n <= limit; ++n) {
            frame(lesson, game);
            if (lesson.mode() != mode)
                return n;
        }
        return -1;
    }

    test_support::TempDir profiles;
    data_test::ShippedSkin shipped{GetParam()};
    data_test::LanguageProperties properties{GetParam()};
    LevelOperations before = level_operations();
    velto::kit::ScreenSystem system{shipped.app().mWidgetManager, nullptr};
    velto::kit::Control root;
};

TEST_P(ShippedBouquetsLesson, RunsToItsEndThroughABuyersOrder)
{
    // A new adventure asks no question and shows no high scores.
    game_fixture::RecordingApp app(profiles.path().string());
    GameSession session(app, profiles.path().string(), "xml/levels.xml");
    app.made_for = &session;
    const boost::shared_ptr<User> user = session.users().create_user("Tester");
    ASSERT_TRUE(user);
    user->flags.insert("first_screen");  // the first lesson is behind the player
    session.set_current_user(user);
    session.play_adventure();
    Game* game = session.game();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->switch_level("grandma_home", 1));

    SessionLessons lessons(session);
    SessionHints hints(session, lessons);
    GameOfScreen of_screen(*game, hints);
    GameScreenLevel* level = of_screen.level();
    ASSERT_NE(level, nullptr);
    level->build_screen(root);
    ASSERT_NE(game->level()->bouquets_control(), nullptr) << "the level has no buyers";
    level->start();

    // The level offers the lesson once its board is at rest.
    boost::shared_ptr<velto::screens::Screen> offered;
    for (int n = 0; n < 2000 && !offered; ++n) {
        of_screen.update(0.032f);
        if (level->is_board_quiet())
            offered = level->make_tutorial_screen();
    }
    const auto lesson = boost::dynamic_pointer_cast<TutorialBouquetsScreen>(offered);
    ASSERT_TRUE(lesson) << "the level did not offer the bouquets lesson";
    system.push_overlay(lesson);
    system.process_commands();
    // The screens go before the lesson's session and the game they use.
    const std::unique_ptr<velto::kit::ScreenSystem, void (*)(velto::kit::ScreenSystem*)> screens(
        &system, [](velto::kit::ScreenSystem* s) { s->discard_all(); });

    // It waits for every buyer, then fades in and shows its balloon over the veil.
    ASSERT_GT(frames_until_mode_changes(*lesson, of_screen, 3000), 0) << "the buyers never all arrived";
    ASSERT_EQ(lesson->mode(), TutorialBouquetsScreen::fading_in);
    ASSERT_GT(frames_until_mode_changes(*lesson, of_screen, 100), 0);
    ASSERT_EQ(lesson->mode(), TutorialBouquetsScreen::first_balloon);
    ASSERT_NE(lesson->balloon(), nullptr);

    // A click on a buyer takes its order and shows the order's balloon.
    auto* panel = dynamic_cast<LevelBouquetsControl*>(game->level()->bouquets_control());
    ASSERT_NE(panel, nullptr);
    const BouquetsControl::Buyer* ordering = nullptr;
    for (const auto& buyer : panel->control().buyers())
        if (buyer->is_present() && !ordering)
            ordering = buyer.get();
    ASSERT_NE(ordering, nullptr) << "no buyer came";
    const Point2<int> at = ordering->get_absolute_position();
    press({at.x + ordering->get_dimensions().width / 2, at.y + ordering->get_dimensions().height / 2});
    frame(*lesson, of_screen);
    ASSERT_EQ(lesson->mode(), TutorialBouquetsScreen::order_balloon);
    EXPECT_TRUE(user->has_flag("bouquets_buers_order"));
    EXPECT_TRUE(user->has_flag("bouquets_buers_comb"));

    // A click on that balloon ends the lesson: it fades out and goes.
    ASSERT_NE(lesson->balloon(), nullptr);
    press(lesson->balloon()->content().get_absolute_position() + Point2<int>{3, 3});
    frame(*lesson, of_screen);
    ASSERT_EQ(lesson->mode(), TutorialBouquetsScreen::fading_out);
    ASSERT_GT(frames_until_mode_changes(*lesson, of_screen, 100), 0);
    EXPECT_EQ(lesson->mode(), TutorialBouquetsScreen::finished);
    system.process_commands();
    EXPECT_NE(system.top(), lesson);
    EXPECT_EQ(level->make_tutorial_screen(), nullptr) << "offered twice";
    level->detach_screen();
    EXPECT_EQ(app.questions, 0);
    EXPECT_TRUE(app.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedBouquetsLesson, ::testing::Values("en", "ru"));

}  // namespace
