#pragma once
// The game's one session and every view of it the screens take: the application's side, the main
// menu's, the options dialog's, the tutorials' and hints', the start location dialog's, the game
// screen's and the shop's, and the adventure map screens made for the session. Made once at
// start-up; the session saves when this goes.
//
//   velto::petalines::PlayServices play(app);
//   auto menu = boost::make_shared<MainMenuScreen>(play.menu());
#include "petalines/desc/levels_desc.h"
#include "petalines/game/game_session.h"
#include "petalines/play/game_screen_session.h"
#include "petalines/play/session_application.h"
#include "petalines/play/session_menus.h"
#include "petalines/play/session_tutorials.h"
#include "velto/screens/screen.h"

#include <memory>
#include <string>

namespace velto::petalines {

class App;

// The main menu over the session's menu view: the screen after the loading.
boost::shared_ptr<velto::screens::Screen> make_main_menu_screen(MenuSession& menu);

class PlayServices {
public:
    PlayServices(App& app, const std::string& profiles_folder,
                 const std::string& levels_document = default_levels_document);
    ~PlayServices();
    PlayServices(const PlayServices&) = delete;
    PlayServices& operator=(const PlayServices&) = delete;

    // The session's part of the program's shut-down, while the application still lives: the
    // player's game is saved, then the application's screens, the map screen, the game and the
    // question go.
    void shut_down();

    GameSession& session() { return *session_; }
    SessionApplication& application() { return application_; }
    SessionMenu& menu() { return *menu_; }
    SessionOptions& options() { return menu_->options(); }
    SessionStartLocation& start_location() { return *start_location_; }
    SessionLessons& lessons() { return *lessons_; }
    SessionHints& hints() { return *hints_; }
    SessionGameScreen& game_screen() { return *game_screen_; }
    SessionShop& shop() { return *shop_; }

private:
    boost::shared_ptr<SessionMap> make_map(GameSession& session);

    SessionApplication application_;
    std::unique_ptr<GameSession> session_;
    std::unique_ptr<SessionMenu> menu_;
    std::unique_ptr<SessionStartLocation> start_location_;
    std::unique_ptr<SessionLessons> lessons_;
    std::unique_ptr<SessionHints> hints_;
    std::unique_ptr<SessionGameScreen> game_screen_;
    std::unique_ptr<SessionShop> shop_;
};

}  // namespace velto::petalines
