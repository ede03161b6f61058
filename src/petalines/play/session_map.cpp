/*
 * GameMapSession answers the adventure map's questions and makes the screens the map pushes. It
 * forwards each question to the session, lessons and start location views of PlayServices, or to
 * the session's game. Calls that need the game go through game(), which throws when the session
 * has none, while has_game and game_stat check first. SessionMapScreen joins GlobalMapScreen with
 * the session's SessionMap interface and owns the GameMapSession the map works over.
 */
#include "petalines/play/session_map.h"

#include "petalines/game/game.h"
#include "petalines/play/play_services.h"
#include "petalines/screens/dialogs/adventure_complete_screen.h"
#include "petalines/screens/dialogs/message_screen.h"
#include "petalines/screens/game/game_screen.h"
#include "petalines/screens/menus/game_menu_screen.h"
#include "petalines/screens/shop/shop_screen.h"
#include "velto/errors/exception.h"
#include "velto/kit/gui/control.h"

#include <boost/make_shared.hpp>

namespace velto::petalines {

namespace {

// An ok box over the map: a text of the data set, or one naming a file.
template <typename Text>
MapHeldScreen ok_box(PlayServices& play, const Text& text)
{
    // No result callback is given, so the box reports no button back.
    return boost::make_shared<MessageScreen>(play.application().menus(), MessageScreen::ButtonSet::ok, text,
                                             MessageScreen::ResultCallback());
}

}  // namespace

Game& GameMapSession::game()
{
    Game* game = play_->session().game();
    if (!game)
        throw velto::Exception("The map has no game");
    return *game;
}

bool GameMapSession::has_game() { return play_->session().has_game(); }

bool GameMapSession::exit_flag() { return play_->session().exit_flag(); }

void GameMapSession::set_exit_flag(bool exit) { play_->session().set_exit_flag(exit); }

void GameMapSession::finish_game() { play_->session().finish_game(); }

User* GameMapSession::current_user() { return play_->session().current_user().get(); }

TutorialSession& GameMapSession::tutorial_session() { return play_->lessons(); }

StartLocationSession& GameMapSession::start_location_session() { return play_->start_location(); }

bool GameMapSession::new_bonus_flag() { return game().new_bonus_flag(); }

void GameMapSession::clear_new_bonus_flag() { game().clear_new_bonus_flag(); }

bool GameMapSession::has_level() { return game().level() != nullptr; }

std::string GameMapSession::mode_name() { return game().mode_name(); }

const LevelsDesc& GameMapSession::levels_desc() { return game().levels_desc(); }

bool GameMapSession::is_location_open(const std::string& location) { return game().is_location_open(location); }

std::int32_t GameMapSession::location_progress(const std::string& location)
{
    return game().location_progress(location);
}

void GameMapSession::complete_location(const std::string& location) { game().complete_location(location); }

std::size_t GameMapSession::shop_size()
{
    const BonusShop& shop = game().shop();
    std::size_t on_sale = 0;
    // Each id adds its on-sale flag as 0 or 1: with ids a, b and c where only b is on sale, the
    // count is 1.
    for (const std::string& id : shop.ids())
        on_sale += shop.is_on_sale(id);
    return on_sale;
}

// Unlike the other game queries, this one gives null without a game instead of throwing.
GameStat* GameMapSession::game_stat() { return has_game() ? &game().stat() : nullptr; }

MapGameScreen GameMapSession::make_game_screen()
{
    auto screen = boost::make_shared<GameScreen>(play_->game_screen());
    MapGameScreen made;
    made.screen = screen;
    // The lambda captures the raw screen pointer, not a shared one, so it does not keep the screen
    // alive; it may be called only while made.screen, or another owner, still holds the screen.
    made.disable_push_effect = [raw = screen.get()] { raw->disable_push_effect(); };
    made.adventure_start_effect = &screen->adventure_start_effect();
    return made;
}

MapHeldScreen GameMapSession::make_shop_screen() { return boost::make_shared<ShopScreen>(play_->shop()); }

MapGameMenu GameMapSession::make_game_menu_screen()
{
    auto screen = boost::make_shared<GameMenuScreen>(play_->game_screen());
    return MapGameMenu{screen, [raw = screen.get()] { return raw->is_exit_chosen(); }};
}

MapHeldScreen GameMapSession::make_adventure_complete_screen()
{
    return boost::make_shared<AdventureCompleteScreen>(game().stat());
}

MapHeldScreen GameMapSession::make_message_screen(const std::wstring& text) { return ok_box(*play_, text); }

MapHeldScreen GameMapSession::make_saved_file_box()
{
    SavedFileBoxes& boxes = play_->application().menus().saved_file_boxes();
    boxes.gather();
    const NamedText text = boxes.take_next();
    // An empty text means no box is left to show, and an empty MapHeldScreen is returned.
    return text.empty() ? MapHeldScreen() : ok_box(*play_, text);
}

// MapSessionHolder is the first base, so map_session is built before GlobalMapScreen receives a
// reference to it, and it is destroyed after that base.
SessionMapScreen::SessionMapScreen(PlayServices& play)
    : MapSessionHolder{std::make_unique<GameMapSession>(play)}, GlobalMapScreen(*map_session)
{}

SessionMapScreen::~SessionMapScreen() = default;

void SessionMapScreen::set_focus_location(const std::string& location, std::int32_t /*index*/)
{
    // The level index is dropped and true is always passed.
    GlobalMapScreen::set_focus_location(location, true);
}

void SessionMapScreen::show_start_location(const std::string& location, std::int32_t levels_remain)
{
    // The remaining count becomes a flag: 3 gives true, 0 gives false.
    GlobalMapScreen::show_start_location(location, levels_remain != 0);
}

void SessionMapScreen::set_root_control_disabled(bool disabled)
{
    if (velto::kit::Control* root = control())
        root->set_enabled(!disabled);
}

}  // namespace velto::petalines
