/*
 * Runs the first link of the start chain. start_logo_screen pushes a default logo screen whose
 * finished call-back is on_logo_finished. That call-back pops the top screen and starts the
 * loading screen, and the session's logo_finished flag makes this hand-over happen once.
 */
#include "petalines/screens/start/logo_screen.h"

#include "petalines/io/game_log.h"
#include "petalines/screens/start/game_loading_screen.h"
#include "velto/kit/app/app.h"
#include "velto/kit/gui/screens/default_logo_screen.h"
#include "velto/screens/screen_system.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>
#include <boost/ref.hpp>

#include <ostream>

namespace velto::petalines {

namespace {

boost::shared_ptr<velto::kit::DefaultLogoScreen>& logo_holder()
{
    static boost::shared_ptr<velto::kit::DefaultLogoScreen> screen;
    return screen;
}

}  // namespace

void start_logo_screen(StartSession& session)
{
    log_line(game_log(), "start_logo_screen") << std::endl;
    auto screen = boost::make_shared<velto::kit::DefaultLogoScreen>();
    // boost::ref binds the session by reference, not a copy, so the flag set later is the caller's
    // own and the session has to outlive the logo screen.
    screen->set_finished_callback(boost::bind(&on_logo_finished, boost::ref(session)));
    if (velto::screens::ScreenSystem* screens = session.app.screen_system())
        screens->push(screen);
    logo_holder() = screen;
}

void on_logo_finished(StartSession& session)
{
    // The logo screen reports its end on every update until the pop is done.
    if (session.logo_finished)
        return;
    // The flag is set before the pop and the start, so a report arriving while they run returns at
    // once.
    session.logo_finished = true;
    if (velto::screens::ScreenSystem* screens = session.app.screen_system())
        screens->pop();
    start_loading_screen(session);
}

void destroy_logo_screen()
{
    log_line(game_log(), "destroy_logo_screen") << std::endl;
    logo_holder().reset();
}

const boost::shared_ptr<velto::kit::DefaultLogoScreen>& logo_screen_holder() { return logo_holder(); }

}  // namespace velto::petalines
