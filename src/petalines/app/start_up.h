#pragma once
// The whole life of the program: start-up, the main loop and shut-down.
//
// Start-up: the user-data subfolder, the application object, its initialisation, the language
// from "xml/language_id.xml", the properties, skin, text and resource documents of that
// language, the skin (with the group "Common" loaded at once unless the load progress is shown),
// the common skin, the options, the window title from the texts, the first screen and the music
// play list. Shut-down: the screen mode kept as the full-screen option, the screens released,
// the application object destroyed, then the exit actions beside the program ("play.url",
// "Homepage.url", "fscommand\wgame.exe").
#include "petalines/screens/start/main_menu_start.h"
#include "platform/win32/windows_types.h"
#include "velto/screens/screen.h"

#include <boost/shared_ptr.hpp>

#include <exception>
#include <memory>
#include <string>

namespace velto::kit {
class App;
}

namespace velto::petalines {

class App;

inline constexpr const char* language_id_document = "xml/language_id.xml";

// The code of "language/@lang" in the document when it is a plain code (letters, digits, "-"
// and "_", 1 to 32 of them: it becomes part of file names); otherwise, also for a missing
// document, the fallback, with a log line.
std::string read_language_id(const std::string& document, const std::string& fallback);
// The process-wide language code: read from the language identifier document at the first call,
// falling back to the GUI layer's current language (the publisher document's), then kept.
const std::string& load_language_id();

// "xml/properties_<code>.xml" into the language property manager, then "xml/properties.xml" into
// the common one; both are given to the application. A document that cannot be read is logged
// and leaves its manager empty.
void load_properties_files(velto::kit::App& app);

// Tells the player in a message, and the log, why the program ends: "Petalines cannot go on:", the
// reason, and below it the advice when there is one.
void report_stop(HWND window, const std::string& reason, const std::string& advice = std::string());
// The advice for a fault the start or the play cannot go on from. A shortage of memory, or of the
// threads it takes (std::bad_alloc, a system error of ENOMEM or EAGAIN), is the machine's: close
// other programs. Anything else is the data set's, as the player's files are read within bounds
// and set aside when damaged: reinstall.
std::string stop_advice(const std::exception& error);
// The application's initialisation. A fault it cannot go on from (a file or setting it cannot do
// without, memory) ends the start with report_stop rather than in the crash handler: false then.
bool initialise(App& app);

// What the program shows after the loading until the main menu takes its place: a screen that
// holds the stack and draws nothing.
boost::shared_ptr<velto::screens::Screen> make_first_screen();

// The start-up after the application's initialisation, up to the play list. With the load
// progress shown the logo and loading screens come first, then the main menu of the maker;
// without it the main menu at once.
class GameStart {
public:
    GameStart(App& app, const MainMenuFactory& make_main_menu);
    ~GameStart();
    GameStart(const GameStart&) = delete;
    GameStart& operator=(const GameStart&) = delete;

    // The start-up steps in their order; the first screen is queued, shown from the first update.
    void run();
    // The first steps of shut-down: the screen mode kept as the full-screen option, the holders of
    // the logo, loading and main-menu screens emptied in that order (by the destructor when
    // this was not called), then the GUI layer's font cache emptied.
    void shut_down();

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

// The exit actions, each when its file exists in the current folder: the http and https address
// of a ".url" shortcut is opened with the platform's opener; a program is not started (logged).
// Headless, nothing is opened.
void run_exit_actions(bool headless);
// One shortcut of the current folder by the exit actions' rules; whether its address was opened.
bool open_shortcut_file(const std::string& file, bool headless);

}  // namespace velto::petalines
