/*
 * Implements the main menu's and the options dialog's views of the game session by forwarding each
 * call to the GameSession or the SessionApplication they point at. SessionMenu owns a
 * SessionOptions built over the same session and application, and hands it to every options screen
 * it makes.
 */
#include "petalines/play/session_menus.h"

#include "petalines/app/app.h"
#include "petalines/app/apply_options.h"
#include "petalines/game/game_session.h"
#include "petalines/play/session_application.h"
#include "petalines/users/user.h"
#include "velto/errors/exception.h"

#include <boost/make_shared.hpp>

namespace velto::petalines {

Kit::KitAppBase& SessionOptions::app() { return app_->app(); }

const velto::kit::MusicPlayer& SessionOptions::music_player() { return app_->app().music_player(); }

void SessionOptions::apply_options() { velto::petalines::apply_options(app_->app()); }

User& SessionOptions::current_user()
{
    const boost::shared_ptr<User>& user = session_->current_user();
    // An empty user pointer is turned into an exception here rather than handed back as a null
    // reference.
    if (!user)
        throw velto::Exception("No user is logged in");
    return *user;
}

SessionMenu::SessionMenu(GameSession& session, SessionApplication& app)
    : session_(&session), app_(&app), options_(session, app)
{}

MenuApp& SessionMenu::app() { return app_->menus(); }

UserList& SessionMenu::users() { return session_->users(); }

boost::shared_ptr<User> SessionMenu::current_user() { return session_->current_user(); }

void SessionMenu::set_current_user(const boost::shared_ptr<User>& user) { session_->set_current_user(user); }

bool SessionMenu::exit_flag() { return session_->exit_flag(); }

void SessionMenu::set_exit_flag(bool exit) { session_->set_exit_flag(exit); }

void SessionMenu::save() { session_->save(); }

void SessionMenu::reset() { session_->reset(); }

void SessionMenu::play_adventure() { session_->play_adventure(); }

void SessionMenu::play_survival() { session_->play_survival(); }

boost::shared_ptr<velto::kit::BasicScreen> SessionMenu::make_high_scores_screen()
{
    return session_->make_high_scores_screen();
}

boost::shared_ptr<velto::kit::BasicScreen> SessionMenu::make_options_screen()
{
    return boost::make_shared<OptionsScreen>(options_);
}

}  // namespace velto::petalines
