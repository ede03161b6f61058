#pragma once
// The application as the game session sees it: the high-score tables, the adventure map made for the
// session, the new-or-continue question and the high-score screen, all over the application's menu
// view (`App::menu_app()`), which the menu screens take as it is.
#include "petalines/game/game_session.h"
#include "petalines/screens/menu_services.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

namespace velto::petalines {

class App;

class SessionApplication : public SessionApp {
public:
    using MapMaker = boost::function<boost::shared_ptr<SessionMap>(GameSession& session)>;

    // The map maker makes the map screen of a session (see session_map_screen.h).
    SessionApplication(App& app, MapMaker make_map);

    App& app() { return *app_; }
    // The application's menu view: its screen system, faders, music and shortcuts.
    MenuApp& menus();

    // The session side.
    HighScoreTable& high_scores(const std::string& mode) override;
    boost::shared_ptr<SessionMap> make_map_screen(GameSession& session) override;
    // Pushes the map on the application's screen system; a map that is no screen is not pushed.
    void push_map_screen(const boost::shared_ptr<SessionMap>& map) override;
    // The question as a dialog over the screen; the returned dialog is to be held while it is open.
    boost::shared_ptr<void> push_new_or_continue(const boost::function<void(int)>& result) override;
    boost::shared_ptr<velto::kit::BasicScreen> make_high_scores_screen(const std::string& mode, std::int32_t place,
                                                                       std::int32_t score) override;

private:
    App* app_;
    MapMaker make_map_;
};

}  // namespace velto::petalines
