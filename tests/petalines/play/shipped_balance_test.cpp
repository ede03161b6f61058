// The first places of the adventure ask for real play: every level of the first three locations
// with levels, dealt by the real game from several seeds of the random numbers, is played through
// the level's own board manager by a simple greedy player, who looks at most two turns ahead for
// weed and web to clear and otherwise lines up the most flowers at once, and leaves ill flowers
// alone. No deal may be
// won in fewer than three turns, by the chains alone, and every deal must be won, not lost, within
// a bounded number of turns.
#include "shipped_game.h"

#include "kit/util/random.h"
#include "petalines/board/cell_selection.h"
#include "petalines/board/match_finder.h"
#include "petalines/controls/board_control.h"
#include "petalines/controls/board_control_selection.h"
#include "petalines/desc/levels_desc.h"
#include "petalines/rules/cell_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace shipped_game;

// The fewest turns a level may be won in, and the most the greedy player is given.
constexpr int fewest_turns = 3;
constexpr int most_turns = 300;
// The updates a turn's flights to the goal controls are given after the board has come to rest.
constexpr int settle_frames = 90;

using BalanceCase = SeededLevelCase;

// The levels of the first three locations that have levels, in the order the adventure opens them.
std::vector<BalanceCase> first_levels()
{
    const LevelsDesc adventure("root/adventure", shipped_levels_document());
    std::vector<std::string> order;
    for (std::vector<std::string> next = {"prehistory"}; !next.empty() && order.size() < 3;) {
        const std::string name = next.front();
        next.erase(next.begin());
        const LocationDesc& location = adventure.location(name);
        if (!location.levels.empty())
            order.push_back(name);
        next.insert(next.end(), location.enable.begin(), location.enable.end());
    }
    std::vector<BalanceCase> cases;
    for (const std::string& name : order)
        for (std::int32_t index = 0; index < adventure.level_count(name); ++index)
            add_seeded_cases(cases, name, index);
    return cases;
}

// A cleared weed or web is worth this many flowers lined up.
constexpr int overlay_worth = 10;

bool can_turn(const CellGrid& board, const CellList& cells)
{
    return std::all_of(cells.begin(), cells.end(), [&](const CellIndex& cell) {
        const Cell& c = board.at(cell);
        return c.flags() != 0 && cell_rules::can_swap(RuleCell{c}) && c.health() != cell_ill;
    });
}

// The board turned in place for the life of the object, as the turn of the cells in this order
// leaves it before anything is removed: each cell takes the flower of the one before it, the first
// that of the last. Turned back after. (The player weighs every pair of turns on one board rather
// than on copies of it.)
class TurnedBoard {
public:
    TurnedBoard(CellGrid& board, const CellList& cells) : board_(board), cells_(cells)
    {
        const Cell last = board_.at(cells_.back());
        for (std::size_t i = cells_.size() - 1; i > 0; --i)
            board_.at(cells_[i]) = board_.at(cells_[i - 1]);
        board_.at(cells_.front()) = last;
    }
    ~TurnedBoard()
    {
        const Cell first = board_.at(cells_.front());
        for (std::size_t i = 0; i + 1 < cells_.size(); ++i)
            board_.at(cells_[i]) = board_.at(cells_[i + 1]);
        board_.at(cells_.back()) = first;
    }
    TurnedBoard(const TurnedBoard&) = delete;
    TurnedBoard& operator=(const TurnedBoard&) = delete;

private:
    CellGrid& board_;
    const CellList& cells_;
};

// What the turn lines up at once: a point for every cell of the runs it makes, and more for a
// cell under weed or web, which the run clears.
int gain_of(const CellGrid& turned, const CellList& cells)
{
    PendingCells pending(turned);
    for (const CellIndex& cell : cells)
        pending.add(cell);
    MatchSet matches;
    pending.find_matches(matches);
    int gain = 0;
    for (const CellSet& match : matches)
        for (const CellIndex& cell : match)
            gain += turned.at(cell).overlay() == overlay_weed || turned.at(cell).overlay() == overlay_web
                        ? overlay_worth
                        : 1;
    return gain;
}

// The greedy player's turn: the one that clears weed or web at once; else one that readies such a
// turn for the next move; else the one that lines up the most flowers; else, when no turn lines
// anything up, one picked by the player's own random numbers. Never a turn that moves an ill
// flower.
CellList greedy_turn(const CellGrid& level_board, const std::vector<SelectionTriangle>& triangles,
                     std::uint32_t& random)
{
    CellGrid board = level_board;
    std::vector<CellList> moves;
    for (const SelectionTriangle& t : triangles)
        for (const CellList& cells : {CellList{t.first, t.second, t.third}, CellList{t.third, t.second, t.first}})
            if (can_turn(board, cells))
                moves.push_back(cells);
    CellList best;
    int best_gain = 0;
    std::vector<const CellList*> idle;
    for (const CellList& move : moves) {
        const TurnedBoard turned(board, move);
        const int gain = gain_of(board, move);
        if (gain > best_gain) {
            best_gain = gain;
            best = move;
        } else if (gain == 0) {
            idle.push_back(&move);
        }
    }
    if (best_gain >= overlay_worth)
        return best;
    // Two moves ahead, among the turns that line nothing up (so the board stays as turned).
    int best_next = 0;
    CellList readying;
    for (const CellList* first : idle) {
        const TurnedBoard turned(board, *first);
        for (const CellList& second : moves) {
            if (!can_turn(board, second))
                continue;
            const TurnedBoard turned_twice(board, second);
            const int gain = gain_of(board, second);
            if (gain >= overlay_worth && gain > best_next) {
                best_next = gain;
                readying = *first;
            }
        }
    }
    if (!readying.empty())
        return readying;
    if (!best.empty() || idle.empty())
        return best;
    random = random * 1103515245u + 12345u;
    return *idle[(random >> 8) % idle.size()];
}

class ShippedBalanceTest : public SharedShippedGameTest<BalanceCase> {};

TEST_P(ShippedBalanceTest, AGreedyPlayerNeedsSeveralTurnsAndWins)
{
    const BalanceCase& c = GetParam();
    skip_lessons();
    session().play_adventure();
    Kit::SeedRand(c.seed);
    ASSERT_TRUE(game()->switch_level(c.location, c.index));
    GameScreen* screen = playing_screen();
    ASSERT_NE(screen, nullptr) << log.text();
    Level* level = game()->level();
    auto* control = dynamic_cast<BoardControl*>(level->board_control());
    ASSERT_NE(control, nullptr);
    const std::vector<SelectionTriangle> triangles = control->selection().triangles();
    BoardManager* manager = level->board_manager();
    CellList turned;
    const auto turn_over = [&] {
        if (screen->is_won() || screen->is_lost())
            return true;
        return manager->pending().empty() && manager->is_settled() &&
               std::none_of(turned.begin(), turned.end(),
                            [&](const CellIndex& cell) { return manager->is_cell_busy(cell); });
    };
    std::uint32_t random = c.seed;
    int turns = 0;
    while (!screen->is_won() && !screen->is_lost() && turns < most_turns) {
        const CellList best = greedy_turn(level->board(), triangles, random);
        ASSERT_FALSE(best.empty()) << "no triangle can be turned";
        const std::int32_t before = level->level_stat().turns();
        turned = best;
        manager->rotate_cells(best);
        ASSERT_EQ(level->level_stat().turns(), before + 1) << "the turn was refused";
        ++turns;
        ASSERT_TRUE(run_until(turn_over, 2000)) << "the board never came to rest after turn " << turns;
        // A gathered flower or a cleared overlay counts when its flight lands, after the board
        // has come to rest.
        run_until([&] { return screen->is_won() || screen->is_lost(); }, settle_frames);
    }
    RecordProperty("turns", turns);
    std::cout << "[ turns    ] " << c.name << ": " << turns << (screen->is_won() ? " won" : " not won") << std::endl;
    EXPECT_TRUE(screen->is_won()) << (screen->is_lost() ? "lost" : "not won") << " after " << turns << " turns";
    EXPECT_GE(turns, fewest_turns) << "won by the chains alone";
}

INSTANTIATE_TEST_SUITE_P(ShippedDocument, ShippedBalanceTest, ::testing::ValuesIn(first_levels()),
                         [](const ::testing::TestParamInfo<BalanceCase>& info) { return info.param.name; });

}  // namespace
