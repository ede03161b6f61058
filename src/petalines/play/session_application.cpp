#include "petalines/play/session_application.h"

#include "kit/util/path_util.h"
#include "petalines/app/app.h"
#include "petalines/app/data_paths.h"
#include "petalines/controls/hud/cursor_control.h"
#include "petalines/scores/high_score_table.h"
#include "petalines/screens/effects/fader_push_screen_effect.h"
#include "petalines/screens/effects/non_modal_fader_push_screen_effect.h"
#include "petalines/screens/high_score_screen.h"
#include "platform/message_box.h"
#include "platform/win32/shell_execute.h"
#include "velto/kit/gui/screen_system.h"
#include "velto/kit/sound/music_player.h"
#include "velto/log.h"

#include <boost/make_shared.hpp>

namespace velto::petalines {

namespace {

class CursorControlTrail : public CursorTrail {
public:
    velto::kit::Control& control() override { return control_; }
    void clear() override { control_.clear(); }
    void update(float seconds) override { control_.update(seconds); }

private:
    CursorControl control_;
};

}  // namespace

SessionApplication::SessionApplication(App& app, MapMaker make_map) : app_(&app), make_map_(std::move(make_map)) {}

HighScoreTable& SessionApplication::high_scores(const std::string& mode)
{
    return petalines::high_scores(mode, profiles_dir_path(), default_scores_path());
}

boost::shared_ptr<SessionMap> SessionApplication::make_map_screen(GameSession& session)
{
    return make_map_ ? make_map_(session) : nullptr;
}

void SessionApplication::push_map_screen(const boost::shared_ptr<SessionMap>& map)
{
    if (auto screen = boost::dynamic_pointer_cast<velto::screens::Screen>(map))
        screen_system().push(screen);
}

boost::shared_ptr<void> SessionApplication::push_new_or_continue(const boost::function<void(int)>& result)
{
    // This program has no question screen: the saved game is continued, as its answer 1 does.
    log_line(warning_log, "No new-or-continue question; the saved game goes on") << std::endl;
    if (result)
        result(1);
    return {};
}

boost::shared_ptr<velto::kit::BasicScreen>
SessionApplication::make_high_scores_screen(const std::string& mode, std::int32_t place, std::int32_t score)
{
    return boost::make_shared<HighScoresScreen>(*this, mode, place, score);
}

velto::kit::ScreenSystem& SessionApplication::screen_system() { return *app_->game_screen_system(); }

std::unique_ptr<velto::kit::ScreenEffect> SessionApplication::create_fader_effect(velto::kit::BasicScreen& screen,
                                                                                  float seconds)
{
    return std::make_unique<FaderPushScreenEffect>(&screen, app_, seconds);
}

std::unique_ptr<velto::kit::ScreenEffect>
SessionApplication::create_screen_fader_effect(velto::kit::BasicScreen& screen, float seconds)
{
    return std::make_unique<NonModalFaderPushScreenEffect>(&screen, app_, seconds);
}

std::unique_ptr<CursorTrail> SessionApplication::create_cursor_trail()
{
    return std::make_unique<CursorControlTrail>();
}

bool SessionApplication::is_music_playing() { return app_->music_player().is_playing(); }

void SessionApplication::play_music() { app_->music_player().play(); }

void SessionApplication::open_shortcut(const std::string& file)
{
    if (!Kit::FileExists(file))
        return;
    if (!platform::has_display()) {
        log_line(message_log, "Shortcut ") << file << " not opened without a display" << std::endl;
        return;
    }
    ShellExecuteA(nullptr, nullptr, file.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace velto::petalines
