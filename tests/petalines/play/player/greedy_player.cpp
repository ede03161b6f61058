#include "petalines/play/player/greedy_player.h"

#include "petalines/board/match_finder.h"
#include "petalines/cells/cell.h"
#include "petalines/rules/cell_rules.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace greedy_player {

using namespace velto::petalines;

namespace {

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

}  // namespace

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

}  // namespace greedy_player
