/*
 * Adapts the game session, its game and the level being played to the interfaces that the game
 * screen, the game menu and the shop take. SessionGameScreen owns a GameOfScreen over the
 * session's game, and GameOfScreen owns a LevelOfScreen over a level. SessionShop reaches the game
 * through the session alone. Every adapter keeps plain pointers to the objects handed to its
 * constructor, so those objects must outlive it; only the unique_ptr members are owned. In
 * PlayServices the session, the application, the options and the hints are all made before the
 * game screen view that points at them.
 */
#pragma once
// The game session, its game and the level being played as the game screen, the game menu and the
// shop see them.
#include "petalines/screens/game_services.h"

#include <memory>

namespace velto::petalines {

class Game;
class GameSession;
class Level;
class SessionApplication;
class SessionHints;
class SessionOptions;

class LevelOfScreen : public GameScreenLevel {
public:
    // Keeps the addresses of the level and the hints, not copies; the level must stay alive as
    // long as this view is used.
    LevelOfScreen(Level& level, SessionHints& hints) : level_(&level), hints_(&hints) {}
    std::string background() const override;
    void build_screen(velto::kit::Control& root) override;
    void detach_screen() override;
    void set_rotation_check(const RotationCheck& check) override;
    void reset_selection() override;
    void rotate_cells(const CellList& cells) override;
    bool is_board_quiet() const override;
    FloatPointsController& float_points() override;
    void set_effect_layer(FlyPetalinesEffectLayer& layer) override;
    void start() override;
    boost::shared_ptr<GameScreenInactiveMode> make_inactive_mode() override;
    boost::shared_ptr<velto::screens::Screen> make_tutorial_screen() override;
    bool is_goal_reached() const override;
    bool is_lost() const override;
    bool can_pause() const override;
    void play_end_effect(velto::kit::Control& root, const boost::function<void()>& done, EndOutcome outcome) override;
    void start_complete_salute(const boost::function<void()>& done) override;
    std::string location_name() const override;
    std::int32_t index() const override;
    const LevelStat& level_stat() const override;

    Level* level() const { return level_; }

private:
    Level* level_;
    SessionHints* hints_;
};

class GameOfScreen : public GameScreenGame {
public:
    GameOfScreen(Game& game, SessionHints& hints) : game_(&game), hints_(&hints) {}
    void update(float seconds) override;
    GameScreenLevel* level() override;
    GameStat& stat() override;
    Lives& lives() override;
    void advance_location(const std::string& location) override;
    void drop_level() override;
    std::int32_t level_count(const std::string& location) const override;
    void complete_location(const std::string& location) override;
    Game& game() { return *game_; }

private:
    Game* game_;
    SessionHints* hints_;
    // The owned level view; it points into a level of the game, so it must not be used once that
    // level is gone.
    std::unique_ptr<LevelOfScreen> level_;
};

class SessionShop : public ShopGame {
public:
    explicit SessionShop(GameSession& session) : session_(&session) {}
    GameStat& stat() override;
    BonusShop& shop() override;
    BonusInventory& bonuses() override;
    std::int32_t price_of(const Bonus& bonus) const override;
    void clear_new_bonus_flag() override;

private:
    // Reached through session_, the only state this view keeps.
    Game& game() const;
    GameSession* session_;
};

class SessionGameScreen : public GameScreenSession {
public:
    // The four references are kept as pointers, not copied, and none of them is owned.
    SessionGameScreen(GameSession& session, SessionApplication& app, SessionOptions& options, SessionHints& hints);
    ~SessionGameScreen() override;
    boost::shared_ptr<velto::kit::BasicScreen> make_options_screen() override;
    MenuApp& app() override;
    void set_game_screen_hook(const boost::function<void()>& hook) override;
    GameScreenGame* game() override;
    void set_exit_flag(bool exit) override;
    void show_start_location(const std::string& location, bool levels_remain) override;
    void finish_game() override;

private:
    GameSession* session_;
    SessionApplication* app_;
    SessionOptions* options_;
    SessionHints* hints_;
    std::unique_ptr<GameOfScreen> game_;
};

}  // namespace velto::petalines
