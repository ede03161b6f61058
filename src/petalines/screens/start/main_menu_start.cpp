/*
 * Starts the main menu from the session's factory and keeps the result in a function-local static
 * holder. The menu is pushed only when the factory gave a screen and a screen system exists.
 */
#include "petalines/screens/start/main_menu_start.h"

#include "petalines/io/game_log.h"
#include "velto/kit/app/app.h"
#include "velto/screens/screen_system.h"

#include <ostream>

namespace velto::petalines {

namespace {

boost::shared_ptr<velto::screens::Screen>& started_main_menu()
{
    static boost::shared_ptr<velto::screens::Screen> screen;
    return screen;
}

}  // namespace

void start_main_menu(StartSession& session)
{
    log_line(game_log(), "start_main_menu") << std::endl;
    // An empty factory, or one that returns nothing, leaves the holder empty and so releases any
    // menu it held before.
    started_main_menu() = session.make_main_menu ? session.make_main_menu()
                                                 : boost::shared_ptr<velto::screens::Screen>();
    if (started_main_menu())
        if (velto::screens::ScreenSystem* screens = session.app.screen_system())
            screens->push(started_main_menu());
}

void destroy_main_menu()
{
    log_line(game_log(), "destroy_main_menu") << std::endl;
    started_main_menu().reset();
}

const boost::shared_ptr<velto::screens::Screen>& main_menu_holder() { return started_main_menu(); }

}  // namespace velto::petalines
