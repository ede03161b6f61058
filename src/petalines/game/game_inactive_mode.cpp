/*
 * Shows a screen as an overlay while play pauses and, on finish, runs the optional call-back so
 * the caller can go on.
 */
#include "petalines/game/game_inactive_mode.h"

#include "velto/screens/screen_system.h"

namespace velto::petalines {

GameInactiveMode::GameInactiveMode(const boost::shared_ptr<velto::screens::Screen>& screen,
                                   const boost::function<void()>& finished)
    : screen_(screen), finished_(finished)
{}

void GameInactiveMode::enter(velto::screens::ScreenSystem& screens) { screens.push_overlay(screen_); }

void GameInactiveMode::finish()
{
    if (finished_)
        finished_();
}

}  // namespace velto::petalines
