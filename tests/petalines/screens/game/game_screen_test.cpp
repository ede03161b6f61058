// The game screen: a level played from the map to its result dialog and back, the end of a level
// waiting for a quiet board and the end effect, the dialogs of play and how their closing is
// handled, the pause only where the level allows it, the developer keys behind the configuration
// switch, the question before an ill rotation, and the screen's own controls and push effect.
#include "petalines/screens/game/game_screen.h"

#include "petalines/controls/hud/menu_button.h"
#include "petalines/levels/level_hints.h"
#include "petalines/options/options.h"
#include "petalines/screens/dialogs/game_over_screen.h"
#include "petalines/screens/dialogs/level_failed_screen.h"
#include "petalines/screens/dialogs/level_stat_screen.h"
#include "petalines/screens/game/game_input_handler.h"
#include "petalines/screens/game_screen_fakes.h"
#include "petalines/screens/game_screens_fixture.h"
#include "petalines/screens/menus/game_menu_screen.h"
#include "petalines/screens/menus/pause_screen.h"
#include "platform/win32/input/virtual_keys.h"
#include "velto/kit/config/config_store.h"
#include "velto/kit/dev/dev_test_support.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <iterator>

namespace {

using namespace velto::petalines;
using velto::math::Point2;

// Turns the developer keys on in the application configuration while it lives.
class Cheats {
public:
    // The constructor sets the switch. The destructor always sets it off, whatever on was, and
    // each set is followed by values_added.
    explicit Cheats(bool on) { set(on); }
    ~Cheats() { set(false); }

private:
    static void set(bool on)
    {
        velto::kit::application_config()->set_bool(cheats_enable_key, on);
        velto::kit::application_config()->values_added();
    }
};

class GameScreenTest : public play_test::PlayScreensTest {
protected:
    // Runs before the members are destroyed, so every screen leaves the stack while session, calls
    // and map still exist.
    ~GameScreenTest() override { system.discard_all(); }

    // The map below, the game screen over it; a few frames of play.
    boost::shared_ptr<GameScreen> play(int frames = 3)
    {
        // The map is pushed first, so that closing the game's dialogs can return to it.
        map = push_below();
        screen = boost::make_shared<GameScreen>(session);
        // Without its push effect the screen starts play at once; PlayWaitsForThePushEffect covers
        // the effect.
        screen->disable_push_effect();
        system.push(screen);
        frame(frames);
        return screen;
    }
    // level() dereferences the fake game's fake level, so a level must exist when it is called.
    play_test::FakeLevel& level() { return *session.fake_game().fake_level(); }
    play_test::FakeGame& game() { return session.fake_game(); }
    template <class T>
    T* top_as() const
    {
        return dynamic_cast<T*>(top());
    }
    // Looks for an exact entry anywhere in the recorded calls.
    bool called(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
    // Sends key while Control is held.
    void key_with_control(int key) { driver.chord({test_support::KEY_CONTROL}, key); }

    // calls is declared before session, which is given it, so calls is built first and destroyed
    // last.
    play_test::Calls calls;
    play_test::FakeGameSession session{app, calls};
    boost::shared_ptr<velto::kit::BasicScreen> map;
    boost::shared_ptr<GameScreen> screen;
};

// With the developer keys on, F11 wins. The result waits for the end effect and for level().quiet;
// then comes the salute, and a few frames later the statistics. The level is dropped, and its 250
// points go to the game.
TEST_F(GameScreenTest, AWonLevelGoesFromTheMapThroughTheResultDialogBackToTheMap)
{
    Cheats cheats(true);
    DefaultLogCapture log;
    session.start_location = boost::make_shared<velto::kit::BasicScreen>(nullptr, std::string());
    play();
    level().stat.add_points(250);
    level().quiet = false;

    driver.key(VK_F11);
    frame();
    EXPECT_TRUE(screen->is_won());
    // The end effect completes, but falls are still running: no salute yet.
    frame(5);
    EXPECT_FALSE(called("salute"));
    level().quiet = true;
    frame();
    EXPECT_TRUE(called("salute"));
    EXPECT_EQ(top(), screen.get());
    frame(3);
    ASSERT_NE(top_as<LevelStatScreen>(), nullptr);
    EXPECT_TRUE(screen->is_finished());
    EXPECT_EQ(game().level(), nullptr);
    EXPECT_EQ(game().stat().total_points(), 250);
    // No game updates happen while the result dialog is on top.
    const int updates = game().updates;
    frame(3);
    EXPECT_EQ(game().updates, updates);

    settle();
    driver.key(test_support::KEY_RETURN);  // closes the statistics
    frame();
    // Closing the statistics of a won level shows the session's start-location screen before the
    // map.
    EXPECT_EQ(top(), session.start_location.get());
    system.pop();  // the start-location dialog closes
    frame();
    EXPECT_EQ(top(), map.get());

    // The full call order of a won level, from building the screen to showing the next location.
    EXPECT_EQ(calls,
              (play_test::Calls{"build_screen", "start", "reset_selection", "end effect won", "salute", "detach_screen",
                                "advance_location forest", "drop_level", "show_start_location forest more"}));
    const auto lines = play_test::log_lines(log.text());
    std::vector<std::string> screens;
    // Only construction and activation lines are compared. GameScreen is activated at its push and
    // again after the statistics and the start location close.
    for (const std::string& line : lines)
        if (line.find("Constructed") != std::string::npos || line.find("::on_activated") != std::string::npos)
            screens.push_back(line);
    EXPECT_EQ(screens, (std::vector<std::string>{"GameScreen Constructed", "GameScreen::on_activated",
                                                 "StatisticScreen Constructed", "GameScreen::on_activated",
                                                 "GameScreen::on_activated"}))
        << log.text();
}

// A goal reached in the last level of a location completes that location before the statistics
// show.
TEST_F(GameScreenTest, TheLastLevelOfALocationCompletesIt)
{
    game().location_levels = 2;  // the level is the second of two
    play();
    level().stat.add_points(340);
    level().goal = true;
    frame(10);
    ASSERT_NE(top_as<LevelStatScreen>(), nullptr);
    EXPECT_TRUE(called("complete_location forest"));
    // The completed location saves the game: the level's points are in its sums by then, once.
    EXPECT_EQ(game().points_at_completion, 340);
    EXPECT_EQ(game().stat().total_points(), 340);
    settle();
    driver.key(test_support::KEY_RETURN);
    frame();
    EXPECT_TRUE(called("show_start_location forest last"));
}

// With goal and loss both set in one frame, the win is taken and no loss effect runs.
TEST_F(GameScreenTest, GoalAndLossInOneFrameTakeTheWin)
{
    play();
    level().goal = true;
    level().lost = true;
    frame(10);
    EXPECT_TRUE(screen->is_won());
    EXPECT_FALSE(screen->is_lost());
    EXPECT_FALSE(called("end effect lost"));
    EXPECT_NE(top_as<LevelStatScreen>(), nullptr);
}

// The loss effect starts in the first frame, but the result waits for a quiet board. Ten frames
// with falls running leave the game screen on top and the screen unfinished.
TEST_F(GameScreenTest, TheResultWaitsForTheEndEffectAndAQuietBoard)
{
    play();
    level().lost = true;
    level().quiet = false;
    frame();
    EXPECT_TRUE(called("end effect lost"));
    frame(10);
    EXPECT_EQ(top(), screen.get());
    EXPECT_FALSE(screen->is_finished());
    level().quiet = true;
    frame();
    EXPECT_TRUE(screen->is_finished());
    EXPECT_NE(top_as<GameOverScreen>(), nullptr);  // the only life is gone
}

struct LossCase {
    const char* name;
    int lives;
    bool game_over;
};

void PrintTo(const LossCase& c, std::ostream* out) { *out << c.name; }

class GameScreenLossTest : public GameScreenTest, public ::testing::WithParamInterface<LossCase> {};

// The game starts with one life and gets lives − 1 more, so LastLife has 1 and LivesLeft has 3. A
// loss costs one life. With no life left the game-over dialog shows, otherwise the failed-level
// dialog. Closing it either ends the game or returns to the map.
TEST_P(GameScreenLossTest, ALostLevelCostsALifeAndClosingTheDialogLeaves)
{
    for (int i = 1; i < GetParam().lives; ++i)
        game().lives().add_life();
    // One turn in the level, which must then appear in the game totals.
    game().fake_level()->stat.add_turn();
    play();
    level().lost = true;
    frame(5);
    if (GetParam().game_over) {
        auto* dialog = top_as<GameOverScreen>();
        ASSERT_NE(dialog, nullptr);
        // Row 4 of the game totals is Turns, after Points, Gold, For gold and Total.
        EXPECT_EQ(dialog->rows()[4].second, L"1");  // the lost level's turn is in the totals
    } else {
        auto* dialog = top_as<LevelFailedScreen>();
        ASSERT_NE(dialog, nullptr);
        // Row 0 of the failed dialog is Lives, counted after the loss: 3 − 1 = 2.
        EXPECT_EQ(dialog->rows()[0].second, std::to_wstring(GetParam().lives - 1));
    }
    EXPECT_EQ(game().lives().count(), GetParam().lives - 1);
    EXPECT_EQ(game().level(), nullptr);
    settle();
    driver.key(test_support::KEY_RETURN);
    frame();
    if (GetParam().game_over) {
        EXPECT_TRUE(system.screens().empty());
        EXPECT_EQ(calls.back(), "finish_game");
    } else {
        EXPECT_EQ(top(), map.get());
        EXPECT_FALSE(called("finish_game"));
    }
}

INSTANTIATE_TEST_SUITE_P(Lives, GameScreenLossTest,
                         ::testing::Values(LossCase{"LastLife", 1, true}, LossCase{"LivesLeft", 3, false}),
                         play_test::CaseName());

// The salute ends within the level's update, but the level is dropped only after that update, so
// the fake never records a drop inside it.
TEST_F(GameScreenTest, TheSaluteEndingInsideTheLevelsUpdateDropsTheLevelAfterIt)
{
    play();
    level().goal = true;
    frame(10);
    ASSERT_NE(top_as<LevelStatScreen>(), nullptr);
    EXPECT_TRUE(called("drop_level"));
    EXPECT_FALSE(called("drop_level inside the level's update"));
}

struct PauseCase {
    const char* name;
    bool pausable;
    bool by_focus_loss;
};

void PrintTo(const PauseCase& c, std::ostream* out) { *out << c.name; }

class GameScreenPauseTest : public GameScreenTest, public ::testing::WithParamInterface<PauseCase> {};

// Space and the session's focus hook both pause only a pausable level. A paused level gets no
// updates, while an unpausable one keeps one update per frame. Space again closes the pause screen
// and play resumes at one update per frame.
TEST_P(GameScreenPauseTest, SpaceAndFocusLossPauseOnlyALevelThatCanPause)
{
    play();
    level().pausable = GetParam().pausable;
    if (GetParam().by_focus_loss) {
        // The screen installs this hook on the session.
        ASSERT_TRUE(session.hook);
        session.hook();
    } else {
        driver.key(VK_SPACE);
    }
    frame();
    EXPECT_EQ(screen->is_paused(), GetParam().pausable);
    EXPECT_EQ(top_as<PauseScreen>() != nullptr, GetParam().pausable);
    const int updates = game().updates;
    frame(3);
    EXPECT_EQ(game().updates - updates, GetParam().pausable ? 0 : 3);
    if (!GetParam().pausable)
        return;
    driver.key(VK_SPACE);
    frame();
    EXPECT_EQ(top(), screen.get());
    EXPECT_FALSE(screen->is_paused());
    const int resumed = game().updates;
    frame();
    EXPECT_EQ(game().updates, resumed + 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, GameScreenPauseTest,
                         ::testing::Values(PauseCase{"SurvivalBySpace", true, false},
                                           PauseCase{"SurvivalByFocusLoss", true, true},
                                           PauseCase{"OtherBySpace", false, false},
                                           PauseCase{"OtherByFocusLoss", false, true}),
                         play_test::CaseName());

// With the game menu on top, neither the focus hook nor push_pause pauses the screen, and the menu
// stays on top.
TEST_F(GameScreenTest, NoPauseWhileADialogIsOnTop)
{
    play();
    level().pausable = true;
    driver.key(test_support::KEY_ESCAPE);
    frame();
    ASSERT_NE(top_as<GameMenuScreen>(), nullptr);
    session.hook();
    screen->push_pause();
    frame();
    EXPECT_FALSE(screen->is_paused());
    EXPECT_NE(top_as<GameMenuScreen>(), nullptr);
}

// Escape opens the game menu and stops the game screen, and settling adds no updates. The return
// button brings play back at one update per frame, without the exit flag.
TEST_F(GameScreenTest, EscapeFreezesPlayUntilTheMenuReturns)
{
    DefaultLogCapture log;
    play();
    driver.key(test_support::KEY_ESCAPE);
    frame();
    auto* menu = top_as<GameMenuScreen>();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(screen->is_running());
    const int updates = game().updates;
    settle();
    EXPECT_EQ(game().updates, updates);
    click(menu->return_button());
    frame();
    EXPECT_EQ(top(), screen.get());
    EXPECT_TRUE(screen->is_running());
    const int resumed = game().updates;
    frame();
    EXPECT_EQ(game().updates, resumed + 1);
    EXPECT_FALSE(called("exit flag"));
    const auto lines = play_test::log_lines(log.text());
    const std::vector<std::string> expected{"GameScreen Constructed", "GameScreen::on_activated",
                                            "GameMenuScreen Constructed", "GameMenuScreen::on_activated",
                                            "GameScreen::on_activated"};
    // Only the expected lines are kept, in log order, so other log lines do not matter.
    std::vector<std::string> screens;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(screens), [&](const std::string& line) {
        return std::find(expected.begin(), expected.end(), line) != expected.end();
    });
    EXPECT_EQ(screens, expected) << log.text();
}

// The menu button's whole plate (80 x 30 at (700, 10) on the screen the properties size) opens the
// game menu: a click a few pixels inside either end, the top or the bottom, far from the label in
// its middle.
TEST_F(GameScreenTest, AClickNearAnyEdgeOfTheMenuPlateOpensTheGameMenu)
{
    // Installs properties that make the game screen 800 × 600 and put the menu button at (700,
    // 10).
    dev_test::InstalledManagers managers(
        "", "<root><game dimensions=\"800; 600\"><menu_button position=\"700; 10\"/></game></root>");
    play();
    ASSERT_EQ(screen->menu_button()->button().get_absolute_position(), (Point2<int>{700, 10}));
    ASSERT_EQ(screen->menu_button()->button().get_dimensions(), (velto::math::Dimensions2<int>{80, 30}));
    // The plate spans x 700..779 and y 10..39. 703 and 776 lie three pixels inside its left and
    // right ends; 12 and 37 lie two pixels inside its top and bottom.
    for (const Point2<int>& at :
         {Point2<int>{703, 25}, Point2<int>{776, 25}, Point2<int>{740, 12}, Point2<int>{740, 37}}) {
        driver.click(at.x, at.y);
        frame();
        auto* menu = top_as<GameMenuScreen>();
        ASSERT_NE(menu, nullptr) << at.x << "," << at.y;
        settle();
        click(menu->return_button());
        frame();
        ASSERT_EQ(top(), screen.get());
    }
}

// Calling on_click directly opens the menu. Its exit button pops both the game and the map and
// sets the exit flag.
TEST_F(GameScreenTest, TheMenusExitPopsTheGameAndTheMap)
{
    play();
    screen->menu_button()->button().on_click();
    frame();
    auto* menu = top_as<GameMenuScreen>();
    ASSERT_NE(menu, nullptr);
    settle();
    click(menu->exit_button());
    frame();
    EXPECT_TRUE(system.screens().empty());
    EXPECT_TRUE(called("exit flag"));
}

// One developer key: whether the switch is on, whether Control is held, the key, and the expected
// won, lost and gold.
struct CheatCase {
    const char* name;
    bool enabled;
    bool control;
    int key;
    bool won, lost;
    int gold;
};

void PrintTo(const CheatCase& c, std::ostream* out) { *out << c.name; }

class GameScreenCheatTest : public GameScreenTest, public ::testing::WithParamInterface<CheatCase> {};

// The game starts with 30 gold. G adds 100, giving 130; Ctrl+G takes 100, giving −70 below zero.
// With the switch off the keys change nothing, and no case leaves the screen paused.
TEST_P(GameScreenCheatTest, DeveloperKeysWorkOnlyWhenEnabled)
{
    Cheats cheats(GetParam().enabled);
    game().stat().set_gold(30);
    play();
    if (GetParam().control)
        key_with_control(GetParam().key);
    else
        driver.key(GetParam().key);
    frame();
    EXPECT_EQ(screen->is_won(), GetParam().won);
    EXPECT_EQ(screen->is_lost(), GetParam().lost);
    EXPECT_EQ(game().stat().gold(), GetParam().gold);
    EXPECT_FALSE(screen->is_paused());
}

INSTANTIATE_TEST_SUITE_P(Keys, GameScreenCheatTest,
                         ::testing::Values(CheatCase{"F11Wins", true, false, VK_F11, true, false, 30},
                                           CheatCase{"CtrlF11Loses", true, true, VK_F11, false, true, 30},
                                           CheatCase{"GGives", true, false, 'G', false, false, 130},
                                           CheatCase{"CtrlGTakesBelowZero", true, true, 'G', false, false, -70},
                                           CheatCase{"F11Disabled", false, false, VK_F11, false, false, 30},
                                           CheatCase{"GDisabled", false, false, 'G', false, false, 30}),
                         play_test::CaseName());

// Space pauses whatever the developer switch says.
TEST_F(GameScreenTest, SpaceStillPausesWithTheDeveloperKeysOff)
{
    Cheats cheats(false);
    play();
    level().pausable = true;
    driver.key(VK_SPACE);
    frame();
    EXPECT_TRUE(screen->is_paused());
}

struct IllCase {
    const char* name;
    int key;
    bool rotates;
};

void PrintTo(const IllCase& c, std::ostream* out) { *out << c.name; }

class GameScreenIllRotationTest : public GameScreenTest, public ::testing::WithParamInterface<IllCase> {};

// The screen installs rotation_check on the level. For this triangle it answers false, holds the
// rotation and puts up a question that stops play. Enter answers yes and rotates the triangle
// once; Escape answers no and leaves it unrotated. Play resumes either way.
TEST_P(GameScreenIllRotationTest, TheBoardRotatesOnlyOnYes)
{
    play();
    ASSERT_TRUE(level().rotation_check);
    const CellList triangle{CellIndex{1, 2}, CellIndex{2, 2}, CellIndex{1, 3}};
    EXPECT_FALSE(level().rotation_check(triangle));
    frame();
    ASSERT_NE(top_as<MessageScreen>(), nullptr);
    EXPECT_FALSE(screen->is_running());
    driver.key(GetParam().key);
    frame();
    EXPECT_EQ(top(), screen.get());
    EXPECT_TRUE(screen->is_running());
    if (GetParam().rotates) {
        ASSERT_EQ(level().rotated.size(), 1u);
        EXPECT_EQ(level().rotated[0], triangle);
    } else {
        EXPECT_TRUE(level().rotated.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, GameScreenIllRotationTest,
                         ::testing::Values(IllCase{"Yes", test_support::KEY_RETURN, true},
                                           IllCase{"No", test_support::KEY_ESCAPE, false}),
                         play_test::CaseName());

// A mode pending in the level is entered within the first frame and stops play. Its screen then
// comes on top, and popping that screen finishes the mode and resumes play.
TEST_F(GameScreenTest, APauseModeOfTheLevelStopsPlayUntilItsScreenCloses)
{
    auto mode = boost::make_shared<play_test::FakeInactiveMode>(calls);
    game().fake_level()->pending_mode = mode;
    play(1);
    EXPECT_TRUE(called("mode enter"));
    EXPECT_FALSE(screen->is_running());
    frame();
    EXPECT_EQ(top(), mode->screen.get());
    system.pop();
    frame();
    EXPECT_TRUE(called("mode finish"));
    EXPECT_TRUE(screen->is_running());
}

// The tutorial is asked for once per frame: 3 after three frames, 4 with the frame that shows it.
// It is not asked for while on top, reaches 6 two frames after it is gone, and stops once the goal
// is reached.
TEST_F(GameScreenTest, ATutorialIsAskedForEveryFrameUntilOneShowsAndNotAfterTheWin)
{
    play(3);
    EXPECT_EQ(level().tutorial_asks, 3);
    auto tutorial = boost::make_shared<velto::kit::BasicScreen>(nullptr, std::string());
    level().pending_tutorial = tutorial;
    frame();
    EXPECT_EQ(top(), tutorial.get());
    frame(2);
    EXPECT_EQ(level().tutorial_asks, 4);
    system.pop();
    frame(2);
    EXPECT_EQ(level().tutorial_asks, 6);
    level().goal = true;
    frame(2);
    EXPECT_EQ(level().tutorial_asks, 6);
}

// A lesson laid over the level; it tells when it lets go of the level.
class FakeLesson : public velto::kit::BasicScreen, public LevelHintScreen {
public:
    // Records "end lesson" in the shared calls when told to end with the level.
    explicit FakeLesson(play_test::Calls& calls) : BasicScreen(nullptr, std::string()), calls_(calls) {}
    void end_with_level() override { calls_.push_back("end lesson"); }

private:
    play_test::Calls& calls_;
};

struct LessonEndCase {
    const char* name;
    bool won;
};

void PrintTo(const LessonEndCase& c, std::ostream* out) { *out << c.name; }

class GameScreenLessonEndTest : public GameScreenTest, public ::testing::WithParamInterface<LessonEndCase> {};

// A lesson on top when the level ends is ended once, in that same frame, before reset_selection
// and the end effect. The result dialog follows, and closing it leads to the start location on a
// win or to the map on a loss. The extra life keeps a loss from ending the game.
TEST_P(GameScreenLessonEndTest, TheLevelsEndEndsItsLessonFirstAndTheResultFollows)
{
    session.start_location = boost::make_shared<velto::kit::BasicScreen>(nullptr, std::string());
    game().lives().add_life();
    play();
    auto lesson = boost::make_shared<FakeLesson>(calls);
    level().pending_tutorial = lesson;
    frame();
    ASSERT_EQ(top(), lesson.get());

    (GetParam().won ? level().goal : level().lost) = true;
    frame();
    // Ended within the frame the end came in, before the level's end starts.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(
        play_test::Calls(calls.end() - 3, calls.end()),
        (play_test::Calls{"end lesson", "reset_selection", GetParam().won ? "end effect won" : "end effect lost"}));
    EXPECT_EQ(top(), screen.get()) << "the lesson left the stack";
    frame(10);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "end lesson"), 1);
    if (GetParam().won)
        ASSERT_NE(top_as<LevelStatScreen>(), nullptr);
    else
        ASSERT_NE(top_as<LevelFailedScreen>(), nullptr);
    settle();
    driver.key(test_support::KEY_RETURN);
    frame();
    EXPECT_EQ(top(), GetParam().won ? session.start_location.get() : map.get());
    EXPECT_EQ(lesson.use_count(), 1) << "the screen let the lesson go";
}

INSTANTIATE_TEST_SUITE_P(Ends, GameScreenLessonEndTest,
                         ::testing::Values(LessonEndCase{"Won", true}, LessonEndCase{"Lost", false}),
                         play_test::CaseName());

// Emptying the stack and dropping the screen ends the lesson before the screen detaches from the
// game.
TEST_F(GameScreenTest, ALessonStillOverTheScreenEndsBeforeTheLevelLeavesIt)
{
    play();
    auto lesson = boost::make_shared<FakeLesson>(calls);
    level().pending_tutorial = lesson;
    frame();
    ASSERT_EQ(top(), lesson.get());
    system.discard_all();
    screen.reset();
    EXPECT_EQ(calls, (play_test::Calls{"build_screen", "start", "end lesson", "detach_screen"}));
}

// The background is the skin's meadow image. The hook is set while the screen lives and cleared
// when it is destroyed. A level that uses the layer gives the screen a fly layer, and the desert
// background name leaves it without a picture.
TEST_F(GameScreenTest, TheScreenHoldsItsPictureControlsAndHook)
{
    play();
    EXPECT_EQ(screen->background(), velto::kit::skin()->image("root/game/background/meadow"));
    ASSERT_NE(screen->menu_button(), nullptr);
    EXPECT_NE(screen->float_points_control(), nullptr);
    EXPECT_EQ(screen->fly_layer(), nullptr);  // no effect uses it
    EXPECT_EQ(calls.front(), "build_screen");
    EXPECT_TRUE(session.hook);

    screen.reset();
    system.discard_all();
    EXPECT_EQ(calls.back(), "detach_screen");
    EXPECT_FALSE(session.hook);

    game().fake_level()->uses_layer = true;
    game().fake_level()->background_name = "desert";
    GameScreen second(session);
    EXPECT_NE(second.fly_layer(), nullptr);
    EXPECT_FALSE(second.background());
}

// With no game, the screen builds no menu button and makes no calls on the game, but still
// installs the hook.
TEST_F(GameScreenTest, WithoutALevelTheScreenShowsOnlyItsPicture)
{
    session.has_game = false;
    play();
    EXPECT_EQ(screen->menu_button(), nullptr);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(session.hook);
}

// With the push effect on, the level neither starts nor updates while the effect shows. The
// 200-frame cap stops an effect that never ends.
TEST_F(GameScreenTest, PlayWaitsForThePushEffect)
{
    map = push_below();
    screen = boost::make_shared<GameScreen>(session);
    system.push(screen);
    frame();
    EXPECT_TRUE(screen->is_effect_shown());
    EXPECT_EQ(game().updates, 0);
    EXPECT_FALSE(called("start"));
    for (int i = 0; i < 200 && screen->is_effect_shown(); ++i)
        frame();
    ASSERT_FALSE(screen->is_effect_shown());
    frame();
    EXPECT_GT(game().updates, 0);
    EXPECT_TRUE(called("start"));
}

// The fade is returned by default. Once a map snapshot is set, the adventure zoom is returned
// instead, and disable_push_effect makes the result null.
TEST_F(GameScreenTest, ThePushEffectIsNoneTheZoomOrTheFade)
{
    GameScreen screen(session);
    velto::kit::ScreenEffect* fade = screen.create_push_effect();
    EXPECT_NE(fade, nullptr);
    EXPECT_NE(fade, &screen.adventure_start_effect());
    screen.adventure_start_effect().set_map_snapshot(boost::make_shared<Kit::MemoryImage>());
    EXPECT_EQ(screen.create_push_effect(), &screen.adventure_start_effect());
    screen.disable_push_effect();
    EXPECT_EQ(screen.create_push_effect(), nullptr);
}

}  // namespace
