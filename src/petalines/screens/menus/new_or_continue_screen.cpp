/*
 * Builds the new-game, continue and return dialog from skin entries under its root and wires each
 * button to a handler that logs and reports a Result. Continue and return report at once through
 * finish_, which pops the screen system before it invokes the call-back. New game instead pushes a
 * yes/no MessageScreen overlay, and the overlay's answer only sets the confirmed flag. When this
 * screen is activated again, on_activated drops the overlay and, if the flag is set, finishes with
 * new_game. The pimpl struct holds the widgets, the call-back and this shared state.
 */
#include "petalines/screens/menus/new_or_continue_screen.h"

#include "petalines/io/game_log.h"
#include "petalines/screens/menu_layout.h"
#include "petalines/screens/menu_services.h"
#include "velto/kit/gui/buttons/string_push_button.h"
#include "velto/kit/gui/screen_effect.h"
#include "velto/kit/gui/screen_system.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/gui/spots/static_text.h"
#include "velto/log/log.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

namespace velto::petalines {

namespace {
const std::string new_or_continue_root = "root/new_or_continue_game";
}

// Holds everything the screen owns; the button call-backs bind the outer screen's this rather than
// this struct.
struct NewOrContinueGameScreen::_Impl_ {
    MenuApp& app;
    ResultCallback on_result;
    std::unique_ptr<kit::StringPushButton> new_game, continue_game, back;
    std::unique_ptr<kit::StaticText> explanation;
    std::unique_ptr<kit::ScreenEffect> fader;
    // Held while it is up, released at this dialog's next activation.
    boost::shared_ptr<MessageScreen> confirmation;
    // Set only by a yes answer and cleared on every activation, so a no answer leaves nothing
    // pending for the next one.
    bool confirmed = false;

    _Impl_(MenuApp& app_, ResultCallback callback) : app(app_), on_result(std::move(callback)) {}
};

NewOrContinueGameScreen::NewOrContinueGameScreen(MenuApp& app, ResultCallback on_result)
    : BasicScreen(&app.screen_system(), new_or_continue_root),
      impl_(std::make_unique<_Impl_>(app, std::move(on_result)))
{
    _Impl_& d = *impl_;
    d.new_game = make_centred_button(control(), new_or_continue_root + "/new_game", "root/buttons/new_game");
    d.continue_game = make_centred_button(control(), new_or_continue_root + "/continue_game",
                                          "root/buttons/continue_game");
    d.back = make_centred_button(control(), new_or_continue_root + "/return", "root/buttons/return");
    d.new_game->set_on_click(boost::bind(&NewOrContinueGameScreen::on_new_game, this));
    d.continue_game->set_on_click(boost::bind(&NewOrContinueGameScreen::on_continue_game, this));
    d.back->set_on_click(boost::bind(&NewOrContinueGameScreen::on_return, this));
    d.explanation = make_centred_text(control(), new_or_continue_root + "/text");
    // The fader, with a 0.25 fade time, is owned here and handed out as this screen's push effect.
    d.fader = app.create_fader_effect(*this, 0.25f);
}

NewOrContinueGameScreen::~NewOrContinueGameScreen() = default;

void NewOrContinueGameScreen::on_activated()
{
    log_line(game_log(), "NewOrContinueGameScreen::on_activated") << std::endl;
    BasicScreen::on_activated();
    _Impl_& d = *impl_;
    // Every activation releases the confirmation overlay, including the first, when there is none
    // yet.
    d.confirmation.reset();
    // Reported before the flag is cleared; finish_ pops this dialog and then runs the call-back.
    if (d.confirmed)
        finish_(Result::new_game);
    d.confirmed = false;
}

void NewOrContinueGameScreen::on_new_game()
{
    log_line(game_log(), "NewOrContinueGameScreen::on_new_game") << std::endl;
    _Impl_& d = *impl_;
    // Each press replaces any earlier confirmation; its call-back binds this screen and receives
    // the pressed button.
    d.confirmation = boost::make_shared<MessageScreen>(
        d.app, MessageScreen::ButtonSet::yes_no, kit::skin()->text(new_or_continue_root + "/confirmation"),
        boost::bind(&NewOrContinueGameScreen::on_confirmation, this, boost::placeholders::_1));
    d.app.screen_system().push_overlay(d.confirmation);
}

void NewOrContinueGameScreen::on_confirmation(MessageScreen::ButtonType button)
{
    if (button == MessageScreen::ButtonType::yes)
        impl_->confirmed = true;
}

void NewOrContinueGameScreen::on_continue_game()
{
    log_line(game_log(), "NewOrContinueGameScreen::on_continue_game") << std::endl;
    finish_(Result::continue_game);
}

void NewOrContinueGameScreen::on_return()
{
    log_line(game_log(), "NewOrContinueGameScreen::on_return") << std::endl;
    finish_(Result::back);
}

void NewOrContinueGameScreen::on_escape() { on_return(); }

kit::ScreenEffect* NewOrContinueGameScreen::create_push_effect() { return impl_->fader.get(); }

void NewOrContinueGameScreen::finish_(Result result)
{
    // The pop comes first so that screens the call-back pushes end up above the menu below, not
    // under this dialog.
    impl_->app.screen_system().pop();
    impl_->on_result(result);
}

}  // namespace velto::petalines
