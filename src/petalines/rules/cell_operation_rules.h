#pragma once
// The rules objects of the level kinds: each answer looks the cell's view up in the board's view
// grid and passes the view's state to the decisions of cell_rules.h.
#include "petalines/rules/cell_rules.h"

namespace velto::petalines {

class SimpleCellOperationRules : public CellOperationRules {
public:
    bool can_fall(const CellViewGrid& views, const CellIndex& from, const CellIndex& to) const override;
    bool is_empty(const CellViewGrid& views, const CellIndex& cell) const override;
    bool can_swap(const CellViewGrid& views, const CellIndex& cell) const override;
    bool can_match(const CellViewGrid& views, const CellIndex& cell) const override;
    bool can_remove(const CellViewGrid& views, const CellIndex& cell) const override;
};

// A puzzle board never submits a chain step: no cell matches.
class PuzzleCellOperationRules : public SimpleCellOperationRules {
public:
    bool can_match(const CellViewGrid& views, const CellIndex& cell) const override;
};

}  // namespace velto::petalines
