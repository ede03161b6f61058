#pragma once
// What the adventure map needs of the game session and its game, and the screens it pushes,
// made by the session (the level screen, the shop, the menu and the dialogs belong to it). The
// session implements it; tests give fakes.
#include "petalines/screens/menus/start_location_screen.h"
#include "velto/screens/screen.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

namespace velto::petalines {

class AdventureStartLevelPushScreenEffect;
class GameStat;
class LevelsDesc;
class TutorialSession;
struct User;

using MapHeldScreen = boost::shared_ptr<velto::screens::Screen>;

// A game menu pushed from the map and whether its exit was chosen.
struct MapGameMenu {
    MapHeldScreen screen;
    boost::function<bool()> is_exit_chosen;
};

// A level screen about to be pushed: its push effect can be switched off, or configured as the
// zoom into the map (none when the screen has no such effect).
struct MapGameScreen {
    MapHeldScreen screen;
    boost::function<void()> disable_push_effect;
    AdventureStartLevelPushScreenEffect* adventure_start_effect = nullptr;
};

class MapSession {
public:
    virtual ~MapSession() = default;

    virtual bool has_game() = 0;
    virtual bool exit_flag() = 0;
    virtual void set_exit_flag(bool exit) = 0;
    // Hands the game's result to the high scores and ends it.
    virtual void finish_game() = 0;
    virtual User* current_user() = 0;
    virtual TutorialSession& tutorial_session() = 0;
    virtual StartLocationSession& start_location_session() = 0;

    // The game.
    virtual bool new_bonus_flag() = 0;
    virtual void clear_new_bonus_flag() = 0;
    virtual bool has_level() = 0;
    virtual std::string mode_name() = 0;
    virtual const LevelsDesc& levels_desc() = 0;
    virtual bool is_location_open(const std::string& location) = 0;
    virtual std::int32_t location_progress(const std::string& location) = 0;
    virtual void complete_location(const std::string& location) = 0;
    virtual std::size_t shop_size() = 0;
    virtual GameStat* game_stat() = 0;

    // The screens.
    virtual MapGameScreen make_game_screen() = 0;
    virtual MapHeldScreen make_shop_screen() = 0;
    virtual MapGameMenu make_game_menu_screen() = 0;
    virtual MapHeldScreen make_adventure_complete_screen() = 0;
    // An ok message with the text.
    virtual MapHeldScreen make_message_screen(const std::wstring& text) = 0;
    // An ok message of the next box about the saved files still to show (what a save at the end
    // of a location found, say); none when none waits, and by default.
    virtual MapHeldScreen make_saved_file_box();
    // The introduction of the location's level; by default a StartLocationScreen.
    virtual MapHeldScreen make_start_location_screen(const std::string& location, std::int32_t level_index,
                                                     IntroReadMap& read_intros, bool offer_start);
};

}  // namespace velto::petalines
