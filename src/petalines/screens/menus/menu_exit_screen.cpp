/*
 * Runs the exit dialog: three centred buttons and a centred question, laid out from skin paths
 * under root/menu_exit. _Impl_ holds the widgets, the log-off call-back and the fade effect, which
 * is made once in the constructor and may be null. Exit clears the screen system. Log-off pops and
 * then runs the call-back, while cancel and Escape pop.
 */
#include "petalines/screens/menus/menu_exit_screen.h"

#include "petalines/io/game_log.h"
#include "petalines/screens/menu_layout.h"
#include "petalines/screens/menu_services.h"
#include "velto/kit/gui/buttons/string_push_button.h"
#include "velto/kit/gui/screen_effect.h"
#include "velto/kit/gui/screen_system.h"
#include "velto/kit/gui/spots/static_text.h"
#include "velto/log/log.h"

#include <boost/bind/bind.hpp>

namespace velto::petalines {

namespace {
const std::string menu_exit_root = "root/menu_exit";
}

struct MenuExitScreen::_Impl_ {
    MenuApp& app;
    std::unique_ptr<kit::StringPushButton> exit, logoff, cancel;
    std::unique_ptr<kit::StaticText> question;
    boost::function<void()> on_log_off;
    std::unique_ptr<kit::ScreenEffect> fader;

    _Impl_(MenuApp& app_, boost::function<void()> callback) : app(app_), on_log_off(std::move(callback)) {}
};

MenuExitScreen::MenuExitScreen(MenuApp& app, boost::function<void()> on_log_off)
    : BasicScreen(&app.screen_system(), menu_exit_root), impl_(std::make_unique<_Impl_>(app, std::move(on_log_off)))
{
    _Impl_& d = *impl_;
    d.exit = make_centred_button(control(), menu_exit_root + "/exit", "root/buttons/exit_menu");
    d.logoff = make_centred_button(control(), menu_exit_root + "/logoff", "root/buttons/logoff");
    d.cancel = make_centred_button(control(), menu_exit_root + "/cancel", "root/buttons/cancel");
    d.exit->set_on_click(boost::bind(&MenuExitScreen::on_exit, this));
    d.logoff->set_on_click(boost::bind(&MenuExitScreen::on_logoff, this));
    d.cancel->set_on_click(boost::bind(&MenuExitScreen::on_cancel, this));

    // Sized to its text and centred within the width the skin gives it.
    d.question = make_centred_text(control(), menu_exit_root + "/text");

    // Quarter-second fade, matching the in-game menu; create_push_effect hands out this same
    // object on every push.
    d.fader = app.create_fader_effect(*this, 0.25f);
    log_line(game_log(), "MenuExitScreen Constructed") << std::endl;
}

MenuExitScreen::~MenuExitScreen() = default;

// Clearing drops every screen, the main menu included, not only this dialog.
void MenuExitScreen::on_exit() { impl_->app.screen_system().clear(); }

void MenuExitScreen::on_logoff()
{
    // The pop is requested before the call-back, so the main menu logs off with this dialog
    // already leaving the stack.
    impl_->app.screen_system().pop();
    impl_->on_log_off();
}

void MenuExitScreen::on_cancel() { impl_->app.screen_system().pop(); }

void MenuExitScreen::on_escape() { on_cancel(); }

kit::ScreenEffect* MenuExitScreen::create_push_effect() { return impl_->fader.get(); }

}  // namespace velto::petalines
