#pragma once
// The menu screens' view of the game's application object: its screen system, the high-score
// tables of the profiles folder, the dialogs' and full screens' fader effects, the star trail of
// the pointer, the music player and the shortcuts beside the program.
//
//   velto::petalines::GameMenuApp menus(app);
//   velto::petalines::HighScoreTable& table = menus.high_scores("adventure");
#include "petalines/screens/menu_services.h"

#include <memory>
#include <string>

namespace velto::petalines {

class App;

class GameMenuApp : public MenuApp {
public:
    // Where the tables live and where their defaults come from; an empty folder stands for the
    // data paths (the profiles folder and the language's default scores).
    struct ScoreFiles {
        std::string profiles_folder;
        std::string default_scores;
    };

    // The tables of the data paths; shortcuts are not opened without a display.
    explicit GameMenuApp(App& app);
    GameMenuApp(App& app, ScoreFiles score_files, bool headless);
    ~GameMenuApp() override;

    // The application's screen system; a failure when the application has none yet.
    velto::kit::ScreenSystem& screen_system() override;
    // The mode's table, one for the application's run, so that the game's own insertions show on
    // the menus; a table not saved yet is saved when this goes.
    HighScoreTable& high_scores(const std::string& mode) override;
    std::unique_ptr<velto::kit::ScreenEffect> create_fader_effect(velto::kit::BasicScreen& screen,
                                                                  float seconds) override;
    std::unique_ptr<velto::kit::ScreenEffect> create_screen_fader_effect(velto::kit::BasicScreen& screen,
                                                                         float seconds) override;
    std::unique_ptr<CursorTrail> create_cursor_trail() override;
    bool is_music_playing() override;
    void play_music() override;
    // Only the http or https address of a ".url" shortcut is opened, and only with a display.
    void open_shortcut(const std::string& file) override;
    SavedFileBoxes& saved_file_boxes() override;

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::petalines
