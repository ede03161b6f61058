// Every skin image and animation the game's sources read is shipped in each language. The sources
// (src/petalines) are scanned for the places that read an image (`image`, `find_image`,
// `find_skin_memory_image`, the effects' `load_spot` and `load_path`, `AnimationSpot::load`), that
// build an image button or check box on a skin path, or that name a hint's fader mask. A place
// that names its key as one literal is checked as it stands; a place that builds its key at run
// time is looked up in the table below, which lists the keys the code can build there (from the
// levels document where the names come from it), and a place missing from the table fails, so a
// new reader cannot go unchecked. A missing image would throw "Image resource not found" in play.
#include "data/shipped_skin.h"
#include "velto/kit/gui/skin/skin.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

// How a place uses its key: an image is read under the key itself, while a button or check box
// reads one image per state under the key, as the shipped test expands it.
enum class Kind { image, button, check_box };

// One place in the sources that reads a key. Because sites live in a std::set, two reads of the
// same expression in one file with the same kind count as one site.
struct Site {
    std::string file;      // from src/petalines
    std::string argument;  // the key's expression, its white space collapsed
    Kind kind;

    // Orders by file, then argument, then kind, so sites differing in any of the three stay
    // distinct in the set.
    bool operator<(const Site& o) const
    {
        return std::tie(file, argument, kind) < std::tie(o.file, o.argument, o.kind);
    }
};

// Reads the whole file into a string. A file that cannot be opened gives empty text and so adds no
// sites.
std::string read_file(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Turns each run of spaces, tabs and line breaks into one space and drops leading and trailing
// ones, so a key split over lines matches its table entry. For example "  path +\n   \"/roll\" "
// becomes "path + \"/roll\"".
std::string collapse(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        const bool space = c == ' ' || c == '\n' || c == '\t' || c == '\r';
        // Skips white space at the start and after a space already written; that is how a run
        // shrinks to one space.
        if (space && (out.empty() || out.back() == ' '))
            continue;
        out += space ? ' ' : c;
    }
    // The loop can leave one trailing space at most; this removes it.
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// True only when the whole argument is one quoted string with no quote inside. "\"root/a\""
// matches; "\"root/a\" + x" does not, because regex_match needs the entire text to match.
bool is_literal(const std::string& argument) { return std::regex_match(argument, std::regex("\"[^\"]*\"")); }

// The member buttons and check boxes that the headers of a folder declare.
std::set<std::string> member_buttons(const fs::path& folder, const char* type)
{
    // Reads only the .h files directly in the folder, not its subfolders.
    std::set<std::string> names;
    // Matches the type, then a comma-separated list of plain names up to the semicolon.
    // "ImagePushButton ok_, cancel_;" gives "ok_" and "cancel_"; a declaration with a pointer,
    // reference or template argument does not match.
    const std::regex declaration(std::string(type) + "\\s+([\\w\\s,]+);");
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".h")
            continue;
        const std::string text = read_file(entry.path());
        for (std::sregex_iterator at(text.begin(), text.end(), declaration), end; at != end; ++at) {
            // Splits the captured list at commas; collapse then removes the spaces around each
            // name, so " cancel_" is stored as "cancel_".
            std::stringstream list((*at)[1].str());
            for (std::string name; std::getline(list, name, ',');)
                names.insert(collapse(name));
        }
    }
    return names;
}

// Scans every .cpp and .h under src/petalines with the patterns below and returns each distinct
// place that names a key.
std::set<Site> sites_in_sources()
{
    // A call's argument up to the parenthesis that closes the statement or the expression.
    const std::regex image_read(
        "\\b(?:image|find_image|find_skin_memory_image|load_spot|load_path)\\(([^;]*?)\\)\\s*[;),.]");
    // Skips the first argument, up to its comma, and takes the second as the key.
    const std::regex animation_load("AnimationSpot::load\\(\\s*[^,;]+,([^;]*?)\\)\\s*[;),.]");
    // Takes the second argument after "ImagePushButton>(", up to the next comma, as the button's
    // skin path.
    const std::regex button_made("ImagePushButton>\\(\\s*[^,;]+,([^,;]+),");
    // A member's initialisation such as "ok_(this, path, ...)": a name ending in an underscore, a
    // first argument of this, control() or one word, and a second argument without parentheses.
    // Only names declared as buttons or check boxes are kept below.
    const std::regex member_made("\\b(\\w+_)\\(\\s*(?:this|control\\(\\)|\\w+)\\s*,([^,;()]+)[,)]");
    // The capture keeps its quotes, so keys_of treats a tutorial mask name as a literal.
    const std::regex hole_named("(?:hole_image\\s*=|\\{)\\s*(\"root/tutorial/[^\"]+\")");

    std::set<Site> sites;
    // Table and site files are relative to this folder.
    const fs::path root = data_test::kSource / "src" / "petalines";
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        // Skips folders and every other extension.
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
            continue;
        // Forward slashes on every platform, so site files compare equal to the table's
        // "buyers/bouquets_control.cpp" style names.
        const std::string file = fs::relative(entry.path(), root).generic_string();
        const std::string text = read_file(entry.path());
        const auto add = [&](const std::regex& pattern, Kind kind) {
            for (std::sregex_iterator at(text.begin(), text.end(), pattern), end; at != end; ++at) {
                // Collapsed so the argument compares equal to a table entry however the source
                // wraps it.
                const std::string argument = collapse((*at)[1].str());
                // Skips empty calls and the loaders' own definitions.
                if (!argument.empty() && argument.rfind("const ", 0) != 0)
                    sites.insert({file, argument, kind});
            }
        };
        add(image_read, Kind::image);
        add(animation_load, Kind::image);
        add(button_made, Kind::button);
        add(hole_named, Kind::image);
        // Member initialisations are read from .cpp files only; the headers beside each one are
        // read again for every .cpp file.
        if (ext == ".cpp") {
            const std::set<std::string> buttons = member_buttons(entry.path().parent_path(), "ImagePushButton");
            const std::set<std::string> boxes = member_buttons(entry.path().parent_path(), "ImageCheckButton");
            for (std::sregex_iterator at(text.begin(), text.end(), member_made), end; at != end; ++at) {
                const std::string name = (*at)[1].str();
                // A name declared as both a button and a check box is taken as a button.
                if (buttons.count(name) || boxes.count(name))
                    sites.insert(
                        {file, collapse((*at)[2].str()), buttons.count(name) ? Kind::button : Kind::check_box});
            }
        }
    }
    return sites;
}

// The names the shipped levels document gives: locations, their map pictures, backgrounds,
// fairy types and the cell skins' flower and size sets.
struct Names {
    // Each list keeps the order of first appearance, with no duplicates and no empty names.
    std::vector<std::string> locations, maps, backgrounds, fairy_types, flower_sets, size_sets;
};

// pugixml gives an empty string for a missing attribute, so a node without the attribute adds
// nothing; the linear search keeps values unique.
void add_once(std::vector<std::string>& to, const std::string& value)
{
    if (!value.empty() && std::find(to.begin(), to.end(), value) == to.end())
        to.push_back(value);
}

Names names_of_levels()
{
    Names names;
    pugi::xml_document doc;
    // Only an EXPECT: if the file cannot be loaded the names stay empty and the run goes on, and
    // the first test's checks on locations and backgrounds then fail.
    EXPECT_TRUE(doc.load_file((data_test::kSource / "xml" / "levels.xml").c_str()));
    // Every element under the modes: a location (the adventure's children) or a level.
    const std::function<void(pugi::xml_node)> visit = [&](pugi::xml_node node) {
        add_once(names.backgrounds, node.attribute("background").value());
        add_once(names.fairy_types, node.attribute("fairy_type").value());
        add_once(names.flower_sets, node.attribute("petalines_set").value());
        add_once(names.size_sets, node.attribute("skin_size_set").value());
        for (pugi::xml_node child : node.children())
            visit(child);
    };
    // The adventure's direct children are the locations; a location without a "map" attribute uses
    // its own element name as its map picture.
    const pugi::xml_node top = doc.child("root");
    for (pugi::xml_node location : top.child("adventure").children()) {
        add_once(names.locations, location.name());
        add_once(names.maps, location.attribute("map") ? location.attribute("map").value() : location.name());
    }
    // Both calls start at the mode element itself and recurse through all its descendants, so
    // attributes at any depth are collected.
    visit(top.child("adventure"));
    visit(top.child("survival"));
    return names;
}

// The numbered keys from 0 to count - 1: variants("root/center_", 4) gives root/center_0 through
// root/center_3, matching a Rand() % 4 in the sources.
std::vector<std::string> variants(const std::string& prefix, int count)
{
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i)
        keys.push_back(prefix + std::to_string(i));
    return keys;
}

// One key per name, each as prefix + name + suffix, in the names' order.
std::vector<std::string> under(const std::string& prefix, const std::vector<std::string>& names,
                               const std::string& suffix = std::string())
{
    std::vector<std::string> keys;
    for (const std::string& name : names)
        keys.push_back(prefix + name + suffix);
    return keys;
}

using Keys = std::function<std::vector<std::string>(const Names&)>;

// Keeps its own copy of the keys and ignores the level names.
Keys fixed(std::vector<std::string> keys)
{
    return [keys](const Names&) { return keys; };
}

// The keys a built key can take, by the place that builds it. A place that only passes on a key
// its callers name (the effects' loaders, the hint screen's mask) lists none: its callers' keys
// are checked where they are written.
const std::map<std::pair<std::string, std::string>, Keys>& built_keys()
{
    // Four numbered variants, for the places that pick one of them with Rand() % 4.
    const auto stars = [](const char* prefix) { return fixed(variants(prefix, 4)); };
    // The three bonus ids, which both the shop's tiles and the bonus selection read.
    const std::vector<std::string> bonuses = {"cut", "heal_all", "heal_all_ill"};
    // Keyed by the site's file and its collapsed argument, cut at the first closing parenthesis as
    // the scan leaves it. Built once and shared by both tests.
    static const std::map<std::pair<std::string, std::string>, Keys> table = {
        {{"buyers/bouquets_control.cpp", "look_prefix + std::to_string(count"},
         fixed(variants("root/buyers/buyer_", 3))},
        {{"buyers/bouquets_control.cpp", "look"}, fixed(variants("root/buyers/buyer_", 3))},
        {{"buyers/bouquets_control.cpp", "look_"}, fixed(variants("root/buyers/buyer_", 3))},
        {{"buyers/bouquets_control.cpp", "skin_path + \"/roll\""}, fixed({"root/bouquets/roll"})},
        {{"controls/hud/cursor_control.cpp", "\"root/main_menu/cursor_menu_star/t\" + std::to_string(Kit::Rand() % 4"},
         stars("root/main_menu/cursor_menu_star/t")},
        {{"controls/hud/dead_limit_control.cpp", "skin_path + \"/spider\""}, fixed({"root/dead_limit_control/spider"})},
        {{"controls/hud/game_stat_control.cpp", "path"},
         fixed({"root/game_stat/points_back", "root/game_stat/gold_back"})},
        {{"controls/hud/level_complete_effect_control.cpp", "animation_key_"},
         stars("root/level_complete_effect_star/t")},
        {{"controls/hud/lives_control.cpp", "skin_path + \"/life_back\""}, fixed({"root/lives_control/life_back"})},
        {{"controls/hud/lives_control.cpp", "skin_path + \"/heart\""}, fixed({"root/lives_control/heart"})},
        {{"controls/hud/menu_button.cpp", "skin_path + \"/menu_back\""},
         fixed({"root/game/menu_button/menu_back", "root/global_map/menu_button/menu_back"})},
        {{"controls/hud/menu_button.cpp", "skin_path + \"/menu_back/active\""},
         fixed({"root/game/menu_button/menu_back/active", "root/global_map/menu_button/menu_back/active"})},
        {{"controls/hud/menu_button.cpp", "skin_path + \"/menu_back/selected\""},
         fixed({"root/game/menu_button/menu_back/selected", "root/global_map/menu_button/menu_back/selected"})},
        {{"controls/hud/select_bonus_control.cpp", "\"root/bonuses/select/\" + entry->bonus->id("},
         fixed(under("root/bonuses/select/", bonuses))},
        {{"controls/hud/select_bonus_control.cpp", "skin_path + \"/back\""}, fixed({"root/select_bonus_control/back"})},
        {{"controls/level_kinds/fairy_control.cpp", "stand_key"},
         [](const Names& n) { return under("root/fairy/stand/", n.fairy_types); }},
        {{"controls/level_kinds/fairy_control.cpp", "fly_key"},
         [](const Names& n) { return under("root/fairy/fly/", n.fairy_types); }},
        {{"controls/level_kinds/fairy_control.cpp", "picture.key"},
         [](const Names& n) {
             // The picture can be either the standing or the flying look of any fairy type.
             std::vector<std::string> keys = under("root/fairy/stand/", n.fairy_types);
             for (const std::string& key : under("root/fairy/fly/", n.fairy_types))
                 keys.push_back(key);
             return keys;
         }},
        {{"controls/level_kinds/fairy_control.cpp", "key"},
         fixed({"root/fairy/bind_1", "root/fairy/bind_2", "root/fairy/bind_3", "root/fairy/bind_4", "root/fairy/bind_5",
                "root/fairy/bind_6"})},
        {{"controls/level_kinds/gathered_petalines_control.cpp", "skin_path + \"/back\""},
         fixed({"root/gathered_petalines_control/back"})},
        {{"controls/level_kinds/gathered_petalines_control.cpp", "skin_path + \"/fore\""},
         fixed({"root/gathered_petalines_control/fore"})},
        {{"controls/level_kinds/gathered_petalines_control.cpp", "skin_path + \"/fill\""},
         fixed({"root/gathered_petalines_control/fill"})},
        {{"controls/level_kinds/highlight_control.cpp", "animation_prefix_ + std::to_string(Kit::Rand() % 4"},
         [](const Names&) {
             // The highlight's prefix can be either the web's or the weed's, each with four
             // variants.
             std::vector<std::string> keys = variants("root/web_highlight/t", 4);
             for (const std::string& key : variants("root/weed_highlight/t", 4))
                 keys.push_back(key);
             return keys;
         }},
        {{"effects/skin_effects.cpp", "key"}, fixed({})},
        {{"effects/star_explosion_control.h", "prefix_ + std::to_string(Kit::Rand() % std::max(variants_, 1"},
         [](const Names&) {
             // The explosion's prefix can be its own stars or the main menu cursor's stars.
             std::vector<std::string> keys = variants("root/explosion/t", 4);
             for (const std::string& key : variants("root/main_menu/cursor_menu_star/t", 4))
                 keys.push_back(key);
             return keys;
         }},
        {{"effects/flight_controllers.h", "\"root/gold_star/t\" + std::to_string(Kit::Rand() % 4"},
         stars("root/gold_star/t")},
        {{"effects/flight_controllers.h", "\"root/gather_effect/t\" + std::to_string(Kit::Rand() % 4"},
         stars("root/gather_effect/t")},
        {{"map/global_map_screen.cpp", "map_path + \"/bkg\""}, fixed({"root/global_map/bkg"})},
        {{"map/global_map_screen.cpp", "start"}, fixed({"root/global_map/locations/grandma_home"})},
        {{"map/global_map_screen.cpp", "path + map"},
         [](const Names& n) { return under("root/global_map/locations/", n.maps); }},
        {{"map/global_map_screen.cpp", "map_path + \"/shop\""}, fixed({"root/global_map/shop"})},
        {{"map/location_control.cpp", "skin_path"},
         [](const Names& n) { return under("root/global_map/locations/", n.maps); }},
        {{"map/location_highlights.cpp", "\"root/highlight_location/t\" + std::to_string(variant"},
         stars("root/highlight_location/t")},
        {{"map/map_navigator_control.cpp", "\"root/global_map/locations/\" + image_name"},
         [](const Names& n) { return under("root/global_map/locations/", n.maps); }},
        {{"map/map_navigator_control.cpp", "skin_path + \"/bar\""}, fixed({"root/global_map/map_navigator/bar"})},
        {{"play/session_tutorials.cpp", "hint.hole_image"}, fixed({})},
        {{"screens/start/game_loading_screen.cpp", "progress_path"}, fixed({"root/loading/progress"})},
        {{"screens/game/game_screen.cpp", "game_path + \"/decor\""}, fixed({"root/game/decor"})},
        {{"screens/game/game_screen.cpp", "game_path + \"/background/\" + level->background("},
         [](const Names& n) { return under("root/game/background/", n.backgrounds); }},
        {{"screens/dialogs/high_score_screen.cpp", "highscores_root + \"/in_game\""},
         fixed({"root/highscores/in_game"})},
        {{"screens/menus/main_menu_screen.cpp", "main_menu_root + \"/publisher\""},
         fixed({"root/main_menu/publisher"})},
        {{"screens/menus/main_menu_screen.cpp", "main_menu_root + \"/publisher/normal\""},
         fixed({"root/main_menu/publisher/normal"})},
        {{"screens/menus/main_menu_screen.cpp", "main_menu_root + \"/title\""}, fixed({"root/main_menu/title"})},
        {{"screens/options/options_screen.cpp", "options_root + \"/fullscreen\""}, fixed({"root/options/fullscreen"})},
        {{"screens/options/options_screen.cpp", "options_root + \"/acceleration\""},
         fixed({"root/options/acceleration"})},
        {{"screens/options/options_screen.cpp", "options_root + \"/custom_cursor\""},
         fixed({"root/options/custom_cursor"})},
        {{"screens/options/options_screen.cpp", "options_root + \"/show_how_to_screen\""},
         fixed({"root/options/show_how_to_screen"})},
        {{"screens/shop/shop_screen.cpp", "path"}, fixed(under("root/shop_screen/", bonuses))},
        {{"screens/shop/shop_screen.cpp", "path + \"/disabled\""},
         fixed(under("root/shop_screen/", bonuses, "/disabled"))},
        {{"screens/shop/shop_screen.cpp", "path + \"/gold\""}, fixed({"root/shop_screen/gold"})},
        {{"screens/shop/shop_screen.cpp", "shop_path + \"/buy\""}, fixed({"root/shop_screen/buy"})},
        {{"screens/shop/shop_screen.cpp", "shop_path + \"/sell\""}, fixed({"root/shop_screen/sell"})},
        {{"screens/menus/start_location_screen.cpp", "path"},
         fixed({"root/start_location/prev_back", "root/start_location/next_back"})},
        {{"screens/menus/start_location_screen.cpp", "image_id"},
         [](const Names& n) { return under("root/start_location/", n.locations); }},
        {{"screens/menus/start_location_screen.cpp", "dialog_path + \"/dialog_prev\""},
         fixed({"root/start_location/dialog_prev"})},
        {{"screens/menus/start_location_screen.cpp", "dialog_path + \"/dialog_next\""},
         fixed({"root/start_location/dialog_next"})},
        {{"tutorial/tutorial_first_screen.cpp", "marker_image"}, fixed({"root/cell_skin/simple/selection_down"})},
        {{"view/back_board_image.cpp", "\"root/border_and_shadow_\" + variant"},
         fixed(variants("root/border_and_shadow_", 4))},
        {{"view/back_board_image.cpp", "\"root/center_\" + variant"}, fixed(variants("root/center_", 4))},
        {{"view/cell_skin.cpp", "type_key + health_keys[health]"},
         [](const Names& n) {
             // Every flower set times cell types 1 to 8 times the three healths: two sets give 2 ×
             // 8 × 3 = 48 keys.
             std::vector<std::string> keys;
             for (const std::string& set : n.flower_sets)
                 for (int kind = 1; kind <= 8; ++kind)
                     for (const char* health : {"/normal", "/ill", "/dead"})
                         keys.push_back("root/cell_skin/" + set + "/cell_type_" + std::to_string(kind) + health);
             return keys;
         }},
    };
    return table;
}

// The size set's pieces, read as the set's path and a fixed suffix.
std::vector<std::string> size_set_keys(const Names& names, const std::string& suffix)
{
    // For a set named "s" and a suffix "/x" this gives "root/cell_skin/s/x".
    return under("root/cell_skin/", names.size_sets, suffix);
}

// The keys a place reads, or nothing with found false when the table lacks a built one.
std::vector<std::string> keys_of(const Site& site, const Names& names, bool& found)
{
    // Found unless the table is needed and lacks the place.
    found = true;
    // Strips the quotes: "\"root/a\"" becomes "root/a".
    if (is_literal(site.argument))
        return {site.argument.substr(1, site.argument.size() - 2)};
    // The cell skin's reads of sizes + "/..." are resolved for every size set without table
    // entries.
    static const std::regex sizes("sizes \\+ \"(/[a-z_/]+)\"");
    std::smatch match;
    if (site.file == "view/cell_skin.cpp" && std::regex_match(site.argument, match, sizes))
        return size_set_keys(names, match[1].str());
    const auto entry = built_keys().find({site.file, site.argument});
    // An unknown built key gives no keys to check; the first test reports it.
    if (entry == built_keys().end()) {
        found = false;
        return {};
    }
    return entry->second(names);
}

// Each scanned place must resolve to keys, and each table entry must still match a scanned place.
TEST(SkinImageKeys, EveryBuiltKeyOfTheSourcesIsInTheTable)
{
    const std::set<Site> sites = sites_in_sources();
    // Guards against patterns that silently stop matching, which would make both tests pass while
    // checking almost nothing.
    ASSERT_GT(sites.size(), 40u) << "the scan found too few places";
    const Names names = names_of_levels();
    ASSERT_FALSE(names.locations.empty());
    ASSERT_FALSE(names.backgrounds.empty());
    std::set<std::pair<std::string, std::string>> used;
    for (const Site& site : sites) {
        bool found = false;
        // The keys are ignored here; only whether the place resolves matters.
        keys_of(site, names, found);
        EXPECT_TRUE(found) << site.file << " reads \"" << site.argument << "\": list the keys it can build";
        used.insert({site.file, site.argument});
    }
    // A table entry whose place is gone checks nothing: it is stale.
    for (const auto& [place, keys] : built_keys())
        EXPECT_TRUE(used.count(place)) << place.first << " no longer reads \"" << place.second << "\"";
}

class ShippedImageKeys : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedImageKeys, EveryKeyTheSourcesReadIsShipped)
{
    // The skin of one language with the group "Common" loaded.
    data_test::ShippedSkin shipped(GetParam());
    velto::kit::Skin& skin = *velto::kit::skin();
    // Loads the group "Loading" too, so that its images can be found alongside those of "Common".
    skin.load_resources("Loading");
    const Names names = names_of_levels();
    // Distinct image keys looked up, counted at the end.
    std::set<std::string> checked;
    for (const Site& site : sites_in_sources()) {
        bool found = false;
        // A place missing from the table yields no keys here; the first test is what reports it.
        for (const std::string& key : keys_of(site, names, found)) {
            std::vector<std::string> images;
            switch (site.kind) {
            case Kind::image:
                images = {key};
                break;
            case Kind::button:
                // A button needs an image for each of its three states under its path.
                images = {key + "/normal", key + "/active", key + "/selected"};
                break;
            case Kind::check_box:
                // A check box needs its unchecked and its checked look.
                images = {key + "/normal", key + "/checked-normal"};
                break;
            }
            for (const std::string& image : images) {
                checked.insert(image);
                EXPECT_TRUE(skin.find_image(image)) << image << " (read in " << site.file << ")";
            }
        }
    }
    // A lower bound, so that a scan or table that lost most of its keys still fails.
    EXPECT_GT(checked.size(), 150u);
}

// Every check runs against both the English and the Russian skin.
INSTANTIATE_TEST_SUITE_P(Languages, ShippedImageKeys, ::testing::Values("en", "ru"));

}  // namespace
