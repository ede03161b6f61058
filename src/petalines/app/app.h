#pragma once
// The game's application object: the GUI layer's application with the maker's and product's
// names and version, the registry key, the music player updated every frame, the statistics
// client started with the product's names, the screen system, the rule that the program ends
// once no screen is left, and the hook through which the game screen learns that the window has
// lost the focus. Exactly one exists, built by the start-up routine (start_up.h).
//
//   velto::petalines::App app;
//   app.Init();
//   app.music_player().load_play_list(music_play_list_path());
//   app.Start();
#include "velto/kit/app/app.h"
#include "velto/log/log.h"

#include <boost/function.hpp>

#include <memory>
#include <string>
#include <vector>

namespace velto::kit {
class MusicPlayer;
class ScreenSystem;
}  // namespace velto::kit

namespace velto::petalines {

class GameMenuApp;

// The fixed names of the application object.
inline constexpr const char* company_name = "Veltomark";
inline constexpr const char* product_name = "Petalines";
inline constexpr const char* product_version = "1.005";

class App : public velto::kit::App {
public:
    App();
    // Finishes the statistics (waiting for the sender), clears the hook and destroys the music
    // player before the GUI layer's own shut-down.
    ~App() override;

    // Null before Init.
    velto::kit::ScreenSystem* game_screen_system() const;
    velto::kit::MusicPlayer& music_player();
    // What the menu screens ask of the application, made at the first call (after Init, when
    // the user-data folder is set) and kept until the application goes.
    GameMenuApp& menu_app();

    // An empty function clears the hook.
    void set_game_screen_hook(const boost::function<void()>& hook);
    // Calls the hook when one is set.
    void run_game_screen_hook();
    // The custom cursor images from the skin when the option is on, then the forced image cursor
    // switched to the option. A failure (a missing image) is logged and skips the rest.
    void apply_cursors();
    // The stack is empty and no screen command waits.
    bool all_screens_closed();

    // Loads the window icon (an image file, through the archive too) and gives it to the main
    // window now and to every window made later. False, with a log line, when the picture cannot
    // be loaded or shown; the window keeps what it had.
    bool set_icon_file(const std::string& path);

    // Closes the main window after that many presented frames (0: never), so that headless runs
    // end on their own.
    void set_quit_after_frames(int frames);

    // Framework and GUI layer operations.
    bool UpdateApp() override;
    void start_web_statistics() override;
    bool is_finished() override;
    velto::screens::ScreenSystem* create_screen_system() override;
    void LostFocusHook() override;
    // The GUI layer's window, then the icon.
    void MakeWindow() override;
    bool DrawDirtyStuff() override;
    void BringToFront(WPARAM wparam, LPARAM lparam) override;

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

// The names under which the game's saved classes are stored in object streams, and those of them
// that have no factory registered in this program.
const std::vector<std::string>& game_class_names();
std::vector<std::string> unregistered_game_classes();

}  // namespace velto::petalines
