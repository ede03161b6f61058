/*
 * Every fake appends to the same Calls vector, held by reference, so a test reads one ordered
 * record across the session, game, level and inactive mode. The session owns the game, and the
 * game owns the level until drop_level destroys it. Tests steer the fakes through public fields
 * set before the screen asks, such as flags, pending screens and lengths. They advance the end of
 * a level by calling the game's update, which forwards to the level's update while a level
 * remains. The list must outlive the fakes, since none of them copies it.
 */
#pragma once
// Stand-ins for the session, the game and the level behind the game screen. They record what the
// screen asks of them in one shared list, and the level plays its part of the end of a level as
// the real one does: the end effect's completion runs on the update after it was started, the
// salute's a set number of updates after it began, both from inside the level's update.
#include "petalines/anim/float_points.h"
#include "petalines/board/game_events_listener_list.h"
#include "petalines/board/level_stat.h"
#include "petalines/effects/effect_layers.h"
#include "petalines/effects/fly_visualizer.h"
#include "petalines/screens/game_services.h"
#include "petalines/screens/menu_fixture.h"
#include "petalines/stats/game_stat.h"
#include "petalines/stats/lives.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace play_test {

using Calls = std::vector<std::string>;

// Gives set_effect_layer something to add to the layer; its draw does nothing.
class NullVisualizer : public velto::petalines::FlyPetalinesVisualizer {
public:
    void draw(Kit::Graphics&) override {}
};

class FakeInactiveMode : public velto::petalines::GameScreenInactiveMode {
public:
    explicit FakeInactiveMode(Calls& calls) : calls_(calls) {}
    // Records the entry first, then pushes this mode's own screen as an overlay on the given
    // system, so a test can look for that screen there.
    void enter(velto::kit::ScreenSystem& system) override
    {
        calls_.push_back("mode enter");
        system.push_overlay(screen);
    }
    void finish() override { calls_.push_back("mode finish"); }

    // Made with no screen system and an empty name; a test may replace it before the mode is
    // entered.
    boost::shared_ptr<velto::kit::BasicScreen> screen = boost::make_shared<velto::kit::BasicScreen>(nullptr,
                                                                                                    std::string());

private:
    Calls& calls_;
};

class FakeLevel : public velto::petalines::GameScreenLevel {
public:
    explicit FakeLevel(Calls& calls) : calls_(calls) {}

    // The level's own frame: runs a due completion from inside.
    void update()
    {
        // Raised only for the length of this call, so FakeGame::drop_level can tell a drop made
        // from inside a completion from one made outside.
        in_update = true;
        // The post-increment delays the end effect by one extra update. play_end_effect sets the
        // count to 0; the first update sees 0 and raises it to 1; the second sees 1 and runs the
        // completion. std::exchange empties the stored function before calling it, so it runs
        // once, and a completion that starts a new effect keeps the function it has just stored.
        if (end_done && end_started_frames++ >= 1)
            std::exchange(end_done, {})();
        // This uses a pre-increment: with salute_length 3 the completion runs on the third update
        // after start_complete_salute, and a length of 1 or less runs it on the first.
        if (salute_done && ++salute_frames >= salute_length)
            std::exchange(salute_done, {})();
        in_update = false;
    }

    std::string background() const override { return background_name; }
    void build_screen(velto::kit::Control&) override { calls_.push_back("build_screen"); }
    void detach_screen() override { calls_.push_back("detach_screen"); }
    // Kept so a test can call the check the screen installed.
    void set_rotation_check(const RotationCheck& check) override { rotation_check = check; }
    void reset_selection() override { calls_.push_back("reset_selection"); }
    void rotate_cells(const velto::petalines::CellList& cells) override { rotated.push_back(cells); }
    bool is_board_quiet() const override { return quiet; }
    velto::petalines::FloatPointsController& float_points() override { return popups; }
    void set_effect_layer(velto::petalines::FlyPetalinesEffectLayer& layer) override
    {
        // The layer is touched only when a test sets uses_layer.
        if (uses_layer)
            layer.add_visualizer(&visualizer);
    }
    void start() override { calls_.push_back("start"); }
    boost::shared_ptr<velto::petalines::GameScreenInactiveMode> make_inactive_mode() override
    {
        // Hands out the prepared mode once; later calls get null until a test sets pending_mode
        // again.
        return std::exchange(pending_mode, nullptr);
    }
    boost::shared_ptr<velto::screens::Screen> make_tutorial_screen() override
    {
        // Counts every request, including those answered with null, then hands out the prepared
        // tutorial once.
        ++tutorial_asks;
        return std::exchange(pending_tutorial, nullptr);
    }
    bool is_goal_reached() const override { return goal; }
    bool is_lost() const override { return lost; }
    bool can_pause() const override { return pausable; }
    void play_end_effect(velto::kit::Control&, const boost::function<void()>& done, EndOutcome outcome) override
    {
        // Any outcome other than won is recorded as lost.
        calls_.push_back(outcome == won ? "end effect won" : "end effect lost");
        // A new completion replaces one not yet run and restarts its count from 0.
        end_done = done;
        end_started_frames = 0;
    }
    void start_complete_salute(const boost::function<void()>& done) override
    {
        calls_.push_back("salute");
        salute_done = done;
        salute_frames = 0;
    }
    std::string location_name() const override { return "forest"; }
    std::int32_t index() const override { return level_index; }
    const velto::petalines::LevelStat& level_stat() const override { return stat; }

    std::string background_name = "meadow";
    RotationCheck rotation_check;
    std::vector<velto::petalines::CellList> rotated;
    bool quiet = true;
    bool goal = false;
    bool lost = false;
    bool pausable = false;
    bool uses_layer = false;
    bool in_update = false;
    int level_index = 1;
    // Number of level updates from the salute's start to its completion.
    int salute_length = 3;
    int tutorial_asks = 0;
    velto::petalines::LevelStat stat;
    velto::petalines::FloatPointsController popups;
    NullVisualizer visualizer;
    boost::shared_ptr<velto::petalines::GameScreenInactiveMode> pending_mode;
    boost::shared_ptr<velto::screens::Screen> pending_tutorial;

private:
    Calls& calls_;
    boost::function<void()> end_done;
    int end_started_frames = 0;
    boost::function<void()> salute_done;
    int salute_frames = 0;
};

class FakeGame : public velto::petalines::GameScreenGame {
public:
    explicit FakeGame(Calls& calls) : calls_(calls), level_(std::make_unique<FakeLevel>(calls)) {}

    void update(float) override
    {
        // Counted even after the level is dropped, when the update no longer reaches any level.
        ++updates;
        if (level_)
            level_->update();
    }
    velto::petalines::GameScreenLevel* level() override { return level_.get(); }
    velto::petalines::GameStat& stat() override { return stat_; }
    velto::petalines::Lives& lives() override { return lives_; }
    void advance_location(const std::string& location) override { calls_.push_back("advance_location " + location); }
    void drop_level() override
    {
        // The check is made before the reset, while the level still exists; after this line
        // level() and fake_level() return null.
        calls_.push_back(level_ && level_->in_update ? "drop_level inside the level's update" : "drop_level");
        level_.reset();
    }
    std::int32_t level_count(const std::string&) const override { return location_levels; }
    void complete_location(const std::string& location) override
    {
        calls_.push_back("complete_location " + location);
        // Overwrites any earlier snapshot; the value stays -1 if no location is ever completed.
        points_at_completion = stat_.total_points();
    }

    FakeLevel* fake_level() { return level_.get(); }

    // The game's sums when the location was completed (which saves the game).
    std::int32_t points_at_completion = -1;

    int updates = 0;
    int location_levels = 5;
    velto::petalines::GameEventsListenerList listeners;
    // Declared after listeners, because members are built in declaration order and the stat is
    // given the list.
    velto::petalines::GameStat stat_{listeners, {}};
    // No levels document: one life.
    velto::petalines::Lives lives_{"adventure", "no/such/levels.xml"};

private:
    Calls& calls_;
    std::unique_ptr<FakeLevel> level_;
};

class FakeGameSession : public velto::petalines::GameScreenSession {
public:
    FakeGameSession(menu_test::FakeApp& app, Calls& calls) : app_(app), calls_(calls), game_(calls) {}

    boost::shared_ptr<velto::kit::BasicScreen> make_options_screen() override { return options; }
    velto::petalines::MenuApp& app() override { return app_; }
    // Stored for the test to call in place of the session.
    void set_game_screen_hook(const boost::function<void()>& hook_) override { hook = hook_; }
    // With has_game cleared, the screen is handed null.
    velto::petalines::GameScreenGame* game() override { return has_game ? &game_ : nullptr; }
    void set_exit_flag(bool exit) override { calls_.push_back(exit ? "exit flag" : "no exit flag"); }
    void show_start_location(const std::string& location, bool levels_remain) override
    {
        // Records whether levels remain as " more" or " last"; the overlay is pushed only when a
        // test has set start_location.
        calls_.push_back("show_start_location " + location + (levels_remain ? " more" : " last"));
        if (start_location)
            app_.screen_system().push_overlay(start_location);
    }
    void finish_game() override { calls_.push_back("finish_game"); }

    FakeGame& fake_game() { return game_; }

    boost::function<void()> hook;
    bool has_game = true;
    boost::shared_ptr<velto::kit::BasicScreen> options;
    // What the map pushes over the game screen after a won level.
    boost::shared_ptr<velto::kit::BasicScreen> start_location;

private:
    menu_test::FakeApp& app_;
    Calls& calls_;
    FakeGame game_;
};

}  // namespace play_test
