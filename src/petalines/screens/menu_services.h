#pragma once
// What the menu screens ask of the rest of the game, kept to a few calls so that the screens do
// not depend on how the application object and the session are built: the application side
// (the screen system, the high-score tables, the dialogs' push effects, the music) and the
// session side (the players and who is logged in, the game in hand).
#include "petalines/scores/high_score_table.h"
#include "petalines/screens/saved_file_boxes.h"
#include "petalines/users/user.h"
#include "petalines/users/user_list.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

namespace velto::kit {
class BasicScreen;
class Control;
class ScreenEffect;
class ScreenSystem;
}  // namespace velto::kit

namespace velto::petalines {

// The trail of stars that follows the pointer over the main menu.
class CursorTrail {
public:
    virtual ~CursorTrail() = default;
    // The control that gathers the pointer positions and draws the stars.
    virtual velto::kit::Control& control() = 0;
    // Forgets the points and the stars.
    virtual void clear() = 0;
    virtual void update(float seconds) = 0;
};

class MenuApp {
public:
    virtual ~MenuApp() = default;

    virtual velto::kit::ScreenSystem& screen_system() = 0;
    // The table of a mode ("adventure", "survival"), made and loaded on first use.
    virtual HighScoreTable& high_scores(const std::string& mode) = 0;
    // The dialogs' push effect: the screen below veiled while the dialog fades in over the given
    // seconds. Null for none.
    virtual std::unique_ptr<velto::kit::ScreenEffect> create_fader_effect(velto::kit::BasicScreen& screen,
                                                                          float seconds) = 0;
    // The full screens' push effect: the screen's picture fading in over a picture of the window
    // taken at its start. Null for none.
    virtual std::unique_ptr<velto::kit::ScreenEffect> create_screen_fader_effect(velto::kit::BasicScreen& screen,
                                                                                 float seconds) = 0;
    // Null for none.
    virtual std::unique_ptr<CursorTrail> create_cursor_trail() = 0;
    virtual bool is_music_playing() = 0;
    virtual void play_music() = 0;
    // Opens a shortcut file of the program folder with the shell's default action; nothing when it
    // is missing.
    virtual void open_shortcut(const std::string& file) = 0;
    // The boxes about the saved files still to show, the run's.
    virtual SavedFileBoxes& saved_file_boxes() = 0;
};

class MenuSession {
public:
    virtual ~MenuSession() = default;

    virtual MenuApp& app() = 0;
    virtual UserList& users() = 0;
    // Null while nobody is logged in.
    virtual boost::shared_ptr<User> current_user() = 0;
    // Makes the user current and opens the user's games; null logs the current user out.
    virtual void set_current_user(const boost::shared_ptr<User>& user) = 0;

    // The player chose to leave a game.
    virtual bool exit_flag() = 0;
    virtual void set_exit_flag(bool exit) = 0;
    // Writes the current user and game.
    virtual void save() = 0;
    // Drops the map, the user's game slots and a pending high-score table.
    virtual void reset() = 0;
    virtual void play_adventure() = 0;
    virtual void play_survival() = 0;
    // The high-score screen of a game just finished, once; null otherwise.
    virtual boost::shared_ptr<velto::kit::BasicScreen> make_high_scores_screen() = 0;
    virtual boost::shared_ptr<velto::kit::BasicScreen> make_options_screen() = 0;
};

}  // namespace velto::petalines
