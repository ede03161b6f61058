#pragma once
// The game's hub: a title, the play, survival, high-score, options and exit buttons, a log-off
// button naming the player, the publisher's line and link, and a trail of stars following the
// pointer. Every other menu screen is pushed from here as an overlay. Each activation decides
// what comes first: the user selection while nobody is logged in, else the high-score table of
// a game just finished; the first activation with existing profiles fades the menu in from
// black over one second.
#include "velto/kit/gui/basic_screen.h"
#include "velto/kit/gui/control.h"

#include <boost/shared_ptr.hpp>

#include <memory>

namespace velto::kit {
class ScreenEffect;
class StringPushButton;
}  // namespace velto::kit

namespace velto::petalines {

class MenuSession;

// Black over the whole window with a push effect drawn over it; the effect is started at once.
class MenuFaderControl : public velto::kit::Control {
public:
    explicit MenuFaderControl(std::unique_ptr<velto::kit::ScreenEffect> effect);
    ~MenuFaderControl() override;

    void on_draw(Kit::Graphics* g) override;
    // False once the effect has finished.
    bool is_running();

private:
    std::unique_ptr<velto::kit::ScreenEffect> effect_;
};

class MainMenuScreen : public velto::kit::BasicScreen {
public:
    explicit MainMenuScreen(MenuSession& session);
    ~MainMenuScreen() override;

    void on_activated() override;
    void on_deactivated() override;
    void on_calculate() override;
    void on_escape() override;
    void on_draw(Kit::Graphics* g) override;

    // The buttons' handlers. Play, survival and log off do nothing while nobody is logged in.
    void on_play();
    void on_survival();
    void on_highscores();
    void on_options();
    void on_exit();
    void on_logoff();
    void on_publisher();
    // Saves the session and logs the player out; the next activation asks for a player again.
    void log_off();

    velto::kit::StringPushButton& logoff_button() const;
    // The fade-in over the menu while it runs, else null.
    MenuFaderControl* fader() const;
    // The overlay pushed last, until the next activation.
    const boost::shared_ptr<velto::screens::Screen>& pushed_screen() const;

private:
    // Takes what was found wrong with the saved files since the last look, before a game or during
    // it, into the boxes still to show (SavedFileBoxes).
    void gather_saved_file_troubles();
    // Shows the first box still to show; the next when the menu is back.
    void tell_saved_file_troubles();

    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::petalines
