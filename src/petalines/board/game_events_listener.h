#pragma once
// What happens on the board, reported by the board manager to every object registered in the
// game's listener list (statistics, the level, its butterfly and combs managers, kind controls).
// Arguments are passed by reference for the duration of the call and must not be kept.
#include "petalines/cells/cell.h"

#include <boost/shared_ptr.hpp>

namespace velto::petalines {

class BoardManager;
class Comb;

class GameEventsListener {
public:
    virtual ~GameEventsListener() = default;

    // Once for every cell of a finished rotation, in the order of the rotated cells.
    virtual void on_cell_moved(BoardManager& /*manager*/, const CellIndex& /*cell*/) {}
    // Once for every straight match submitted as a chain step.
    virtual void on_chain_submit(BoardManager& /*manager*/, const CellSet& /*match*/) {}
    // The removal of the cell has finished; it holds no flower any more.
    virtual void on_cell_removed(BoardManager& /*manager*/, const CellIndex& /*cell*/) {}
    // A move has just turned the cell dead.
    virtual void on_cell_died(BoardManager& /*manager*/, const CellIndex& /*cell*/) {}
    // Once for every shaped comb submitted, with the cells it was found on.
    virtual void on_comb_submit(BoardManager& /*manager*/, const boost::shared_ptr<Comb>& /*comb*/,
                                const CellList& /*cells*/)
    {}
    // A butterfly has landed on the cell.
    virtual void on_butterfly_arrive(BoardManager& /*manager*/, const CellIndex& /*cell*/) {}
};

}  // namespace velto::petalines
