/*
 * Adapts the session's Game and Level to the interfaces the game screen works with.
 * SessionGameScreen hands out a GameOfScreen around the session's current game, and GameOfScreen
 * hands out a LevelOfScreen around that game's current level. Each wrapper is cached, rebuilt when
 * the wrapped object's address changes and dropped when there is none, so a pointer obtained
 * earlier is destroyed once the game or level changes. SessionShop reaches the shop, bonuses and
 * stat through the session's game at every call, and most other methods forward straight to the
 * session, game or level.
 */
#include "petalines/play/game_screen_session.h"

#include "petalines/app/app.h"
#include "petalines/board/board_manager.h"
#include "petalines/bonuses/bonus_price.h"
#include "petalines/controls/board_control.h"
#include "petalines/game/game.h"
#include "petalines/game/game_inactive_mode.h"
#include "petalines/game/game_session.h"
#include "petalines/levels/level.h"
#include "petalines/play/session_application.h"
#include "petalines/play/session_menus.h"
#include "petalines/play/session_tutorials.h"
#include "petalines/screens/options/options_screen.h"
#include "velto/kit/gui/screen_system.h"

#include <boost/make_shared.hpp>

namespace velto::petalines {

namespace {

class InactiveModeOf : public GameScreenInactiveMode {
public:
    // Wraps the level's GameInactiveMode so the screen sees only enter and finish; the request's
    // screen and completion callback go straight to it.
    explicit InactiveModeOf(const InactiveModeRequest& request) : mode_(request.screen, request.on_finished) {}
    void enter(velto::kit::ScreenSystem& system) override { mode_.enter(system); }
    void finish() override { mode_.finish(); }

private:
    GameInactiveMode mode_;
};

// Null when the level has no board control or it is some other kind of control, which makes the
// selection and rotation check calls below do nothing.
BoardControl* board_control_of(const Level& level) { return dynamic_cast<BoardControl*>(level.board_control()); }

}  // namespace

std::string LevelOfScreen::background() const { return level_->desc().background; }

void LevelOfScreen::build_screen(velto::kit::Control& root) { level_->build_screen(root); }

void LevelOfScreen::detach_screen() { level_->detach_screen(); }

void LevelOfScreen::set_rotation_check(const RotationCheck& check)
{
    if (BoardControl* control = board_control_of(*level_)) {
        // The board control's check also receives the BoardManager, which the lambda drops. The
        // lambda holds its own copy of the screen's check, so it does not depend on the caller's.
        // An empty check is handed on as an empty function rather than wrapped.
        if (check)
            control->set_rotation_check([check](BoardManager&, const CellList& cells) { return check(cells); });
        else
            control->set_rotation_check({});
    }
}

void LevelOfScreen::reset_selection()
{
    if (BoardControl* control = board_control_of(*level_))
        control->reset_selection();
}

void LevelOfScreen::rotate_cells(const CellList& cells)
{
    if (BoardManager* manager = level_->board_manager())
        manager->rotate_cells(cells);
}

bool LevelOfScreen::is_board_quiet() const
{
    BoardManager* manager = level_->board_manager();
    // The board counts as quiet when there is no board manager at all, or when nothing is pending
    // and the board has settled.
    return !manager || (manager->pending().empty() && manager->is_settled());
}

FloatPointsController& LevelOfScreen::float_points() { return *level_->board_manager()->float_points(); }

void LevelOfScreen::set_effect_layer(FlyPetalinesEffectLayer& layer) { level_->set_effect_layer(layer); }

void LevelOfScreen::start() { level_->start(); }

boost::shared_ptr<GameScreenInactiveMode> LevelOfScreen::make_inactive_mode()
{
    const InactiveModeRequest request = level_->make_inactive_mode(*hints_);
    // A request that tests false gives a null pointer.
    if (!request)
        return {};
    return boost::make_shared<InactiveModeOf>(request);
}

boost::shared_ptr<velto::screens::Screen> LevelOfScreen::make_tutorial_screen()
{
    return level_->make_tutorial_screen(*hints_);
}

bool LevelOfScreen::is_goal_reached() const { return level_->is_goal_reached(); }

bool LevelOfScreen::is_lost() const { return level_->is_lost(); }

bool LevelOfScreen::can_pause() const { return level_->can_pause(); }

void LevelOfScreen::play_end_effect(velto::kit::Control& root, const boost::function<void()>& done, EndOutcome outcome)
{
    // EndOutcome is handed on as its integer value.
    level_->play_end_effect(root, done, static_cast<int>(outcome));
}

void LevelOfScreen::start_complete_salute(const boost::function<void()>& done) { level_->start_complete_salute(done); }

std::string LevelOfScreen::location_name() const { return level_->location_name(); }

std::int32_t LevelOfScreen::index() const { return level_->index(); }

const LevelStat& LevelOfScreen::level_stat() const { return level_->level_stat(); }

void GameOfScreen::update(float seconds) { game_->update(seconds); }

GameScreenLevel* GameOfScreen::level()
{
    Level* level = game_->level();
    if (!level) {
        level_.reset();
        return nullptr;
    }
    // A wrapper around an older level is replaced, so a pointer returned earlier is destroyed once
    // the game moves to another level.
    if (!level_ || level_->level() != level)
        level_ = std::make_unique<LevelOfScreen>(*level, *hints_);
    return level_.get();
}

GameStat& GameOfScreen::stat() { return game_->stat(); }

Lives& GameOfScreen::lives() { return game_->lives(); }

void GameOfScreen::advance_location(const std::string& location) { game_->advance_location(location); }

void GameOfScreen::drop_level()
{
    // The wrapper is reset first, before the game drops its level, so it never refers to a dropped
    // level.
    level_.reset();
    game_->drop_level();
}

std::int32_t GameOfScreen::level_count(const std::string& location) const
{
    return game_->levels_desc().level_count(location);
}

void GameOfScreen::complete_location(const std::string& location) { game_->complete_location(location); }

Game& SessionShop::game() const { return *session_->game(); }

GameStat& SessionShop::stat() { return game().stat(); }

BonusShop& SessionShop::shop() { return game().shop(); }

BonusInventory& SessionShop::bonuses() { return game().bonuses(); }

std::int32_t SessionShop::price_of(const Bonus& bonus) const { return bonus_price(bonus); }

void SessionShop::clear_new_bonus_flag() { game().clear_new_bonus_flag(); }

SessionGameScreen::SessionGameScreen(GameSession& session, SessionApplication& app, SessionOptions& options,
                                     SessionHints& hints)
    : session_(&session), app_(&app), options_(&options), hints_(&hints)
{}

SessionGameScreen::~SessionGameScreen() = default;

boost::shared_ptr<velto::kit::BasicScreen> SessionGameScreen::make_options_screen()
{
    return boost::make_shared<OptionsScreen>(*options_);
}

MenuApp& SessionGameScreen::app() { return app_->menus(); }

void SessionGameScreen::set_game_screen_hook(const boost::function<void()>& hook)
{
    app_->app().set_game_screen_hook(hook);
}

GameScreenGame* SessionGameScreen::game()
{
    Game* game = session_->game();
    if (!game) {
        game_.reset();
        return nullptr;
    }
    // Caching works as in GameOfScreen::level: the wrapper is rebuilt when the session's game is a
    // different object.
    if (!game_ || &game_->game() != game)
        game_ = std::make_unique<GameOfScreen>(*game, *hints_);
    return game_.get();
}

void SessionGameScreen::set_exit_flag(bool exit) { session_->set_exit_flag(exit); }

void SessionGameScreen::show_start_location(const std::string& location, bool levels_remain)
{
    // The session takes the flag as the number 1 or 0.
    session_->show_start_location(location, levels_remain ? 1 : 0);
}

void SessionGameScreen::finish_game() { session_->finish_game(); }

}  // namespace velto::petalines
