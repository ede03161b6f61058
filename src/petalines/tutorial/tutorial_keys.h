#pragma once
// The names under which the game remembers the hints a player has seen: each goes into the
// user's flag set when its hint has been shown, and whoever offers a hint first checks the set.
// The spellings are stored in the players' profiles and must not change.
#include <array>
#include <string_view>

namespace velto::petalines::tutorial_keys {

inline constexpr const char* dialog_page = "dialog_page";
inline constexpr const char* first_screen = "first_screen";
inline constexpr const char* bouquets_buers_order = "bouquets_buers_order";
inline constexpr const char* bouquets_buers_comb = "bouquets_buers_comb";
inline constexpr const char* bouquets_first_comb = "bouquets_first_comb";
inline constexpr const char* bouquets_gold = "bouquets_gold";
inline constexpr const char* ill_flower = "ill_flower";
inline constexpr const char* butterfly = "butterfly";
inline constexpr const char* dead_flower = "dead_flower";
inline constexpr const char* clear_web = "clear_web";
inline constexpr const char* clear_weed = "clear_weed";
inline constexpr const char* clear_weed_fairy = "clear_weed_fairy";
inline constexpr const char* puzzle_tutorial = "puzzle_tutorial";
inline constexpr const char* shop_button = "shop_button";
inline constexpr const char* survival_time = "survival_time";

inline constexpr std::array<std::string_view, 15> all = {
    dialog_page,     first_screen, bouquets_buers_order, bouquets_buers_comb, bouquets_first_comb, bouquets_gold,
    ill_flower,      butterfly,    dead_flower,          clear_web,           clear_weed,          clear_weed_fairy,
    puzzle_tutorial, shop_button,  survival_time,
};

}  // namespace velto::petalines::tutorial_keys
