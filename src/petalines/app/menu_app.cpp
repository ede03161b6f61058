/*
 * Implements the menu services on the App. It looks up the screen system, loads each mode's
 * high-score table at first use and keeps it in a map, makes fader effects bound to the App and a
 * cursor trail that wraps a CursorControl, controls the music, and opens shortcuts only with a
 * display. The state lives in the private part, which holds only a reference to the App.
 */
#include "petalines/app/menu_app.h"

#include "petalines/app/app.h"
#include "petalines/app/data_paths.h"
#include "petalines/app/start_up.h"
#include "petalines/controls/hud/cursor_control.h"
#include "petalines/scores/high_score_table.h"
#include "petalines/screens/effects/fader_push_screen_effect.h"
#include "petalines/screens/effects/non_modal_fader_push_screen_effect.h"
#include "platform/message_box.h"
#include "velto/errors/exception.h"
#include "velto/kit/gui/screen_system.h"
#include "velto/kit/sound/music_player.h"

#include <map>

namespace velto::petalines {

namespace {

// Adapts a CursorControl to the CursorTrail interface by forwarding each call to the control it
// owns.
class CursorControlTrail : public CursorTrail {
public:
    velto::kit::Control& control() override { return control_; }
    void clear() override { control_.clear(); }
    void update(float seconds) override { control_.update(seconds); }

private:
    CursorControl control_;
};

}  // namespace

struct GameMenuApp::_Impl_ {
    App& app;
    ScoreFiles score_files;
    bool headless;
    // Loaded on first use, each mode's once a run.
    std::map<std::string, HighScoreTable> tables = {};
    SavedFileBoxes saved_file_boxes = {};
};

// Empty score files stand for the data paths. The object is headless when the platform reports no
// display.
GameMenuApp::GameMenuApp(App& app) : GameMenuApp(app, ScoreFiles{}, !platform::has_display()) {}

GameMenuApp::GameMenuApp(App& app, ScoreFiles score_files, bool headless)
    : impl_(std::make_unique<_Impl_>(_Impl_{app, std::move(score_files), headless}))
{}

GameMenuApp::~GameMenuApp() = default;

velto::kit::ScreenSystem& GameMenuApp::screen_system()
{
    velto::kit::ScreenSystem* system = impl_->app.game_screen_system();
    // Before Init the App has no screen system, so callers get an exception rather than a null
    // reference.
    if (!system)
        VELTO_THROW(velto::Exception("The application has no screen system yet"));
    return *system;
}

HighScoreTable& GameMenuApp::high_scores(const std::string& mode)
{
    // try_emplace makes an empty table only for a new mode. On later calls made is false, so each
    // mode's files are read once.
    const auto [table, made] = impl_->tables.try_emplace(mode);
    if (made) {
        const ScoreFiles& files = impl_->score_files;
        // The data paths are fixed at their first call: not before the start-up has set the language.
        if (files.profiles_folder.empty())
            table->second.load(mode, high_scores_path(mode), default_scores_path());
        else
            table->second.load(mode, high_scores_file(files.profiles_folder, mode), files.default_scores);
    }
    return table->second;
}

std::unique_ptr<velto::kit::ScreenEffect> GameMenuApp::create_fader_effect(velto::kit::BasicScreen& screen,
                                                                           float seconds)
{
    return std::make_unique<FaderPushScreenEffect>(&screen, &impl_->app, seconds);
}

std::unique_ptr<velto::kit::ScreenEffect> GameMenuApp::create_screen_fader_effect(velto::kit::BasicScreen& screen,
                                                                                  float seconds)
{
    return std::make_unique<NonModalFaderPushScreenEffect>(&screen, &impl_->app, seconds);
}

std::unique_ptr<CursorTrail> GameMenuApp::create_cursor_trail() { return std::make_unique<CursorControlTrail>(); }

bool GameMenuApp::is_music_playing() { return impl_->app.music_player().is_playing(); }

void GameMenuApp::play_music() { impl_->app.music_player().play(); }

// The headless flag, fixed at construction, keeps shortcuts from being opened without a display.
void GameMenuApp::open_shortcut(const std::string& file) { open_shortcut_file(file, impl_->headless); }

SavedFileBoxes& GameMenuApp::saved_file_boxes() { return impl_->saved_file_boxes; }

}  // namespace velto::petalines
