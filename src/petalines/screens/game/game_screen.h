#pragma once
// The screen on which one level is played. It owns nothing of the game: the session holds the
// game, the game the level, and the level builds and removes its own controls on the screen. The
// screen runs the frame loop of play, ends the level (the end effect, the wait for a quiet board,
// the salute, the result dialog), opens the dialogs of play (the game menu, the pause, the question
// before an ill rotation) and draws the picture behind the board. Every dialog is an overlay: the
// screen keeps a slot per kind, stops play while one is open and, when it is activated again,
// learns which one closed by the filled slot. A lesson or hint the level laid over the screen ends
// as soon as the level's end is due, before the level goes; one the level shows during its loss
// holds the game, and with it the end, until the player closes it.
//
//   auto screen = boost::make_shared<GameScreen>(session);
//   screen_system.push(screen);
#include "kit/graphics/image.h"
#include "petalines/cells/cell.h"
#include "petalines/screens/dialogs/message_screen.h"
#include "petalines/screens/effects/adventure_start_level_push_screen_effect.h"
#include "petalines/screens/effects/non_modal_fader_push_screen_effect.h"
#include "petalines/screens/game_services.h"
#include "velto/kit/gui/basic_screen.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

namespace velto::petalines {

class FloatPointsControl;
class FlyPetalinesEffectLayer;
class GameMenuScreen;
class GameOverScreen;
class LevelFailedScreen;
class LevelStatScreen;
class MenuButton;
class PauseScreen;

class GameScreen : public velto::kit::BasicScreen {
public:
    // The keys of play (game_input_handler.h).
    class InputHandler;

    // With the session's current level the level builds its controls on the screen; without one
    // the screen shows only its picture. A missing decor image raises the skin's image error.
    explicit GameScreen(GameScreenSession& session);
    // Ends the level's lesson and removes the level's controls while the session still has the
    // level, and clears the pause hook.
    ~GameScreen() override;

    // Reacts to the dialog that closed.
    void on_activated() override;
    // The frame step of play.
    void on_calculate() override;
    // Opens the game menu.
    void on_escape() override;
    // The background, then the decor.
    void on_draw(Kit::Graphics* g) override;
    // None when disabled; the adventure zoom when the map gave it a snapshot; else the cross-fade.
    velto::kit::ScreenEffect* create_push_effect() override;

    void check_win();
    void check_fail();
    // Pushes the menu and stops play.
    void open_game_menu();
    // Pushes the pause dialog when the screen is on top, not paused, and the level can pause.
    void push_pause();
    // Asks the player before an ill flower is rotated; the board does not rotate now.
    bool confirm_ill_rotation(const CellList& cells);
    void on_ill_rotation_answer(const CellList& cells, MessageScreen::ButtonType answer);
    void show_level_stat();
    void show_level_failed();
    void on_win_effect_finished();
    void on_fail_effect_finished();
    void on_salute_finished();
    // The level that follows a won level comes without a push effect.
    void disable_push_effect();
    AdventureStartLevelPushScreenEffect& adventure_start_effect() { return adventure_start_effect_; }

    // The developer keys.
    void force_win() { debug_force_win_ = true; }
    void force_fail() { debug_force_fail_ = true; }
    GameScreenSession& session() { return session_; }

    bool is_running() const { return running_; }
    bool is_paused() const { return paused_; }
    bool is_finished() const { return finished_; }
    bool is_won() const { return won_; }
    bool is_lost() const { return lost_; }
    InputHandler& input_handler() { return *input_handler_; }
    MenuButton* menu_button() const { return menu_button_.get(); }
    FloatPointsControl* float_points_control() const { return float_points_control_.get(); }
    FlyPetalinesEffectLayer* fly_layer() const { return fly_layer_.get(); }
    const Kit::ImagePtr& background() const { return background_; }

private:
    GameScreenLevel* current_level() const;
    velto::kit::ScreenSystem& system() const;
    void hide_play_controls();
    // The level's play ends on this screen: controls hidden, the level off the screen, the frame
    // step stopped; the level, or null without one.
    GameScreenLevel* end_play();
    // The lesson or hint over the level lets go of it; popped when the screen system is there.
    void end_tutorial_screen(bool pop);
    // When due: marks the end, ends the level's lesson, stops the board's selection and starts the
    // level's end effect.
    void start_end(GameScreenLevel& level, bool& ended, bool due, void (GameScreen::*done)(),
                   GameScreenLevel::EndOutcome outcome);

    GameScreenSession& session_;
    Kit::ImagePtr background_;
    Kit::ImagePtr decor_;
    float frame_time_ = 0;
    bool push_effect_disabled_ = false;
    bool debug_force_win_ = false;
    bool debug_force_fail_ = false;
    std::unique_ptr<InputHandler> input_handler_;
    boost::shared_ptr<LevelStatScreen> level_stat_screen_;
    boost::shared_ptr<LevelFailedScreen> level_failed_screen_;
    boost::shared_ptr<GameOverScreen> game_over_screen_;
    boost::shared_ptr<GameMenuScreen> game_menu_screen_;
    boost::shared_ptr<MessageScreen> ill_rotation_question_;
    boost::shared_ptr<velto::screens::Screen> tutorial_screen_;
    boost::shared_ptr<GameScreenInactiveMode> inactive_mode_;
    boost::shared_ptr<PauseScreen> pause_screen_;
    bool running_ = true;
    bool level_started_ = false;
    bool finished_ = false;
    bool won_ = false;
    bool lost_ = false;
    bool win_effect_done_ = false;
    bool fail_effect_done_ = false;
    bool salute_started_ = false;
    // The salute ended inside the level's update: the result dialog follows once that returned.
    bool level_stat_due_ = false;
    bool paused_ = false;
    AdventureStartLevelPushScreenEffect adventure_start_effect_;
    NonModalFaderPushScreenEffect fader_effect_;
    std::unique_ptr<MenuButton> menu_button_;
    std::unique_ptr<FloatPointsControl> float_points_control_;
    std::unique_ptr<FlyPetalinesEffectLayer> fly_layer_;
    std::string next_location_;
    bool levels_remain_ = false;
    bool pop_on_activation_ = false;
};

}  // namespace velto::petalines
