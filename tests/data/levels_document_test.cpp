// The shipped levels document and default scores, read with the game's own readers: the lists and
// board codes are well formed, every location of the adventure can be reached from the first one,
// every level kind and both modes are there, the lessons and the fairy find the levels and cells
// they expect, the puzzles can be solved, the difficulty never falls, and the tables the game
// reads (combs, bonuses, lives, puzzle points, default scores) are complete.
#include "data/current_folder.h"
#include "data/level_place.h"
#include "kit/util/string_util.h"
#include "petalines/board/cell_selection.h"
#include "petalines/bonuses/bonus_price.h"
#include "petalines/bonuses/bonus_shop.h"
#include "petalines/combs/comb_generator.h"
#include "petalines/combs/comb_price_table.h"
#include "petalines/desc/levels_desc.h"
#include "petalines/desc/list_parsing.h"
#include "petalines/scores/high_score_table.h"
#include "petalines/stats/lives.h"
#include "support/temp_dir.h"
#include "velto/kit/config/xml_value_map.h"
#include "velto/kit/xml/document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <numeric>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace xml = velto::kit::xml;
using namespace velto::petalines;
using data_test::CurrentFolder;

using data_test::kSource;
using data_test::where;
// Paths of the two mode sections inside the levels document, used both to build a LevelsDesc and
// to find the raw XML node.
const char* const kAdventure = "root/adventure";
const char* const kSurvival = "root/survival";

// Window size and the board code bits the fillers know.
constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 600;
// A board code may use only the low five bits; any higher bit fails the check in the board test.
constexpr int kKnownCodeBits = 0x1F;
constexpr int kFixedBit = 0x02;
constexpr int kIceBit = 0x08;

// The values a level's mode may take; the adventure must use all but "survival", which belongs to
// the survival section.
const std::set<std::string> kLevelKinds = {"gather_petalines", "clear_weed", "clear_web", "fairy",
                                           "puzzle",           "survival"};
// Accepted on a mode node and on each level node; any other attribute name is reported, since the
// readers would ignore it silently.
const std::set<std::string> kLevelAttributes = {
    "board", "puzzle_map", "background", "petalines_count", "petalines_set", "skin_size_set",
    "mode",  "count",      "percent",    "turns_to_ill",    "dec_turns",     "dead_limit",
    "combs", "butterfly",  "ill",        "grass",           "fairy_type"};
// Accepted on a location node; the attribute check compares names exactly.
const std::set<std::string> kLocationAttributes = {"background",     "map",         "disable",     "enable",
                                                   "enable_bonuses", "bonus_prize", "money_prize", "enable_mode"};
// These must match the plain number pattern, such as "12", "-3" or "0.15"; an exponent, a leading
// dot or an empty value fails.
const std::set<std::string> kNumericAttributes = {"petalines_count", "count", "percent",   "turns_to_ill", "dec_turns",
                                                  "dead_limit",      "combs", "butterfly", "ill",          "grass",
                                                  "money_prize"};

// The cells the fairy's bonds belong to (column, row).
const std::set<std::pair<int, int>> kFairyBonds = {{2, 3}, {5, 3}, {5, 5}, {4, 7}, {3, 7}, {2, 5}};

// Every test reads the files by the relative names the game uses.
class LevelsDocument : public ::testing::Test {
protected:
    // Declared before the two level descriptions so that, by member order, the working folder is
    // set before they read their files by relative names.
    CurrentFolder here_{kSource};
    // Each description reads the mode section named by its path; both stay alive for the whole
    // test, so pointers into them stay valid.
    LevelsDesc adventure_{kAdventure};
    LevelsDesc survival_{kSurvival};

    // Adventure levels come first, then survival ones, each location in the order the map of
    // locations yields them.
    std::vector<const LevelDesc*> all_levels() const
    {
        std::vector<const LevelDesc*> out;
        for (const LevelsDesc* mode : {&adventure_, &survival_})
            for (const auto& [name, location] : mode->locations())
                for (const LevelDesc& level : location.levels)
                    out.push_back(&level);
        return out;
    }
};

// Trace label such as "grandma_home[1]" for the level at index 1 of that location.
std::string level_place(const LevelDesc& level) { return level.location + "[" + std::to_string(level.index) + "]"; }

// Turns a missing section into an exception naming its path, so the test fails with a message
// instead of dereferencing a null node.
const xml::Node& child(const xml::NodeList& roots, const std::string& path)
{
    const xml::NodePtr node = xml::find_child(roots, path);
    if (!node)
        throw std::runtime_error("the levels document lacks " + path);
    return *node;
}

// Attribute values are wide strings; the regexes and parse_int_list work on narrow ones.
std::string text_of(const xml::Attribute& attribute) { return Kit::WStringToString(attribute.value); }

TEST_F(LevelsDocument, NumberListsAndAttributesAreWellFormed)
{
    const xml::Document document(default_levels_document);
    // A comma list of integers with optional spaces around the commas, for example "0, 1,-3"; an
    // empty list or a trailing comma does not match.
    const std::regex number_list(R"(-?\d+( *, *-?\d+)*)");
    const std::regex number(R"(-?\d+(\.\d+)?)");
    // Boards and puzzle maps share one layout, so the same checks run over both sections.
    for (const char* section : {"root/boards", "root/puzzle_maps"}) {
        const xml::Node& boards = child(document.roots(), section);
        ASSERT_FALSE(boards.children.empty()) << section;
        for (const xml::NodePtr& board : boards.children) {
            SCOPED_TRACE(board->name);
            const xml::Attribute* cells = board->find_attribute("cells");
            ASSERT_TRUE(cells);
            EXPECT_TRUE(std::regex_match(text_of(*cells), number_list));
            std::vector<std::int32_t> codes;
            // The parsed codes must fill the grid exactly: a 9 by 9 board needs 81 codes.
            parse_int_list(text_of(*cells), codes);
            const int width = xml::attribute_as_int(*board->find_attribute("width"));
            const int height = xml::attribute_as_int(*board->find_attribute("height"));
            EXPECT_EQ(static_cast<int>(codes.size()), width * height);
            // The same vector is reused for the two-number attributes, so each parse must leave
            // exactly two values, for example "120, 40".
            for (const char* pair : {"position", "dimensions"}) {
                if (const xml::Attribute* attribute = board->find_attribute(pair)) {
                    EXPECT_TRUE(std::regex_match(text_of(*attribute), number_list)) << pair;
                    parse_int_list(text_of(*attribute), codes);
                    EXPECT_EQ(codes.size(), 2u) << pair;
                } else {
                    // Only puzzle maps may leave out position or dimensions; a board without
                    // either fails here.
                    EXPECT_EQ(section, std::string("root/puzzle_maps")) << "a board without " << pair;
                }
            }
        }
    }
    // The readers skip what they do not know: a misspelt attribute would be lost without a word.
    const auto check_attributes = [&](const xml::Node& node, const std::set<std::string>& known) {
        for (const xml::Attribute* attribute : node.ordered_attributes()) {
            EXPECT_TRUE(known.count(attribute->name)) << node.name << "/@" << attribute->name;
            if (kNumericAttributes.count(attribute->name)) {
                EXPECT_TRUE(std::regex_match(text_of(*attribute), number)) << node.name << "/@" << attribute->name;
            }
        }
    };
    // The mode node is checked against the level attributes as well, then each location and each
    // of its levels with their own sets.
    for (const char* mode : {kAdventure, kSurvival}) {
        const xml::Node& mode_node = child(document.roots(), mode);
        check_attributes(mode_node, kLevelAttributes);
        for (const xml::NodePtr& location : mode_node.children) {
            check_attributes(*location, kLocationAttributes);
            for (const xml::NodePtr& level : location->children)
                check_attributes(*level, kLevelAttributes);
        }
    }
}

TEST_F(LevelsDocument, EveryLevelHasAValidBoardInTheWindow)
{
    for (const LevelDesc* level : all_levels()) {
        SCOPED_TRACE(level_place(*level));
        const BoardDesc& board = level->board;
        // A failed ASSERT returns from the whole test, so a board smaller than 2 by 2 stops the
        // checks of every later level too.
        ASSERT_GE(board.width, 2);
        ASSERT_GE(board.height, 2);
        EXPECT_EQ(board.cells.size(), static_cast<std::size_t>(board.width * board.height));
        int cells = 0;
        for (std::int32_t code : board.cells) {
            // Masking off the known bits leaves any unknown one; for example a code of 0x20 gives
            // 0x20 and fails.
            EXPECT_EQ(code & ~kKnownCodeBits, 0) << "code " << code;
            // The fixed bit is allowed only when the level's mode is "fairy".
            EXPECT_FALSE((code & kFixedBit) != 0 && level->mode != "fairy")
                << "a fixed cell outside the fairy's levels";
            // Counts cells that exist (non-zero codes); a board needs at least nine.
            cells += code != 0;
        }
        EXPECT_GE(cells, 9);
        EXPECT_GE(board.position.x, 0);
        EXPECT_GE(board.position.y, 0);
        EXPECT_GT(board.dimensions.x, 0);
        EXPECT_GT(board.dimensions.y, 0);
        // The board must fit the 800 by 600 window: position 200 plus width 600 ends exactly at
        // 800 and passes.
        EXPECT_LE(board.position.x + board.dimensions.x, kWindowWidth);
        EXPECT_LE(board.position.y + board.dimensions.y, kWindowHeight);
        EXPECT_FALSE(level->petalines_set.empty());
        EXPECT_FALSE(level->skin_size_set.empty());
        EXPECT_TRUE(kLevelKinds.count(level->mode)) << level->mode;
    }
}

TEST_F(LevelsDocument, EveryLocationIsReachableFromTheFirstAndTheAdventureCanEnd)
{
    const auto& locations = adventure_.locations();
    ASSERT_GE(locations.size(), 8u);
    ASSERT_TRUE(locations.count("prehistory"));
    EXPECT_EQ(adventure_.level_count("prehistory"), 0) << "the first location is a gate without levels";

    // Depth-first walk over the enable lists starting at the gate; a name is queued only the first
    // time it enters reached, so cycles end.
    std::set<std::string> reached = {"prehistory"};
    std::vector<std::string> todo = {"prehistory"};
    bool can_end = false;
    while (!todo.empty()) {
        const LocationDesc& location = adventure_.location(todo.back());
        todo.pop_back();
        // Set once any reached location opens nothing.
        can_end = can_end || location.enable.empty();
        for (const std::string& name : location.enable) {
            EXPECT_TRUE(locations.count(name)) << location.name << " opens the unknown " << name;
            // Unknown names are reported but never queued, so location() is only asked for names
            // that exist.
            if (locations.count(name) && reached.insert(name).second)
                todo.push_back(name);
        }
        // Names a location closes are checked for existence but play no part in reachability.
        for (const std::string& name : location.disable) {
            EXPECT_TRUE(locations.count(name)) << location.name << " closes the unknown " << name;
        }
    }
    // After the walk, every location must have been reached; all but the gate must hold levels,
    // and each must name a map.
    for (const auto& [name, location] : locations) {
        EXPECT_TRUE(reached.count(name)) << name << " can never be opened";
        if (name != "prehistory") {
            EXPECT_GT(location.levels.size(), 0u) << name;
        }
        EXPECT_FALSE(location.map.empty());
    }
    EXPECT_TRUE(can_end) << "some location must open nothing, or the adventure never ends";
}

TEST_F(LevelsDocument, BothModesAndEveryLevelKindArePresent)
{
    std::set<std::string> adventure_kinds;
    for (const auto& [name, location] : adventure_.locations())
        for (const LevelDesc& level : location.levels)
            adventure_kinds.insert(level.mode);
    // The adventure must contain exactly these kinds: every one except "survival", which lives
    // only in the survival section.
    EXPECT_EQ(adventure_kinds,
              (std::set<std::string>{"gather_petalines", "clear_weed", "clear_web", "fairy", "puzzle"}));

    // The survival game starts at location "survival", level 0, and runs on its clock.
    ASSERT_EQ(survival_.level_count("survival"), 1);
    EXPECT_EQ(survival_.level("survival", 0).mode, "survival");
    EXPECT_GT(survival_.level("survival", 0).combs, 0) << "buyers keep coming in the endless level";
    EXPECT_GT(survival_.survival_time(), 0.0f);
    EXPECT_NE(survival_.survival_time(), 60.0f) << "the document's own clock, not the reader's default";

    // A location that unlocks a mode names one the document describes.
    int unlocks = 0;
    for (const auto& [name, location] : adventure_.locations()) {
        if (location.enable_mode.empty())
            continue;
        ++unlocks;
        EXPECT_EQ(location.enable_mode, "survival") << name;
    }
    EXPECT_EQ(unlocks, 1);
}

TEST_F(LevelsDocument, TheLessonsFindTheirLevels)
{
    // The gate opens grandma_home and nothing else.
    EXPECT_EQ(adventure_.location("prehistory").enable, std::vector<std::string>{"grandma_home"});
    const LevelDesc& first = adventure_.level("grandma_home", 0);
    EXPECT_EQ(first.mode, "gather_petalines") << "the first lesson points at the gather control";
    // The cells the first lesson rotates and lights up.
    for (auto [x, y] :
         std::initializer_list<std::pair<int, int>>{{4, 7}, {5, 7}, {5, 8}, {3, 8}, {4, 8}, {0, 6}, {1, 6}, {0, 7}})
        EXPECT_NE(first.board.code(x, y), 0) << x << "," << y;
    EXPECT_GT(adventure_.level("grandma_home", 1).combs, 0) << "the bouquets lesson needs buyers";
}

TEST_F(LevelsDocument, FairyBondsLieWhereTheFairyExpectsThem)
{
    // Counted so that the test fails when no fairy level exists, instead of passing with nothing
    // checked.
    int fairy_levels = 0;
    for (const LevelDesc* level : all_levels()) {
        if (level->mode != "fairy")
            continue;
        SCOPED_TRACE(level_place(*level));
        ++fairy_levels;
        std::set<std::pair<int, int>> bonds;
        // Every cell carrying the fixed bit is collected; comparing sets means the bonds must be
        // exactly those six cells, none missing and none extra.
        for (int y = 0; y < level->board.height; ++y)
            for (int x = 0; x < level->board.width; ++x)
                if (level->board.code(x, y) & kFixedBit)
                    bonds.insert({x, y});
        EXPECT_EQ(bonds, kFairyBonds);
        EXPECT_GE(level->petalines_count, 2) << "the filler redraws every other flower until it differs";
    }
    EXPECT_GT(fairy_levels, 0);
}

TEST_F(LevelsDocument, PuzzlesDealExactlyTheirPicture)
{
    int puzzles = 0;
    for (const LevelDesc* level : all_levels()) {
        if (level->mode != "puzzle")
            continue;
        SCOPED_TRACE(level_place(*level));
        ++puzzles;
        const BoardDesc& map = level->puzzle_map;
        // The picture must have the board's shape cell for cell.
        ASSERT_EQ(map.width, level->board.width);
        ASSERT_EQ(map.height, level->board.height);
        ASSERT_EQ(map.cells.size(), level->board.cells.size());
        std::set<int> kinds;
        for (std::size_t i = 0; i < map.cells.size(); ++i) {
            const int value = map.cells[i];
            // Picture values run from 0 to 8, 0 meaning no picture cell; a picture cell must lie
            // exactly where the board has a cell.
            EXPECT_TRUE(value >= 0 && value <= 8) << value;
            EXPECT_EQ(value != 0, level->board.cells[i] != 0) << "position " << i;
            if (value)
                kinds.insert(value);
        }
        // At least two different flower kinds, and no illness or grass in a puzzle.
        EXPECT_GE(kinds.size(), 2u);
        EXPECT_EQ(level->ill, 0.0f);
        EXPECT_EQ(level->grass, 0.0f);
    }
    EXPECT_GT(puzzles, 0);
}

// Where the triangles of a board lie does not matter here, only which cells they join.
struct NoPlaces {
    velto::math::Point2<int> cell_size() const { return {}; }
    velto::math::Point2<int> cell_gap() const { return {}; }
    velto::math::Point2<int> board_origin() const { return {}; }
    velto::math::Point2<int> cell_position(const CellIndex&) const { return {}; }
};

// A flower of a puzzle moves only when a triangle of three picture cells is turned, and a turn
// permutes three cells at a time. So every picture cell must lie in such a triangle, the triangles
// must join up over the whole picture, and some kind must repeat: then any deal of the picture's
// flowers can be turned into the picture (an odd arrangement is mended by swapping two flowers of
// that kind). A cell in no triangle keeps whatever the deal gave it.
TEST_F(LevelsDocument, EveryPuzzleCanBeTurnedIntoItsPictureFromAnyDeal)
{
    int puzzles = 0;
    for (const LevelDesc* level : all_levels()) {
        if (level->mode != "puzzle")
            continue;
        SCOPED_TRACE(where(*level));
        ++puzzles;
        const BoardDesc& board = level->board;
        const BoardDesc& map = level->puzzle_map;
        ASSERT_EQ(map.cells.size(), board.cells.size());
        // Row-major index: cell (3, 2) on a board 9 wide gives 2 * 9 + 3 = 21.
        const auto index_of = [&](const CellIndex& c) { return static_cast<std::size_t>(c.y * board.width + c.x); };
        // A picture cell needs both a board cell and a positive picture value.
        const auto in_picture = [&](const CellIndex& c) {
            return board.code(c.x, c.y) != 0 && map.cells[index_of(c)] > 0;
        };
        // Union-find over all board cells, each starting as its own group.
        std::vector<std::size_t> group(board.cells.size());
        std::iota(group.begin(), group.end(), std::size_t{0});
        // std::function lets the lambda call itself; on the way back it points each visited entry
        // straight at the root, which keeps later lookups short.
        const std::function<std::size_t(std::size_t)> root = [&](std::size_t i) {
            return group[i] == i ? i : group[i] = root(group[i]);
        };
        std::vector<bool> turns(board.cells.size(), false);
        // Only triangles whose three corners all lie in the picture can move picture flowers; the
        // others are skipped.
        for (const SelectionTriangle& t : build_triangle_table(board.width, board.height, NoPlaces{})) {
            if (!in_picture(t.first) || !in_picture(t.second) || !in_picture(t.third))
                continue;
            for (const CellIndex& c : {t.first, t.second, t.third}) {
                turns[index_of(c)] = true;
                // Each corner's group is joined to the first corner's, so all three end in one
                // group.
                group[root(index_of(c))] = root(index_of(t.first));
            }
        }
        // Every picture cell must be turnable and not iced; its group root and its kind are
        // collected.
        std::set<std::size_t> groups;
        std::map<int, int> kinds;
        for (std::int32_t y = 0; y < board.height; ++y)
            for (std::int32_t x = 0; x < board.width; ++x) {
                if (!in_picture({x, y}))
                    continue;
                EXPECT_TRUE(turns[index_of({x, y})]) << "the cell " << x << ", " << y << " is in no triangle";
                EXPECT_EQ(board.code(x, y) & kIceBit, 0) << "an iced cell never turns: " << x << ", " << y;
                groups.insert(root(index_of({x, y})));
                ++kinds[map.cells[index_of({x, y})]];
            }
        // One root means the triangles connect the whole picture.
        EXPECT_EQ(groups.size(), 1u) << "the picture falls apart into separate groups of triangles";
        // Some kind must occur at least twice, so that two equal flowers can be swapped.
        EXPECT_TRUE(std::any_of(kinds.begin(), kinds.end(), [](const auto& kind) { return kind.second > 1; }))
            << "no kind repeats";
    }
    EXPECT_GT(puzzles, 0);
}

TEST_F(LevelsDocument, GoalsAndLimitsArePlayable)
{
    for (const LevelDesc* level : all_levels()) {
        SCOPED_TRACE(level_place(*level));
        // Each level must give at least one turn before illness and allow at least one death.
        EXPECT_GE(level->turns_to_ill, 1) << "at 0 every flower falls ill at its first move";
        EXPECT_GE(level->dead_limit, 1) << "a limit of 0 is reached before the first move";
        EXPECT_GE(level->dec_turns, 0);
        EXPECT_GE(level->combs, 0);
        EXPECT_GE(level->butterfly, 0);
        // Illness and grass are fractions from 0 to 0.2 inclusive.
        EXPECT_TRUE(level->ill >= 0 && level->ill <= 0.2f);
        EXPECT_TRUE(level->grass >= 0 && level->grass <= 0.2f);
        // Puzzles are exempt from the three to eight kinds rule, since their picture sets the
        // kinds.
        if (level->mode != "puzzle") {
            EXPECT_TRUE(level->petalines_count >= 3 && level->petalines_count <= 8) << level->petalines_count;
        }
        if (level->mode == "gather_petalines") {
            EXPECT_GT(level->count, 0);
        }
        if (level->mode == "clear_weed" || level->mode == "clear_web") {
            // Strictly between 0 and 1, for example 0.5; 0 and 1 both fail.
            EXPECT_TRUE(level->percent > 0 && level->percent < 1) << level->percent;
        }
    }
}

// Flower kinds in play and the ageing of the non-puzzle levels of a location.
struct Pressure {
    int max_kinds = 0;
    // Starts very high so the first non-puzzle level lowers it; a location with no such level
    // keeps max_kinds at 0, which callers use to skip it.
    int min_turns_to_ill = 1 << 30;
};

Pressure pressure_of(const LocationDesc& location)
{
    Pressure p;
    for (const LevelDesc& level : location.levels) {
        if (level.mode == "puzzle")
            continue;
        p.max_kinds = std::max(p.max_kinds, level.petalines_count);
        p.min_turns_to_ill = std::min(p.min_turns_to_ill, level.turns_to_ill);
    }
    return p;
}

TEST_F(LevelsDocument, DifficultyNeverFallsWithinALocationNorAlongTheMap)
{
    for (const auto& [name, location] : adventure_.locations()) {
        // previous is the last non-puzzle level of any kind; previous_of_kind holds the last level
        // of each mode.
        const LevelDesc* previous = nullptr;
        std::map<std::string, const LevelDesc*> previous_of_kind;
        for (const LevelDesc& level : location.levels) {
            SCOPED_TRACE(level_place(level));
            if (level.mode == "puzzle") {
                // Larger pictures are harder.
                if (const LevelDesc* before = previous_of_kind[level.mode]) {
                    // The number of picture cells must not shrink from one puzzle to the next in
                    // the same location.
                    EXPECT_GE(std::count_if(level.puzzle_map.cells.begin(), level.puzzle_map.cells.end(),
                                            [](int v) { return v != 0; }),
                              std::count_if(before->puzzle_map.cells.begin(), before->puzzle_map.cells.end(),
                                            [](int v) { return v != 0; }));
                }
                previous_of_kind[level.mode] = &level;
                continue;
            }
            // Across kinds: flower kinds never fewer, turns to illness and the death limit never
            // more than the level before.
            if (previous) {
                EXPECT_GE(level.petalines_count, previous->petalines_count);
                EXPECT_LE(level.turns_to_ill, previous->turns_to_ill);
                EXPECT_LE(level.dead_limit, previous->dead_limit);
            }
            // Goal count and percent are compared only within one mode, where they mean the same
            // thing.
            if (const LevelDesc* before = previous_of_kind[level.mode]) {
                EXPECT_GE(level.count, before->count);
                EXPECT_GE(level.percent, before->percent);
            }
            previous = &level;
            previous_of_kind[level.mode] = &level;
        }
    }
    // A location opened by another is at least as hard as the one that opened it.
    for (const auto& [name, location] : adventure_.locations()) {
        const Pressure from = pressure_of(location);
        // Locations without non-puzzle levels, such as the gate, are skipped on either side of a
        // link.
        if (from.max_kinds == 0)
            continue;
        for (const std::string& next : location.enable) {
            if (!adventure_.locations().count(next))
                continue;  // reported by the reachability test
            const Pressure to = pressure_of(adventure_.location(next));
            if (to.max_kinds == 0)
                continue;
            // For example, a location with five kinds opening one with four fails.
            EXPECT_GE(to.max_kinds, from.max_kinds) << name << " -> " << next;
            EXPECT_LE(to.min_turns_to_ill, from.min_turns_to_ill) << name << " -> " << next;
        }
    }
}

TEST_F(LevelsDocument, TheGameTablesAreComplete)
{
    const CombGenerator generator{CombGameHandle()};
    // Four entries, each with a positive weight.
    EXPECT_EQ(generator.entries().size(), 4u) << "a weight for every comb shape";
    for (const CombGenerator::Entry& entry : generator.entries())
        EXPECT_GT(entry.weight, 0.0f);

    // Comb prices come from the levels document; all must be positive and rise with comb size.
    const CombPriceTable prices(default_levels_document);
    for (int price : {prices.small(), prices.quadro(), prices.penta(), prices.large(), prices.butterfly()})
        EXPECT_GT(price, 0);
    // Bigger combs pay more.
    EXPECT_LT(prices.small(), prices.quadro());
    EXPECT_LT(prices.quadro(), prices.penta());
    EXPECT_LT(prices.penta(), prices.large());

    // Checked both ways: every shop bonus has a positive price, and every priced bonus exists in
    // the shop.
    const BonusShop shop;
    const BonusPriceTable bonus_prices = read_bonus_prices();
    for (const std::string& id : shop.ids())
        EXPECT_GT(bonus_price(bonus_prices, id), 0) << id;
    for (const auto& [id, price] : bonus_prices)
        EXPECT_TRUE(shop.find_bonus(id)) << "a price for the unknown bonus " << id;
    // Bonuses a location enables or gives as a prize must be known to the shop.
    for (const auto& [name, location] : adventure_.locations()) {
        for (const auto* ids : {&location.enable_bonuses, &location.bonus_prize})
            for (const std::string& id : *ids)
                EXPECT_TRUE(shop.find_bonus(id)) << name << " names the unknown bonus " << id;
    }

    // Each mode starts with at least one life.
    EXPECT_GE(Lives("adventure").count(), 1);
    EXPECT_GE(Lives("survival").count(), 1);

    // The puzzle groups: each worth less than the one before, each lasting some turns.
    const velto::kit::XmlValueMap values(default_levels_document);
    int groups = 0;
    // Starts very high so the first group's points always pass the falling check.
    int last_points = 1 << 30;
    // Groups are read as group_1, group_2 and so on, stopping at the first missing number; points
    // must strictly fall, so 100 then 50 passes and 100 then 100 fails.
    for (int n = 1; values.has("puzzle_points/group_" + std::to_string(n) + "/@points"); ++n, ++groups) {
        const std::string group = "puzzle_points/group_" + std::to_string(n);
        const int points = values.get_int(group + "/@points", 0);
        EXPECT_GT(points, 0);
        EXPECT_LT(points, last_points);
        EXPECT_GT(values.get_int(group + "/@turns", 0), 0);
        last_points = points;
    }
    // At least one group must exist.
    EXPECT_GE(groups, 1);
}

TEST(DefaultScores, EveryLanguageFillsBothTablesWithFriendlyNames)
{
    // The default score files are read by relative names from the source folder.
    CurrentFolder here(kSource);
    // Profile score files are placed in a fresh temporary folder.
    const test_support::TempDir profiles;
    for (const std::string language : {"en", "ru"}) {
        const std::string file = "xml/" + language + "/default_scores_" + language + ".xml";
        for (const std::string mode : {"adventure", "survival"}) {
            SCOPED_TRACE(file + " " + mode);
            HighScoreTable table;
            // Each table is loaded with its mode, a profile path and the language's default score
            // file, and must come out full.
            table.load(mode, profiles.file(language + "_" + mode + ".hs"), file);
            ASSERT_EQ(table.size(), table.capacity());
            std::set<std::string> names;
            for (const HighScoreEntry& row : table.rows()) {
                EXPECT_GT(row.points, 0);
                EXPECT_FALSE(row.in_game);
                names.insert(row.name);
                // Russian names are written in Cyrillic, English ones in Latin letters.
                const std::wstring wide = Kit::StringToWString(row.name);
                // Cyrillic here means the block from 0x400 to 0x4FF; all_of on an empty name is
                // true, so an empty name passes either check.
                const bool cyrillic = std::all_of(wide.begin(), wide.end(),
                                                  [](wchar_t c) { return c >= 0x400 && c <= 0x4FF; });
                const bool latin = std::all_of(wide.begin(), wide.end(), [](wchar_t c) {
                    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
                });
                EXPECT_TRUE(language == "ru" ? cyrillic : latin) << row.name;
            }
            // A set smaller than the row count means a name repeats.
            EXPECT_EQ(names.size(), table.rows().size()) << "every name once";
        }
    }
}

}  // namespace
