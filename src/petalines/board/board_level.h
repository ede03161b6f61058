#pragma once
// What the board needs of the level it is played in: the cells, the level's controllers (the
// board's animations run among them), the level's statistics, its flower generator and refill
// mask, which cells its goal gathers and which score a flat point, and the news that a healed
// flower is no longer dead. The level implements it (petalines/levels/level.h).
#include "petalines/anim/controller.h"
#include "petalines/board/level_stat.h"
#include "petalines/cells/cell.h"

#include <vector>

namespace velto::petalines {

class BoardManager;
class CellGenerator;
class CellGrid;

// Where new flowers arrive: one column of row flags per board column.
using RefillMask = std::vector<std::vector<bool>>;

class BoardLevel {
public:
    virtual ~BoardLevel() = default;

    virtual CellGrid& board() = 0;
    virtual ControllerList& controllers() = 0;
    virtual LevelStat& level_stat() = 0;
    virtual CellGenerator& generator() = 0;
    virtual const RefillMask& refill_mask() const = 0;
    // Whether the cell's removal is a gathering, which holds the flower visible a moment.
    virtual bool is_cell_gathering(BoardManager& manager, const CellIndex& cell) const = 0;
    // Whether a matched cell scores a flat point (rather than the kind's own score).
    virtual bool scores_one_point(const CellIndex& cell) const = 0;
    // A heal bonus brought a dead flower back: one dead flower fewer.
    virtual void on_dead_cell_healed() = 0;
};

}  // namespace velto::petalines
