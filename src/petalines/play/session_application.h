#pragma once
// The application as the game session and the menu screens see it: the screen system of the game's
// application object, the high-score tables of the profiles folder, the adventure map made for the
// session, the high-score screen and the music.
#include "petalines/game/game_session.h"
#include "petalines/screens/menu_services.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

namespace velto::petalines {

class App;

class SessionApplication : public SessionApp, public MenuApp {
public:
    using MapMaker = boost::function<boost::shared_ptr<SessionMap>(GameSession& session)>;

    // The map maker makes the map screen of a session (see session_map_screen.h).
    SessionApplication(App& app, MapMaker make_map);

    App& app() { return *app_; }

    // The session side.
    HighScoreTable& high_scores(const std::string& mode) override;
    boost::shared_ptr<SessionMap> make_map_screen(GameSession& session) override;
    void push_map_screen(const boost::shared_ptr<SessionMap>& map) override;
    boost::shared_ptr<void> push_new_or_continue(const boost::function<void(int)>& result) override;
    boost::shared_ptr<velto::kit::BasicScreen> make_high_scores_screen(const std::string& mode, std::int32_t place,
                                                                       std::int32_t score) override;

    // The menu side.
    velto::kit::ScreenSystem& screen_system() override;
    std::unique_ptr<velto::kit::ScreenEffect> create_fader_effect(velto::kit::BasicScreen& screen,
                                                                  float seconds) override;
    std::unique_ptr<velto::kit::ScreenEffect> create_screen_fader_effect(velto::kit::BasicScreen& screen,
                                                                         float seconds) override;
    std::unique_ptr<CursorTrail> create_cursor_trail() override;
    bool is_music_playing() override;
    void play_music() override;
    void open_shortcut(const std::string& file) override;

private:
    App* app_;
    MapMaker make_map_;
};

}  // namespace velto::petalines
