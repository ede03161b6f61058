#pragma once
// The first screen of the chain shown while the game starts with its load progress: the GUI
// layer's default logo screen, whose end pops it and starts the loading screen. The screen stays
// in a global holder until shut-down.
//
//   velto::petalines::start_logo_screen(session);     // logs "start_logo_screen", pushes it
//   ...
//   velto::petalines::destroy_logo_screen();          // at shut-down
#include "petalines/screens/start/main_menu_start.h"

#include <boost/shared_ptr.hpp>

namespace velto::kit {
class DefaultLogoScreen;
}

namespace velto::petalines {

// Logs "start_logo_screen", makes the logo screen with on_logo_finished as its finished
// call-back, pushes it (queued) and keeps it in the holder.
void start_logo_screen(StartSession& session);
// Pops the top screen and starts the loading screen, the first time only.
void on_logo_finished(StartSession& session);
// Logs "destroy_logo_screen" and empties the holder.
void destroy_logo_screen();
const boost::shared_ptr<velto::kit::DefaultLogoScreen>& logo_screen_holder();

}  // namespace velto::petalines
