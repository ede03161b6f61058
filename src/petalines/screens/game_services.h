#pragma once
// What the play screen and the dialogs around a level ask of the session, the game and the level,
// kept to a few calls so that the screens do not depend on how those are built. The session side
// holds the game in hand and the application's services; the game side its numbers, lives, bonus
// catalogue and the locations; the level side its controls on the screen, its board and its
// goal.
#include "petalines/cells/cell.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

namespace velto::screens {
class Screen;
}

namespace velto::kit {
class BasicScreen;
class Control;
class ScreenSystem;
}  // namespace velto::kit

namespace velto::petalines {

class Bonus;
class BonusInventory;
class BonusShop;
class FloatPointsController;
class FlyPetalinesEffectLayer;
class GameStat;
class LevelStat;
class Lives;
class MenuApp;

// The in-game menu's one need: the options dialog it pushes over itself.
class GameMenuSession {
public:
    virtual ~GameMenuSession() = default;
    virtual boost::shared_ptr<velto::kit::BasicScreen> make_options_screen() = 0;
};

// What the shop reads and writes of the game.
class ShopGame {
public:
    virtual ~ShopGame() = default;
    // The gold wallet.
    virtual GameStat& stat() = 0;
    virtual BonusShop& shop() = 0;
    virtual BonusInventory& bonuses() = 0;
    // The bonus's price in the shop, 0 when it has none (bonus_price of the program's table).
    virtual std::int32_t price_of(const Bonus& bonus) const = 0;
    // Opening the shop clears the game's flag that a new bonus arrived there.
    virtual void clear_new_bonus_flag() = 0;
};

// A pause of play the level asked for (the survival level's shop): it pushes its own screen and
// resumes the level when finished.
class GameScreenInactiveMode {
public:
    virtual ~GameScreenInactiveMode() = default;
    virtual void enter(velto::kit::ScreenSystem& system) = 0;
    virtual void finish() = 0;
};

// The level being played, as its screen sees it.
class GameScreenLevel {
public:
    // Asked before a rotation that involves an ill flower; false keeps the triangle still.
    using RotationCheck = boost::function<bool(const CellList& cells)>;
    // Outcome of the end effect.
    enum EndOutcome : int { won = 0, lost = 1 };

    virtual ~GameScreenLevel() = default;

    // The level description's background name.
    virtual std::string background() const = 0;
    // The level adds its board, panels and goal controls to the screen's root control, and
    // removes them again.
    virtual void build_screen(velto::kit::Control& root) = 0;
    virtual void detach_screen() = 0;
    // The board control's rotation check.
    virtual void set_rotation_check(const RotationCheck& check) = 0;
    // The board selects nothing any more.
    virtual void reset_selection() = 0;
    // The move itself, through the board manager.
    virtual void rotate_cells(const CellList& cells) = 0;
    // No arriving, falling or removing cell and no running score pop-up.
    virtual bool is_board_quiet() const = 0;
    // The board manager's score pop-ups.
    virtual FloatPointsController& float_points() = 0;
    // The level puts its flying effects on the layer (or none).
    virtual void set_effect_layer(FlyPetalinesEffectLayer& layer) = 0;
    // The board slides in.
    virtual void start() = 0;
    // A pause of play or a tutorial screen the level wants shown now; null for none.
    virtual boost::shared_ptr<GameScreenInactiveMode> make_inactive_mode() = 0;
    virtual boost::shared_ptr<velto::screens::Screen> make_tutorial_screen() = 0;
    virtual bool is_goal_reached() const = 0;
    virtual bool is_lost() const = 0;
    virtual bool can_pause() const = 0;
    // The end effect on the root control; done runs once when it has completed.
    virtual void play_end_effect(velto::kit::Control& root, const boost::function<void()>& done,
                                 EndOutcome outcome) = 0;
    virtual void start_complete_salute(const boost::function<void()>& done) = 0;
    virtual std::string location_name() const = 0;
    // The level's index in its location.
    virtual std::int32_t index() const = 0;
    virtual const LevelStat& level_stat() const = 0;
};

// The game in hand, as the play screen sees it.
class GameScreenGame {
public:
    virtual ~GameScreenGame() = default;
    // Advances the level and the play clock.
    virtual void update(float seconds) = 0;
    // The current level, null between levels.
    virtual GameScreenLevel* level() = 0;
    virtual GameStat& stat() = 0;
    virtual Lives& lives() = 0;
    virtual void advance_location(const std::string& location) = 0;
    // The current level goes; level() is null afterwards.
    virtual void drop_level() = 0;
    // The number of levels of the location in the game's level descriptions.
    virtual std::int32_t level_count(const std::string& location) const = 0;
    virtual void complete_location(const std::string& location) = 0;
};

// The session that holds the game, and the application services the play screen uses.
class GameScreenSession : public GameMenuSession {
public:
    // The screen system and the question dialogs.
    virtual MenuApp& app() = 0;
    // Called by the application whenever its window loses the focus; an empty function clears it.
    virtual void set_game_screen_hook(const boost::function<void()>& hook) = 0;
    // Null without a game.
    virtual GameScreenGame* game() = 0;
    virtual void set_exit_flag(bool exit) = 0;
    // The map screen pushes its start-location dialog over the game screen.
    virtual void show_start_location(const std::string& location, bool levels_remain) = 0;
    // The game is over: the high-score hand-off, and the saved game is deleted.
    virtual void finish_game() = 0;
};

}  // namespace velto::petalines
