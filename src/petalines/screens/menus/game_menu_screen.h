#pragma once
// The in-game menu, opened by Escape or the menu button over the game screen or the map: leave the
// game, open the options, or return. It changes nothing itself; the screen below reads how it
// was closed when it is activated again.
#include "petalines/screens/effects/fader_push_screen_effect.h"
#include "velto/kit/gui/basic_screen.h"
#include "velto/kit/gui/buttons/string_push_button.h"

#include <memory>

namespace velto::petalines {

class GameMenuSession;

class GameMenuScreen : public velto::kit::BasicScreen {
public:
    explicit GameMenuScreen(GameMenuSession& session);
    ~GameMenuScreen() override;

    // Logged; activated again whenever the options dialog closes.
    void on_activated() override;
    // Like return.
    void on_escape() override;
    velto::kit::ScreenEffect* create_push_effect() override;

    // True once the exit button closed the menu.
    bool is_exit_chosen() const { return exit_chosen_; }

    void on_exit_game();
    // Pushes the options dialog over the menu, keeping no reference to it.
    void on_options();
    void on_return();

    velto::kit::StringPushButton& exit_button() { return *exit_; }
    velto::kit::StringPushButton& options_button() { return *options_; }
    velto::kit::StringPushButton& return_button() { return *return_; }

private:
    void pop();

    GameMenuSession& session_;
    std::unique_ptr<velto::kit::StringPushButton> exit_, options_, return_;
    FaderPushScreenEffect fader_;
    bool exit_chosen_ = false;
};

}  // namespace velto::petalines
