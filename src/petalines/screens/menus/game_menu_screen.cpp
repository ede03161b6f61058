/*
 * Builds the in-game menu: three centred buttons under root/game_menu, each bound to a handler on
 * this screen. Exit only records the choice and pops, and the screen below reads is_exit_chosen
 * later. Options pushes a fresh options screen from the session, while return and Escape just pop.
 * The push effect is a quarter-second fader held as a member, so the screen owns it and hands out
 * its address.
 */
#include "petalines/screens/menus/game_menu_screen.h"

#include "kit/app/kit_app_base.h"
#include "petalines/io/game_log.h"
#include "petalines/screens/game_services.h"
#include "petalines/screens/menu_layout.h"
#include "velto/kit/gui/screen_system.h"

#include <boost/bind/bind.hpp>

#include <ostream>
#include <string>

namespace velto::petalines {

namespace {
const std::string menu_path = "root/game_menu";
}

GameMenuScreen::GameMenuScreen(GameMenuSession& session)
    : BasicScreen(nullptr, menu_path),
      session_(session),
      exit_(make_centred_button(control(), menu_path + "/exit_game", "root/buttons/exit_game")),
      options_(make_centred_button(control(), menu_path + "/options", "root/buttons/options_but")),
      return_(make_centred_button(control(), menu_path + "/cancel", "root/buttons/return")),
      fader_(this, Kit::kit_app_instance, 0.25f)
{
    exit_->set_on_click(boost::bind(&GameMenuScreen::on_exit_game, this));
    options_->set_on_click(boost::bind(&GameMenuScreen::on_options, this));
    return_->set_on_click(boost::bind(&GameMenuScreen::on_return, this));
    log_line(game_log(), "GameMenuScreen Constructed") << std::endl;
}

GameMenuScreen::~GameMenuScreen() = default;

void GameMenuScreen::on_activated()
{
    log_line(game_log(), "GameMenuScreen::on_activated") << std::endl;
    BasicScreen::on_activated();
}

void GameMenuScreen::on_escape() { pop(); }

velto::kit::ScreenEffect* GameMenuScreen::create_push_effect() { return &fader_; }

void GameMenuScreen::on_exit_game()
{
    // Set before the pop, so the flag is already in place whatever the pop triggers next.
    exit_chosen_ = true;
    pop();
}

void GameMenuScreen::on_options()
{
    // The options screen is pushed only while this screen has a screen system.
    if (velto::kit::ScreenSystem* system = screen_system())
        system->push_overlay(session_.make_options_screen());
}

void GameMenuScreen::on_return() { pop(); }

void GameMenuScreen::pop()
{
    // The base was built with no screen system, so the pointer is checked before every use.
    if (velto::kit::ScreenSystem* system = screen_system())
        system->pop();
}

}  // namespace velto::petalines
