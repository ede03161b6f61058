#pragma once
// The game session as the main menu and the options dialog see it: every call goes to the one
// `GameSession` of the application, the application's side to the session application.
#include "petalines/screens/menu_services.h"
#include "petalines/screens/options/options_screen.h"

namespace velto::petalines {

class GameSession;
class SessionApplication;

// The options dialog of the logged-in user.
class SessionOptions : public OptionsSession {
public:
    SessionOptions(GameSession& session, SessionApplication& app) : session_(&session), app_(&app) {}
    Kit::KitAppBase& app() override;
    const velto::kit::MusicPlayer& music_player() override;
    void apply_options() override;
    // Throws when nobody is logged in: the dialog is offered only to a user.
    User& current_user() override;

private:
    GameSession* session_;
    SessionApplication* app_;
};

class SessionMenu : public MenuSession {
public:
    SessionMenu(GameSession& session, SessionApplication& app);

    MenuApp& app() override;
    UserList& users() override;
    boost::shared_ptr<User> current_user() override;
    void set_current_user(const boost::shared_ptr<User>& user) override;
    bool exit_flag() override;
    void set_exit_flag(bool exit) override;
    void save() override;
    void reset() override;
    void play_adventure() override;
    void play_survival() override;
    boost::shared_ptr<velto::kit::BasicScreen> make_high_scores_screen() override;
    boost::shared_ptr<velto::kit::BasicScreen> make_options_screen() override;

    SessionOptions& options() { return options_; }

private:
    GameSession* session_;
    SessionApplication* app_;
    SessionOptions options_;
};

}  // namespace velto::petalines
