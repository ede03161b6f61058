/*
 * Finds straight runs by walking out from a cell in both senses of a direction with a templated
 * step. Runs through pending cells are collected into a set that drops duplicates, and overlapping
 * runs are joined by repeated pairwise union. PendingCells gathers the changed cells, and
 * find_matches consumes them; merge_overlapping_matches then folds the result.
 */
#include "petalines/board/match_finder.h"

#include "petalines/cells/cell_grid.h"

#include <algorithm>

namespace velto::petalines {

namespace {

// One step along a direction; false at the edge of the board. Odd rows are shifted half a cell
// to the right, so a diagonal step's column depends on the parity of the row it leaves.
using Step = bool (*)(const CellGrid&, CellIndex&);

bool inside(const CellGrid& grid, const CellIndex& c)
{
    return c.x >= 0 && c.y >= 0 && c.x < grid.width() && c.y < grid.height();
}

template <int dx_even, int dx_odd, int dy>
bool step(const CellGrid& grid, CellIndex& c)
{
    // The column shift depends on the row being left. For example, the forward diagonal step<0, 1,
    // 1> goes from (2,0) to (2,1) on an even row, then from (2,1) to (3,2) on an odd row.
    const CellIndex next(c.x + (c.y % 2 == 0 ? dx_even : dx_odd), c.y + dy);
    if (!inside(grid, next))
        return false;
    c = next;
    return true;
}

bool joins_run(const CellGrid& grid, const CellIndex& c, CellType kind, const BusyTest& busy)
{
    // A held neighbour ends the run even when it holds the same kind.
    if (busy && busy(c))
        return false;
    const Cell& cell = grid.at(c);
    return cell.kind() == kind && cell.health() != cell_dead && cell.kind() != cell_type_grass;
}

void find_run(const CellGrid& grid, const CellIndex& start, CellSet& run, const BusyTest& busy, Step backward,
              Step forward)
{
    run.clear();
    const Cell& first = grid.at(start);
    if (first.health() == cell_dead)
        return;
    for (Step direction : {backward, forward}) {
        CellIndex c = start;
        // Each sense starts again from the start cell, so the two halves meet only there, and the
        // start is inserted once, after both.
        while (direction(grid, c) && joins_run(grid, c, first.kind(), busy))
            run.insert(c);
    }
    run.insert(start);
}

}  // namespace

void find_horizontal_run(const CellGrid& grid, const CellIndex& start, CellSet& run, const BusyTest& busy)
{
    find_run(grid, start, run, busy, step<-1, -1, 0>, step<1, 1, 0>);
}

void find_diagonal_run(const CellGrid& grid, const CellIndex& start, CellSet& run, const BusyTest& busy)
{
    find_run(grid, start, run, busy, step<-1, 0, -1>, step<0, 1, 1>);
}

void find_antidiagonal_run(const CellGrid& grid, const CellIndex& start, CellSet& run, const BusyTest& busy)
{
    find_run(grid, start, run, busy, step<0, 1, -1>, step<-1, 0, 1>);
}

bool PendingCells::find_matches(MatchSet& out, const BusyTest& busy)
{
    if (cells_.empty())
        return false;
    out.clear();
    CellSet run;
    for (const CellIndex& cell : cells_) {
        for (auto finder : {find_horizontal_run, find_diagonal_run, find_antidiagonal_run}) {
            finder(*grid_, cell, run, busy);
            // Runs of one or two are dropped. A run of three found from each of its cells is the
            // same set, so the MatchSet holds it once.
            if (run.size() > 2)
                out.insert(run);
        }
    }
    // Pending cells are used up even when no match was found.
    cells_.clear();
    return !out.empty();
}

bool matches_overlap(const CellSet& a, const CellSet& b)
{
    return std::any_of(a.begin(), a.end(), [&](const CellIndex& c) { return b.count(c) != 0; });
}

bool merge_match_list(std::vector<CellSet>& matches)
{
    bool merged = false;
    // Every join restarts the scan from the first pair, so joins chain through any number of runs.
    for (bool joined = true; joined;) {
        joined = false;
        // Both loops stop right after a join, because the erase shifts later indices. For example,
        // A={a,b,c}, B={c,d,e} and C={e,f,g} become A∪B after the first pass, then A∪B∪C, and a
        // final pass finds no overlap.
        for (std::size_t i = 0; i < matches.size() && !joined; ++i) {
            for (std::size_t j = 0; j < matches.size() && !joined; ++j) {
                if (j == i || !matches_overlap(matches[i], matches[j]))
                    continue;
                matches[i].insert(matches[j].begin(), matches[j].end());
                matches.erase(matches.begin() + static_cast<std::ptrdiff_t>(j));
                merged = joined = true;
            }
        }
    }
    return merged;
}

void merge_overlapping_matches(MatchSet& matches)
{
    // Set elements cannot be modified in place, so the matches are joined in a vector; the set is
    // rebuilt only when something was joined.
    std::vector<CellSet> list(matches.begin(), matches.end());
    if (!merge_match_list(list))
        return;
    matches.clear();
    matches.insert(list.begin(), list.end());
}

}  // namespace velto::petalines
