#include "petalines/play/play_services.h"

#include "petalines/app/app.h"
#include "petalines/play/session_map.h"
#include "petalines/screens/menus/main_menu_screen.h"
#include "velto/kit/gui/screen_system.h"
#include "velto/log/log.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

#include <exception>
#include <ostream>

namespace velto::petalines {

boost::shared_ptr<velto::screens::Screen> make_main_menu_screen(MenuSession& menu)
{
    return boost::make_shared<MainMenuScreen>(menu);
}

PlayServices::PlayServices(App& app, const std::string& profiles_folder, const std::string& levels_document)
    : application_(app, boost::bind(&PlayServices::make_map, this, boost::placeholders::_1))
{
    session_ = std::make_unique<GameSession>(application_, profiles_folder, levels_document);
    menu_ = std::make_unique<SessionMenu>(*session_, application_);
    start_location_ = std::make_unique<SessionStartLocation>(*session_);
    lessons_ = std::make_unique<SessionLessons>(*session_);
    hints_ = std::make_unique<SessionHints>(*session_, *lessons_);
    game_screen_ = std::make_unique<SessionGameScreen>(*session_, application_, menu_->options(), *hints_);
    shop_ = std::make_unique<SessionShop>(*session_);
    hints_->set_shop(shop_.get());
}

PlayServices::~PlayServices()
{
    // The session saves as it goes, and the map screens it holds point into the views below.
    session_.reset();
}

void PlayServices::shut_down()
{
    // The window may close anywhere in a game; the reset drops the game, and the session's last
    // save at its end would then find none. A save that fails must not keep the program from
    // ending.
    try {
        session_->save();
    } catch (const std::exception& e) {
        log_line(error_log, "The game cannot be saved at the shut-down: ") << e.what() << std::endl;
    } catch (const char* text) {
        log_line(error_log, "The game cannot be saved at the shut-down: ") << text << std::endl;
    }
    // The screens show the game, and a lesson over its level holds parts of both: they go first.
    if (velto::kit::ScreenSystem* screens = application_.app().game_screen_system())
        screens->discard_all();
    session_->reset();
}

boost::shared_ptr<SessionMap> PlayServices::make_map(GameSession& /*session*/)
{
    return boost::make_shared<SessionMapScreen>(*this);
}

}  // namespace velto::petalines
