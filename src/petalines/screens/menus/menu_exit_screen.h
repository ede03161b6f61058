#pragma once
// The dialog behind the main menu's exit button: leave the game (the whole screen stack is
// cleared, which ends the program), log the player off (this dialog's pop is queued, then the
// log-off call-back runs) or stay (cancel and Escape pop the dialog). Enter does nothing.
#include "velto/kit/gui/basic_screen.h"

#include <boost/function.hpp>

#include <memory>

namespace velto::petalines {

class MenuApp;

class MenuExitScreen : public velto::kit::BasicScreen {
public:
    // The call-back must not be empty: the log-off button calls it unconditionally.
    MenuExitScreen(MenuApp& app, boost::function<void()> on_log_off);
    ~MenuExitScreen() override;

    void on_escape() override;
    velto::kit::ScreenEffect* create_push_effect() override;

    void on_exit();
    void on_logoff();
    void on_cancel();

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::petalines
