#pragma once
// What the first screens of the game share: the start session (the application, the maker of the
// main menu and the application of the cursors) and the start of the main menu, whose screen the
// start keeps in a global holder until shut-down besides the screen system's own reference.
//
//   velto::petalines::StartSession session{app, [&] { return make_main_menu(app); },
//                                          [&] { app.apply_cursors(); }};
//   velto::petalines::start_main_menu(session);       // logs "start_main_menu", pushes it
//   ...
//   velto::petalines::destroy_main_menu();            // at shut-down
#include "velto/screens/screen.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

namespace velto::kit {
class App;
}  // namespace velto::kit

namespace velto::petalines {

// The main menu is made by the caller; a maker that gives nothing pushes nothing.
using MainMenuFactory = boost::function<boost::shared_ptr<velto::screens::Screen>()>;

// Lives as long as the first screens: their call-backs keep a reference to it.
struct StartSession {
    velto::kit::App& app;
    MainMenuFactory make_main_menu;
    // Brings in the player's cursors once the loading has brought their images.
    boost::function<void()> apply_cursors;
    // The logo screen hands over only once, however often it reports its end.
    bool logo_finished = false;
};

// Logs "start_main_menu", makes the main menu, keeps it in the holder and pushes it (queued).
void start_main_menu(StartSession& session);
// Logs "destroy_main_menu" and empties the holder.
void destroy_main_menu();
// The main menu the last start made; empty before and after.
const boost::shared_ptr<velto::screens::Screen>& main_menu_holder();

}  // namespace velto::petalines
