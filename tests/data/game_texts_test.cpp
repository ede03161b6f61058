// The game's texts in both languages: every text key the game's screens, controls and lessons read
// (the fixed ones listed here from the code, the ones made from location, level, bonus and mode
// names taken from the shipped levels document and the shop) exists in English and in Russian,
// is not empty, and keeps the placeholders the code fills in.
#include "data/current_folder.h"
#include "data/language_document.h"
#include "petalines/bonuses/bonus_shop.h"
#include "petalines/desc/levels_desc.h"
#include "velto/kit/text/language_text.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace velto::petalines;
using data_test::all_texts_of;
using data_test::CurrentFolder;
using data_test::words_of;

using data_test::kSource;

// Fixed keys the game reads, with the placeholders it replaces in them. Some keys keep the
// spelling the code looks up ("time_sutvival", "bouquets_buers_...", "butterflyes").
const std::map<std::string, std::set<std::string>> kFixedKeys = {
    {"root/app/@title", {}},
    {"root/loading/@text", {}},
    // Labels of text buttons: label path + "/@label".
    {"root/buttons/ok/@label", {}},
    {"root/buttons/cancel/@label", {}},
    {"root/buttons/yes/@label", {}},
    {"root/buttons/no/@label", {}},
    {"root/buttons/play/@label", {}},
    {"root/buttons/survival/@label", {}},
    {"root/buttons/highscores/@label", {}},
    {"root/buttons/options/@label", {}},
    {"root/buttons/exit/@label", {}},
    {"root/buttons/menu_logoff/@label", {"%name%"}},
    {"root/buttons/new_user/@label", {}},
    {"root/buttons/delete/@label", {}},
    {"root/buttons/exit_menu/@label", {}},
    {"root/buttons/logoff/@label", {}},
    {"root/buttons/new_game/@label", {}},
    {"root/buttons/continue_game/@label", {}},
    {"root/buttons/return/@label", {}},
    {"root/buttons/exit_game/@label", {}},
    {"root/buttons/options_but/@label", {}},
    {"root/buttons/menu/@label", {}},
    {"root/buttons/accept_location/@label", {}},
    {"root/buttons/decline_location/@label", {}},
    {"root/buttons/shop_apply/@label", {}},
    {"root/buttons/shop_cancel/@label", {}},
    // Headers and screens.
    {"root/headers/@select_user", {}},
    {"root/headers/@enter_new_user_name", {}},
    {"root/headers/@adventure_header", {}},
    {"root/headers/@survival_header", {}},
    {"root/headers/@level_stat", {}},
    {"root/headers/@level_failed_1", {}},
    {"root/headers/@level_failed_2", {}},
    {"root/headers/@game_over", {}},
    {"root/headers/@adventure_complete_1", {}},
    {"root/headers/@adventure_complete_2", {}},
    {"root/main_menu/@publisher_text", {}},
    {"root/menu_exit/text", {}},
    {"root/new_or_continue_game/text", {}},
    {"root/new_or_continue_game/confirmation", {}},
    {"root/delete_confirmation/@text", {"%name%"}},
    {"root/survival_disabled/@text", {}},
    {"root/rotate_ill_warning/@text", {}},
    // The boxes about the saved files: the name of a file or folder, on a line of its own.
    {"root/saved_files/@damaged", {"%file%"}},
    {"root/saved_files/@unwritten", {}},
    {"root/saved_files/@no_room", {"%file%"}},
    {"root/saved_files/@in_the_way", {"%file%"}},
    {"root/saved_files/@at_its_name", {"%file%"}},
    {"root/saved_files/@unreachable", {"%file%"}},
    {"root/saved_files/@found", {"%file%"}},
    {"root/pause_screen/@text", {}},
    {"root/options/@title", {}},
    {"root/options/music_volume/@text", {}},
    {"root/options/sound_volume/@text", {}},
    {"root/options/fullscreen/@text", {}},
    {"root/options/acc/@text", {}},
    {"root/options/custom_cursor/@text", {}},
    {"root/options/how_to/@text", {}},
    {"root/highscores/@out_line", {}},
    {"root/shop/count/@text", {"%count%"}},
    {"root/shop/price/@text", {"%price%"}},
    {"root/level_complete/@text_1", {}},
    {"root/level_complete/@text_2", {}},
    // Result tables.
    {"root/level_stat/@points", {}},
    {"root/level_stat/@gold", {}},
    {"root/level_stat/@turns", {}},
    {"root/level_stat/@max_avalanche", {}},
    {"root/level_stat/@combs", {}},
    {"root/level_stat/@butterflyes", {}},
    {"root/level_stat/@time_text", {}},
    {"root/level_stat/@points_for_gold", {}},
    {"root/level_stat/@total_points", {}},
    {"root/level_failed/@lives", {}},
    // Tooltips.
    {"root/tooltips/@shop_button", {}},
    {"root/tooltips/@game_menu_button", {}},
    {"root/tooltips/@points_hint", {"%points%"}},
    {"root/tooltips/@gold_hint", {"%gold%"}},
    {"root/tooltips/@lives_hint", {"%lives%"}},
    {"root/tooltips/@dead_limit_hint", {"%current%", "%total%", "%left%"}},
    {"root/tooltips/@gather_petalines_hint", {"%gathered%", "%max%"}},
    {"root/tooltips/@clear_weed_hint", {"%left%"}},
    {"root/tooltips/@clear_web_hint", {"%left%"}},
    {"root/tooltips/@clear_weed_fairy_hint", {"%left%"}},
    {"root/tooltips/@bouquet_order", {}},
    {"root/tooltips/@bouquet_order_hint", {}},
    {"root/tooltips/@bouquet_comb_hint", {}},
    {"root/tooltips/@bouquet_gold_hint", {"%gold%"}},
    {"root/tooltips/@global_map_show_locations_hint", {}},
    {"root/tooltips/@global_map_new_bonus_hint", {}},
    {"root/tooltips/@dialog_next_hint", {}},
    {"root/tooltips/@dialog_prev_hint", {}},
    {"root/tooltips/@in_game", {}},
    {"root/tooltips/@bonus_not_on_sale", {}},
    // Lessons and first-time hints.
    {"root/tutorial/@rotate_1", {}},
    {"root/tutorial/@show_chain", {}},
    {"root/tutorial/@show_gather_ctrl", {}},
    {"root/tutorial/@rotate_2", {}},
    {"root/tutorial/@bouquets_buers_order", {}},
    {"root/tutorial/@bouquets_buers_comb", {}},
    {"root/tutorial/@bouquets_first_comb", {}},
    {"root/tutorial/@bouquets_buers_gold", {}},
    {"root/tutorial/@ill_flower", {}},
    {"root/tutorial/@butterfly", {}},
    {"root/tutorial/@dead_flower", {"%left%"}},
    {"root/tutorial/@clear_weed", {}},
    {"root/tutorial/@clear_web", {}},
    {"root/tutorial/@clear_weed_fairy", {}},
    {"root/tutorial/@puzzle", {}},
    {"root/tutorial/@shop_button", {}},
    {"root/tutorial/@time_sutvival", {}},
};

// The keys made from names: the map's place names, the start screen's text before every level and
// after the last one, the shop's bonus descriptions and the unlocked modes' announcements.
std::map<std::string, std::set<std::string>> every_key()
{
    std::map<std::string, std::set<std::string>> keys = kFixedKeys;
    const LevelsDesc adventure("root/adventure");
    for (const auto& [name, location] : adventure.locations()) {
        keys["root/locations/tooltips/@" + location.map];
        for (std::size_t n = 0; n <= location.levels.size(); ++n)
            keys["root/start_location/" + name + "/p" + std::to_string(n) + "/@text"];
        if (!location.enable_mode.empty())
            keys["root/mode_enabled/@" + location.enable_mode];
    }
    const BonusShop shop;
    for (const std::string& id : shop.ids())
        keys["root/tooltips/@bonus_desc_" + id];
    return keys;
}

std::set<std::string> placeholders_in(const std::wstring& text)
{
    static const std::wregex placeholder(L"%[a-z_]+%");
    std::set<std::string> found;
    for (std::wsregex_iterator i(text.begin(), text.end(), placeholder), end; i != end; ++i) {
        const std::wstring token = i->str();
        found.insert(std::string(token.begin(), token.end()));
    }
    return found;
}

TEST(GameTexts, EveryKeyTheGameReadsIsInBothLanguagesWithItsPlaceholders)
{
    CurrentFolder here(kSource);
    const auto keys = every_key();
    ASSERT_GT(keys.size(), kFixedKeys.size() + 40) << "the levels document or the shop gave no names";
    for (const std::string language : {"en", "ru"}) {
        velto::kit::LanguageText texts;
        texts.set_locked(false);
        texts.load("xml/" + language + "/" + language + ".xml");
        for (const auto& [key, placeholders] : keys) {
            SCOPED_TRACE(language + " " + key);
            ASSERT_TRUE(texts.exists(key));
            const std::wstring text = texts.get(key);
            EXPECT_FALSE(text.empty());
            EXPECT_EQ(placeholders_in(text), placeholders);
        }
    }
}

// A Russian text is written in Cyrillic: a text left in English would show through.
TEST(GameTexts, RussianTextsAreTranslated)
{
    CurrentFolder here(kSource);
    velto::kit::LanguageText en;
    velto::kit::LanguageText ru;
    en.set_locked(false);
    ru.set_locked(false);
    en.load("xml/en/en.xml");
    ru.load("xml/ru/ru.xml");
    for (const auto& [key, placeholders] : every_key()) {
        if (key == "root/app/@title")
            continue;  // the game's name is the same everywhere
        const std::wstring text = ru.get(key);
        EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](wchar_t c) { return c >= 0x400 && c <= 0x4FF; })) << key;
        EXPECT_NE(text, en.get(key)) << key;
    }
}

// The player is one person of either sex, spoken to politely: never with "ты" and its forms,
// never with the informal imperative of a verb that another text asks for politely ("нажмите"
// here, "нажми" there), never as "дорогая" or with a verb ending for one sex ("вырастил(а)").
TEST(GameTexts, RussianTextsSpeakToThePlayerPolitelyWhateverTheirSex)
{
    CurrentFolder here(kSource);
    const auto texts = all_texts_of("xml/ru/ru.xml");
    ASSERT_GT(texts.size(), 100u);
    const std::set<std::wstring> informal_or_gendered = {
        L"ты",    L"тебя",   L"тебе",  L"тобой",  L"твой", L"твоя",       L"твоё",    L"твое",    L"твои",  L"твоих",
        L"твоим", L"твоего", L"твоей", L"твоему", L"твою", L"здравствуй", L"дорогая", L"дорогой", L"милая", L"милый"};
    std::set<std::wstring> polite_imperative_stems;
    for (const auto& [where, text] : texts)
        for (const std::wstring& word : words_of(text))
            if (word.size() > 4 && word.compare(word.size() - 2, 2, L"те") == 0)
                polite_imperative_stems.insert(word.substr(0, word.size() - 2));
    ASSERT_TRUE(polite_imperative_stems.count(L"нажми")) << "the texts ask the player to click politely";
    for (const auto& [where, text] : texts) {
        SCOPED_TRACE(where);
        EXPECT_EQ(text.find(L"(а)"), std::wstring::npos) << "a verb ending for one sex";
        for (const std::wstring& word : words_of(text)) {
            EXPECT_FALSE(informal_or_gendered.count(word)) << "the word " << pugi::as_utf8(word);
            EXPECT_FALSE(polite_imperative_stems.count(word)) << "the informal imperative " << pugi::as_utf8(word);
        }
    }
}

}  // namespace
