#pragma once
// Matches: straight runs of three or more cells of one flower kind along one of the board's three
// directions (the row, the falling diagonal and the rising diagonal of the offset-row board, odd
// rows shifted half a cell right), found through the cells whose content changed, and joined into
// one match where runs share cells.
#include "petalines/cells/cell.h"

#include <boost/function.hpp>

#include <set>
#include <vector>

namespace velto::petalines {

class CellGrid;

// The sets of matches, ordered element by element, so that one run found from several of its
// cells is held once.
using MatchSet = std::set<CellSet>;

// Tells whether an animation holds a cell; a run ends at a held neighbour. An empty test (the
// fillers, which work on the bare grid) holds no cell.
using BusyTest = boost::function<bool(const CellIndex&)>;

// The run through `start` along one direction, `start` included. A dead start cell gives no run;
// the start cell is not tested otherwise. A neighbour ends the run when it is held, holds another
// kind, is dead or is grass, and so does the edge of the board.
void find_horizontal_run(const CellGrid& grid, const CellIndex& start, CellSet& run, const BusyTest& busy = {});
// Upper left to lower right.
void find_diagonal_run(const CellGrid& grid, const CellIndex& start, CellSet& run, const BusyTest& busy = {});
// Upper right to lower left.
void find_antidiagonal_run(const CellGrid& grid, const CellIndex& start, CellSet& run, const BusyTest& busy = {});

// The cells whose content changed since matches were last looked for.
class PendingCells {
public:
    explicit PendingCells(const CellGrid& grid) : grid_(&grid) {}

    void add(const CellIndex& cell) { cells_.insert(cell); }
    bool empty() const { return cells_.empty(); }
    const CellSet& cells() const { return cells_; }

    // Every run of three or more through a pending cell, each held once; the pending cells are
    // used up. Returns whether any was found; with nothing pending `out` is left as it was.
    bool find_matches(MatchSet& out, const BusyTest& busy = {});

private:
    const CellGrid* grid_;
    CellSet cells_;
};

bool matches_overlap(const CellSet& a, const CellSet& b);
// Joins matches sharing cells until none do, the earlier match taking in the later one; returns
// whether any were joined.
bool merge_match_list(std::vector<CellSet>& matches);
// The set rebuilt from its matches joined, so that an L, T, Y or star of runs is one match.
void merge_overlapping_matches(MatchSet& matches);

}  // namespace velto::petalines
