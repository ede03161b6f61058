#pragma once
// The question put when the player starts a mode that has a saved game: start a new game (after a
// yes/no confirmation), continue the saved one, or go back. Every answer queues this dialog's pop
// before the result call-back runs, so screens the call-back pushes land on the menu below. A
// confirmed new game is reported from the activation that follows the confirmation's removal,
// never from inside the confirmation's own call-back. Enter does nothing.
#include "petalines/screens/dialogs/message_screen.h"
#include "velto/kit/gui/basic_screen.h"

#include <boost/function.hpp>

#include <memory>

namespace velto::petalines {

class MenuApp;

class NewOrContinueGameScreen : public velto::kit::BasicScreen {
public:
    enum class Result : int { new_game = 0, continue_game = 1, back = 2 };
    using ResultCallback = boost::function<void(Result)>;

    // The call-back must not be empty: every answer calls it unconditionally.
    NewOrContinueGameScreen(MenuApp& app, ResultCallback on_result);
    ~NewOrContinueGameScreen() override;

    void on_activated() override;
    void on_escape() override;
    velto::kit::ScreenEffect* create_push_effect() override;

    void on_new_game();
    void on_continue_game();
    void on_return();
    // Yes confirms the new game; any other answer leaves the dialog as it was.
    void on_confirmation(MessageScreen::ButtonType button);

private:
    // Queues this dialog's pop, then reports.
    void finish_(Result result);

    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::petalines
