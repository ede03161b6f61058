// The lessons of a fresh player's first two levels end with their level: a level won with the
// developer key or lost with the loss key at any step of its lesson takes the lesson with it (its
// balloon, its veil and its hold on the board), whatever the pointer does afterwards, and the
// level's result is shown, taken in and saved; a program closed during a lesson lets the lesson go
// before the game.
#include "petalines/controls/board_control.h"
#include "petalines/game/game_slots.h"
#include "petalines/game/level_bouquets.h"
#include "petalines/play/shipped_game.h"
#include "petalines/screens/dialogs/level_failed_screen.h"
#include "petalines/screens/dialogs/level_stat_screen.h"
#include "petalines/screens/menus/start_location_screen.h"
#include "petalines/stats/lives.h"
#include "petalines/tutorial/hint_balloon.h"
#include "petalines/tutorial/tutorial_bouquets_screen.h"
#include "petalines/tutorial/tutorial_first_screen.h"
#include "platform/win32/input/virtual_keys.h"

#include <boost/weak_ptr.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace shipped_game;
using velto::math::Point2;

enum class LessonKind { first, bouquets };
enum class LevelEnd { won, lost };

// The first lesson's modes that wait for the player.
constexpr int first_rotation = 2, chain_balloon = 3, gather_balloon = 7, second_rotation = 8;

// The level of the lesson ended by its key while the lesson is in the mode.
struct LessonCase {
    LessonKind lesson;
    int mode;
    LevelEnd end;
    std::string name;
};

void PrintTo(const LessonCase& c, std::ostream* out) { *out << c.name; }

std::vector<LessonCase> lesson_cases()
{
    std::vector<LessonCase> cases;
    // The first lesson's modes before it ends by itself: the board sliding in, the veil coming,
    // the first turn, the chain's balloon, the veil going, the chain falling, the veil coming, the
    // gather balloon, the second turn and the last fade.
    for (int mode = 0; mode <= 9; ++mode)
        cases.push_back({LessonKind::first, mode, LevelEnd::won, "first_mode" + std::to_string(mode) + "_won"});
    // The bouquets lesson's: waiting for the buyers with the game running, the veil coming, the
    // first balloon, a buyer's order, the veil going.
    for (int mode = TutorialBouquetsScreen::waiting_for_buyers; mode <= TutorialBouquetsScreen::fading_out; ++mode)
        cases.push_back({LessonKind::bouquets, mode, LevelEnd::won, "bouquets_mode" + std::to_string(mode) + "_won"});
    // Losses while each lesson holds the game.
    cases.push_back({LessonKind::first, chain_balloon, LevelEnd::lost, "first_mode3_lost"});
    cases.push_back(
        {LessonKind::bouquets, TutorialBouquetsScreen::first_balloon, LevelEnd::lost, "bouquets_mode2_lost"});
    return cases;
}

class ShippedLessonTest : public SharedShippedGameTest<LessonCase> {
protected:
    // The player's answer to a lesson that waits for one: the rotation balloons' daggers turn the
    // taught triangle, a press on the other balloons goes on.
    void answer_first_lesson(TutorialFirstScreen& lesson)
    {
        if (lesson.mode() == first_rotation || lesson.mode() == second_rotation)
            click(*lesson.dagger());
        else
            press_at(balloon_point(lesson.balloon()));
    }

    // The first lesson driven by the player to the mode; false if it never gets there.
    bool run_first_lesson_to(TutorialFirstScreen& lesson, int mode)
    {
        int answered = -1;
        return run_until([&] {
            if (lesson.mode() == mode)
                return true;
            const int now = lesson.mode();
            const bool waits = now == first_rotation || now == chain_balloon || now == gather_balloon ||
                               now == second_rotation;
            if (waits && lesson.balloon() && answered != now) {
                answered = now;
                frames(10);  // the balloon's appearance
                answer_first_lesson(lesson);
            }
            return false;
        });
    }

    // The bouquets lesson driven to the mode: a press on a buyer opens its order's balloon, a press
    // on the first balloon lets the veil go.
    bool run_bouquets_lesson_to(TutorialBouquetsScreen& lesson, int mode)
    {
        if (!run_until([&] { return lesson.mode() == std::min(mode, int(TutorialBouquetsScreen::first_balloon)); }))
            return false;
        if (mode <= TutorialBouquetsScreen::first_balloon)
            return true;
        frames(10);
        if (mode == TutorialBouquetsScreen::order_balloon) {
            auto* bouquets = dynamic_cast<LevelBouquetsControl*>(game()->level()->bouquets_control());
            if (!bouquets || bouquets->control().buyers().empty())
                return false;
            press_at(centre(*bouquets->control().buyers().front()));
        } else {
            press_at(balloon_point(lesson.balloon()));
        }
        return run_until([&] { return lesson.mode() == mode; });
    }

    // The lesson over its level, in the case's mode; where the player's pointer goes afterwards:
    // the board and, when one is up, the balloon.
    boost::weak_ptr<velto::screens::Screen> lesson_in_mode(const LessonCase& c, std::vector<Point2<int>>& points)
    {
        session().play_adventure();
        close_start_dialog(true);  // "prehistory"
        if (c.lesson == LessonKind::bouquets)
            game()->advance_location("grandma_home");  // the first level won
        click_location("grandma_home");
        close_start_dialog(true);
        boost::shared_ptr<velto::screens::Screen> lesson;
        HintBalloon* balloon = nullptr;
        if (c.lesson == LessonKind::first) {
            auto* first = run_until_top<TutorialFirstScreen>();
            if (!first || !run_first_lesson_to(*first, c.mode))
                return {};
            balloon = first->balloon();
        } else {
            auto* bouquets = run_until_top<TutorialBouquetsScreen>();
            if (!bouquets || !run_bouquets_lesson_to(*bouquets, c.mode))
                return {};
            balloon = bouquets->balloon();
        }
        lesson = screens().top();
        points.push_back(centre(*game()->level()->board_control()));
        if (balloon)
            points.push_back(balloon_point(balloon));
        return lesson;
    }

    // The pointer over the points (the board first), a frame each, and a press of the right button
    // at each, which no dialog answers; with `on_board` a press of the left button on the board too.
    void press_everywhere(const std::vector<Point2<int>>& points, bool on_board)
    {
        for (const Point2<int>& at : points) {
            driver.move(at.x + 3, at.y + 3);
            frames();
            driver.move(at.x, at.y);
            if (on_board && &at == &points.front())
                driver.click(at.x, at.y);
            driver.click(at.x, at.y, -1);
            frames();
        }
    }

    // Runs frames until the screen is on top, the pointer going over the points meanwhile.
    template <class T>
    T* run_until_top_pressing(const std::vector<Point2<int>>& points, bool on_board)
    {
        run_until([&] {
            if (top_as<T>())
                return true;
            press_everywhere(points, on_board);
            return top_as<T>() != nullptr;
        });
        return top_as<T>();
    }

    bool on_stack(const boost::weak_ptr<velto::screens::Screen>& screen)
    {
        const auto& stack = screens().screens();
        return std::any_of(stack.begin(), stack.end(), [&](const auto& s) { return s == screen.lock(); });
    }

    void press_at(const Point2<int>& at) { driver.click(at.x, at.y); }
    static Point2<int> centre(const velto::kit::Control& control)
    {
        const auto at = control.get_absolute_position();
        const auto size = control.get_dimensions();
        return {at.x + size.width / 2, at.y + size.height / 2};
    }
    static Point2<int> balloon_point(HintBalloon* balloon)
    {
        return balloon ? balloon->content().get_absolute_position() + Point2<int>{2, 2} : Point2<int>{0, 0};
    }
};

TEST_P(ShippedLessonTest, TheLevelsEndTakesItsLessonWithItAndItsResultIsSaved)
{
    const LessonCase& c = GetParam();
    std::vector<Point2<int>> points;
    const boost::weak_ptr<velto::screens::Screen> lesson = lesson_in_mode(c, points);
    ASSERT_FALSE(lesson.expired()) << "the lesson in mode " << c.mode << "\n" << log.text();
    const std::int32_t lives = game()->lives().count();

    if (c.end == LevelEnd::won)
        driver.key(VK_F11);
    else
        driver.chord({test_support::KEY_CONTROL}, VK_F11);
    // Until the result shows, the level's board lives: the player presses on it too.
    ResultDialog* result = c.end == LevelEnd::won
                               ? static_cast<ResultDialog*>(run_until_top_pressing<LevelStatScreen>(points, true))
                               : run_until_top_pressing<LevelFailedScreen>(points, true);
    ASSERT_NE(result, nullptr) << log.text();
    EXPECT_FALSE(on_stack(lesson)) << "the lesson ended with the level";
    EXPECT_EQ(game()->level(), nullptr);
    EXPECT_TRUE(game()->save_allowed());
    EXPECT_FALSE(game()->tutorial_active()) << "the lesson lifted its hold on the game";

    close_result_dialog(*result);
    // The board is gone: the pointer on its place and on the balloon's reaches no lesson.
    if (c.end == LevelEnd::won) {
        ASSERT_NE(run_until_top_pressing<StartLocationScreen>(points, false), nullptr) << log.text();
        EXPECT_EQ(game()->location_progress("grandma_home"), c.lesson == LessonKind::first ? 1 : 2);
        close_start_dialog(false);
    } else {
        ASSERT_TRUE(run_until([&] {
            press_everywhere(points, false);
            return top() == map();
        })) << log.text();
        EXPECT_EQ(game()->lives().count(), lives - 1);
    }
    ASSERT_TRUE(run_until([&] { return top() == map(); })) << log.text();
    press_everywhere(points, false);
    EXPECT_TRUE(lesson.expired()) << "nothing holds the lesson";

    // The session's next save, the shut-down's, writes the level's result.
    session().save();
    GameSlots reader(user->folder, nullptr, "xml/levels.xml");
    ASSERT_TRUE(reader.load(adventure_mode));
    EXPECT_EQ(reader.game()->location_progress("grandma_home"), game()->location_progress("grandma_home"));
    EXPECT_EQ(reader.game()->lives().count(), game()->lives().count());
    EXPECT_EQ(reader.game()->stat().total_points(), game()->stat().total_points());
}

INSTANTIATE_TEST_SUITE_P(GrandmasLevels, ShippedLessonTest, ::testing::ValuesIn(lesson_cases()),
                         [](const ::testing::TestParamInfo<LessonCase>& info) { return info.param.name; });

using ShippedLessonExitTest = ShippedGameTest;

// The window closed while the first lesson holds the game: the lesson goes, and lets go of the
// game's listener list and saving switch, before the session lets the game go.
TEST_F(ShippedLessonExitTest, ClosingTheProgramDuringALessonEndsTheLessonBeforeTheGame)
{
    session().play_adventure();
    ASSERT_TRUE(game()->switch_level("grandma_home", 0));
    boost::weak_ptr<velto::screens::Screen> lesson;
    {
        auto* first = run_until_top<TutorialFirstScreen>();
        ASSERT_NE(first, nullptr);
        ASSERT_TRUE(run_until([&] { return first->mode() == first_rotation && first->dagger(); }));
        frames(10);
        click(*first->dagger());
        ASSERT_TRUE(run_until([&] { return first->mode() == chain_balloon; }));
        lesson = screens().top();
    }
    start->shut_down();
    play->shut_down();
    EXPECT_EQ(game(), nullptr);
    EXPECT_TRUE(lesson.expired()) << "the lesson went before the game";
}

}  // namespace
