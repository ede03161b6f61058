/*
 * Answers the game session's requests with the application's menu view: high-score tables and
 * screens, the adventure map from the maker given at construction, and the new-or-continue dialog.
 * Every screen is made over menus(), and pushed screens go on its screen system.
 */
#include "petalines/play/session_application.h"

#include "petalines/app/app.h"
#include "petalines/app/menu_app.h"
#include "petalines/screens/dialogs/high_score_screen.h"
#include "petalines/screens/menus/new_or_continue_screen.h"
#include "velto/kit/gui/screen_system.h"

#include <boost/make_shared.hpp>

namespace velto::petalines {

SessionApplication::SessionApplication(App& app, MapMaker make_map) : app_(&app), make_map_(std::move(make_map)) {}

MenuApp& SessionApplication::menus() { return app_->menu_app(); }

HighScoreTable& SessionApplication::high_scores(const std::string& mode) { return menus().high_scores(mode); }

boost::shared_ptr<SessionMap> SessionApplication::make_map_screen(GameSession& session)
{
    // With no maker the result is null, and push_map_screen then pushes nothing, since the cast of
    // a null pointer is null.
    return make_map_ ? make_map_(session) : nullptr;
}

void SessionApplication::push_map_screen(const boost::shared_ptr<SessionMap>& map)
{
    if (auto screen = boost::dynamic_pointer_cast<velto::screens::Screen>(map))
        menus().screen_system().push(screen);
}

boost::shared_ptr<void> SessionApplication::push_new_or_continue(const boost::function<void(int)>& result)
{
    auto dialog = boost::make_shared<NewOrContinueGameScreen>(menus(),
                                                              [result](NewOrContinueGameScreen::Result answer) {
                                                                  if (result)
                                                                      result(static_cast<int>(answer));
                                                              });
    menus().screen_system().push_overlay(dialog);
    return dialog;
}

boost::shared_ptr<velto::kit::BasicScreen>
SessionApplication::make_high_scores_screen(const std::string& mode, std::int32_t place, std::int32_t score)
{
    return boost::make_shared<HighScoresScreen>(menus(), mode, place, score);
}

}  // namespace velto::petalines
