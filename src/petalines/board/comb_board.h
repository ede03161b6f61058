#pragma once
// What turn resolution and the comb search share of the board: the board as the search reads it,
// and the placements of the level's combs the engine considers. The combs themselves live above
// the board (combs/); the engine reaches them only through its environment's `combs()`.
#include "petalines/cells/cell.h"
#include "petalines/cells/cell_grid.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <list>

namespace velto::petalines {

class Comb;

// One placement: the pattern's cells in the shape's fixed cell order.
using CombCells = std::list<CellIndex>;

// What the comb search reads of the board: the cells and whether a cell's view is busy (animating,
// or a position without a cell). No busy test means no view is busy.
struct CombBoard {
    const CellGrid& cells;
    boost::function<bool(const CellIndex&)> is_busy;

    // A cell fits kind k when its view is idle, it is not dead and it holds k; ill cells fit.
    bool fits(const CellIndex& index, CellType kind) const;
};

// A placement offered to turn resolution: its cells in the comb's cell order, and the comb.
struct CombPlacement {
    CombCells cells;
    boost::shared_ptr<Comb> comb;
};
using CombPlacementList = std::list<CombPlacement>;

}  // namespace velto::petalines
