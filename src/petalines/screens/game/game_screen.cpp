/*
 * on_calculate drives play each frame. It updates the game, shows a result dialog left due, and
 * checks the win and the fail. It starts the level once and takes any pause or tutorial the level
 * offers. An end goes through start_end, then the end effect's callback, then frames that wait for
 * a quiet board. After that comes the salute and the stat dialog, or the failed dialog. Each
 * dialog is pushed as an overlay into its own slot and stops running_. on_activated runs when the
 * screen is on top again, clears the filled slot and resumes play or pops screens.
 */
#include "petalines/screens/game/game_screen.h"

#include "kit/app/kit_app_base.h"
#include "kit/graphics/graphics.h"
#include "petalines/anim/float_points.h"
#include "petalines/board/level_stat.h"
#include "petalines/controls/hud/menu_button.h"
#include "petalines/effects/effect_layers.h"
#include "petalines/io/game_log.h"
#include "petalines/io/memory_report.h"
#include "petalines/levels/level_hints.h"
#include "petalines/screens/dialogs/game_over_screen.h"
#include "petalines/screens/dialogs/level_failed_screen.h"
#include "petalines/screens/dialogs/level_stat_screen.h"
#include "petalines/screens/effects/screen_image.h"
#include "petalines/screens/game/game_input_handler.h"
#include "petalines/screens/game_services.h"
#include "petalines/screens/menu_services.h"
#include "petalines/screens/menus/game_menu_screen.h"
#include "petalines/screens/menus/pause_screen.h"
#include "petalines/stats/game_stat.h"
#include "petalines/stats/lives.h"
#include "velto/kit/gui/screen_system.h"
#include "velto/kit/gui/skin/skin.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

#include <ostream>

namespace velto::petalines {

namespace {
// game_path prefixes the skin keys, for example "root/game/decor" and "root/game/menu_button".
const std::string game_path = "root/game";
}

GameScreen::GameScreen(GameScreenSession& session)
    : BasicScreen(&session.app().screen_system(), game_path),
      session_(session),
      decor_(velto::kit::skin()->image(game_path + "/decor")),
      adventure_start_effect_(this, Kit::kit_app_instance),
      fader_effect_(this, Kit::kit_app_instance, 0.75f)
{
    input_handler_ = std::make_unique<InputHandler>(*this);
    if (GameScreenLevel* level = current_level()) {
        background_ = velto::kit::skin()->find_image(game_path + "/background/" + level->background());
        level->build_screen(*control());
        // The check is bound to this screen: the board asks before an ill rotation, and the move
        // waits for the player's answer.
        level->set_rotation_check(boost::bind(&GameScreen::confirm_ill_rotation, this, boost::placeholders::_1));
        menu_button_ = std::make_unique<MenuButton>(control(), game_path + "/menu_button");
        menu_button_->set_on_click(boost::bind(&GameScreen::open_game_menu, this));
        float_points_control_ = std::make_unique<FloatPointsControl>(control(), &level->float_points());
        // The pop-ups mark the control dirty through this callback. It is emptied before the
        // control goes, in the destructor and in hide_play_controls.
        level->float_points().set_control(boost::bind(&velto::kit::Control::mark_dirty, float_points_control_.get()));
        fly_layer_ = std::make_unique<FlyPetalinesEffectLayer>(control());
        level->set_effect_layer(*fly_layer_);
        // The layer is kept only if the level put an effect on it.
        if (fly_layer_->is_empty())
            fly_layer_.reset();
    }
    // The hook points at this screen, so the destructor empties it again.
    session_.set_game_screen_hook(boost::bind(&GameScreen::push_pause, this));
    log_line(game_log(), "GameScreen Constructed") << std::endl;
}

GameScreen::~GameScreen()
{
    if (GameScreenLevel* level = current_level()) {
        // false: the destructor only ends the hint and does not ask the screen system to pop it.
        end_tutorial_screen(false);
        // The pop-ups outlive the screen with the level: they must not reach the control any more.
        if (float_points_control_)
            level->float_points().set_control({});
        level->detach_screen();
    }
    session_.set_game_screen_hook({});
}

GameScreenLevel* GameScreen::current_level() const
{
    GameScreenGame* game = session_.game();
    return game ? game->level() : nullptr;
}

velto::kit::ScreenSystem& GameScreen::system() const { return session_.app().screen_system(); }

void GameScreen::on_calculate()
{
    BasicScreen::on_calculate();
    // The frame time is read on every call, even while play is stopped.
    frame_time_ = frame_seconds(Kit::kit_app_instance);
    // Play stops while a dialog holds running_ false, while paused, or while the control is
    // hidden.
    if (!running_ || paused_ || !control()->is_visible())
        return;
    GameScreenGame* game = session_.game();
    if (!game)
        return;
    game->update(frame_time_);
    // on_salute_finished sets this inside game->update, and it is handled just after update
    // returns. It must come before the finished_ test, because finished_ is already true by then.
    if (level_stat_due_) {
        level_stat_due_ = false;
        show_level_stat();
    }
    if (finished_)
        return;
    // The win is checked first: once won_ is set, check_fail returns at once. A goal reached in
    // the same frame as a loss therefore counts as a win.
    check_win();
    check_fail();
    GameScreenLevel* level = current_level();
    if (!level)
        return;
    if (!level_started_) {
        level_started_ = true;
        level->start();
    }
    // A pause mode stops the frame step until on_activated finishes it.
    if (auto mode = level->make_inactive_mode()) {
        inactive_mode_ = mode;
        mode->enter(system());
        running_ = false;
    }
    // tutorial_screen_ is cleared on every activation, so the level is asked again after any
    // dialog closes.
    if (!tutorial_screen_ && !won_) {
        tutorial_screen_ = level->make_tutorial_screen();
        if (tutorial_screen_)
            system().push_overlay(tutorial_screen_);
    }
}

void GameScreen::check_win()
{
    GameScreenLevel* level = current_level();
    // The first call that finds the goal reached starts the end effect. Later calls wait for both
    // the effect and a quiet board, then start the salute once.
    if (lost_ || salute_started_ || !level)
        return;
    if (!won_) {
        start_end(*level, won_, level->is_goal_reached() || debug_force_win_, &GameScreen::on_win_effect_finished,
                  GameScreenLevel::won);
        return;
    }
    if (!level->is_board_quiet() || !win_effect_done_)
        return;
    salute_started_ = true;
    level->start_complete_salute(boost::bind(&GameScreen::on_salute_finished, this));
}

void GameScreen::check_fail()
{
    GameScreenLevel* level = current_level();
    if (won_ || !level)
        return;
    if (!lost_) {
        start_end(*level, lost_, level->is_lost() || debug_force_fail_, &GameScreen::on_fail_effect_finished,
                  GameScreenLevel::lost);
        return;
    }
    // finished_ is set before the dialog, so on_calculate stops checking the end.
    if (!level->is_board_quiet() || !fail_effect_done_)
        return;
    finished_ = true;
    show_level_failed();
}

void GameScreen::start_end(GameScreenLevel& level, bool& ended, bool due, void (GameScreen::*done)(),
                           GameScreenLevel::EndOutcome outcome)
{
    // ended is passed by reference, so the same steps set either won_ or lost_.
    if (!due)
        return;
    ended = true;
    end_tutorial_screen(true);
    level.reset_selection();
    // done is a member pointer bound to this screen. For example, on_win_effect_finished then sets
    // win_effect_done_.
    level.play_end_effect(*control(), boost::bind(done, this), outcome);
}

void GameScreen::end_tutorial_screen(bool pop)
{
    if (!tutorial_screen_)
        return;
    // At once: the pop is only queued, and a screen that is not on top by then stays.
    if (auto* hint = dynamic_cast<LevelHintScreen*>(tutorial_screen_.get()))
        hint->end_with_level();
    // Nothing opens over it while the level is played: it is the top unless it has gone already.
    if (pop)
        system().pop_screen(tutorial_screen_.get());
}

void GameScreen::on_win_effect_finished() { win_effect_done_ = true; }

void GameScreen::on_fail_effect_finished() { fail_effect_done_ = true; }

void GameScreen::on_salute_finished()
{
    // The level runs this from its own update; dropping it there would free it under its own call,
    // so the dialog follows as soon as the game's update has returned.
    finished_ = true;
    level_stat_due_ = true;
}

void GameScreen::hide_play_controls()
{
    // The callback is emptied only while the control exists, and before the control is destroyed.
    if (GameScreenLevel* level = current_level())
        if (float_points_control_)
            level->float_points().set_control({});
    float_points_control_.reset();
    fly_layer_.reset();
    if (menu_button_)
        menu_button_->hide();
}

GameScreenLevel* GameScreen::end_play()
{
    GameScreenLevel* level = current_level();
    if (!level)
        return nullptr;
    hide_play_controls();
    // The play controls go before the level detaches its own controls.
    level->detach_screen();
    running_ = false;
    return level;
}

void GameScreen::show_level_stat()
{
    GameScreenGame* game = session_.game();
    GameScreenLevel* level = end_play();
    if (!level)
        return;
    debug_force_win_ = false;

    // The location, index and stat are copied before drop_level, because the level is gone
    // afterwards.
    const std::string location = level->location_name();
    const std::int32_t index = level->index();
    const LevelStat stat = level->level_stat();
    // The sums hold the level before completing the location saves the game.
    game->stat().add_level_stat(stat);
    game->advance_location(location);
    game->drop_level();
    // Indices start at 0: in a location of 5 levels, index 4 gives 5 == 5 and completes the
    // location.
    if (game->level_count(location) == index + 1) {
        game->complete_location(location);
        levels_remain_ = false;
    } else {
        levels_remain_ = true;
    }
    next_location_ = location;
    // next_location_ and levels_remain_ wait for on_activated, which hands them to the
    // start-location dialog once this dialog closes.
    level_stat_screen_ = boost::make_shared<LevelStatScreen>(stat);
    system().push_overlay(level_stat_screen_);
}

void GameScreen::show_level_failed()
{
    GameScreenGame* game = session_.game();
    GameScreenLevel* level = end_play();
    if (!level)
        return;
    debug_force_fail_ = false;

    // The life is lost before counting: with 1 life left the count becomes 0 and the game-over
    // dialog opens.
    game->lives().lose_life();
    const std::int32_t lives = game->lives().count();
    // The level's stat is read here and at the failed dialog, both before drop_level.
    game->stat().add_level_stat(level->level_stat());
    if (lives == 0) {
        game_over_screen_ = boost::make_shared<GameOverScreen>(game->stat());
        system().push_overlay(game_over_screen_);
    } else {
        level_failed_screen_ = boost::make_shared<LevelFailedScreen>(level->level_stat(), lives);
        system().push_overlay(level_failed_screen_);
    }
    game->drop_level();
}

void GameScreen::on_activated()
{
    log_line(game_log(), "GameScreen::on_activated") << std::endl;
    log_memory_report_when_asked();
    BasicScreen::on_activated();
    // Any held tutorial screen is released on every activation.
    tutorial_screen_.reset();
    if (pause_screen_) {
        pause_screen_.reset();
        paused_ = false;
    }
    if (ill_rotation_question_) {
        running_ = true;
        ill_rotation_question_.reset();
    }
    if (game_menu_screen_) {
        running_ = true;
        // With exit chosen, the method pops twice and returns before any other slot is looked at.
        if (game_menu_screen_->is_exit_chosen()) {
            session_.set_exit_flag(true);
            system().pop();
            system().pop();
            return;
        }
        game_menu_screen_.reset();
    }
    // This is set when the start-location dialog was pushed. It is tested before the stat slot, so
    // the flag set in this same call takes effect only at the next activation.
    if (pop_on_activation_) {
        pop_on_activation_ = false;
        system().pop();
    }
    if (level_stat_screen_) {
        level_stat_screen_.reset();
        session_.show_start_location(next_location_, levels_remain_);
        pop_on_activation_ = true;
    } else if (level_failed_screen_) {
        level_failed_screen_.reset();
        system().pop();
    }
    // Game over pops twice and then hands the game to finish_game.
    if (game_over_screen_) {
        game_over_screen_.reset();
        system().pop();
        system().pop();
        session_.finish_game();
    }
    if (inactive_mode_) {
        inactive_mode_->finish();
        inactive_mode_.reset();
        running_ = true;
    }
}

void GameScreen::on_escape() { open_game_menu(); }

void GameScreen::open_game_menu()
{
    game_menu_screen_ = boost::make_shared<GameMenuScreen>(session_);
    system().push_overlay(game_menu_screen_);
    running_ = false;
}

void GameScreen::push_pause()
{
    // A pause opens only from the top screen, and never twice.
    if (system().top().get() != this || paused_)
        return;
    GameScreenLevel* level = current_level();
    if (!level || !level->can_pause())
        return;
    pause_screen_ = boost::make_shared<PauseScreen>(system());
    system().push_overlay(pause_screen_);
    paused_ = true;
}

bool GameScreen::confirm_ill_rotation(const CellList& cells)
{
    const std::wstring text = velto::kit::skin()->text("root/rotate_ill_warning/@text");
    ill_rotation_question_ = boost::make_shared<MessageScreen>(
        session_.app(), MessageScreen::ButtonSet::yes_no, text,
        boost::bind(&GameScreen::on_ill_rotation_answer, this, cells, boost::placeholders::_1));
    system().push_overlay(ill_rotation_question_);
    running_ = false;
    // The rotation is always refused here. The cells are copied into the bound answer, and
    // on_ill_rotation_answer makes the move later.
    return false;
}

void GameScreen::on_ill_rotation_answer(const CellList& cells, MessageScreen::ButtonType answer)
{
    // Any answer but yes drops the move. running_ is restored by on_activated either way.
    if (answer != MessageScreen::ButtonType::yes)
        return;
    if (GameScreenLevel* level = current_level())
        level->rotate_cells(cells);
}

void GameScreen::disable_push_effect() { push_effect_disabled_ = true; }

velto::kit::ScreenEffect* GameScreen::create_push_effect()
{
    if (push_effect_disabled_)
        return nullptr;
    // The adventure zoom is used only while the effect holds a map snapshot.
    if (adventure_start_effect_.map_snapshot())
        return &adventure_start_effect_;
    return &fader_effect_;
}

void GameScreen::on_draw(Kit::Graphics* g)
{
    // The decor is drawn over the background, and a null image is skipped.
    if (background_)
        g->DrawImage(background_, 0, 0);
    if (decor_)
        g->DrawImage(decor_, 0, 0);
}

}  // namespace velto::petalines
