#pragma once
// The decisions of the cell rules, on a cell and its view's state: whether the cell may fall,
// receive a new flower, take part in a rotation, count in a match or be removed. A level's rules
// object answers each question by looking the cell's view up in the board's view grid and passing
// its state here; the puzzle rules never let a cell match.
#include "petalines/cells/cell.h"

namespace velto::petalines {

class CellViewGrid;

// How a level's board behaves, asked with the board's view grid: a level kind answers through
// one object of this family. Each answer is the decision below on the cell's view.
class CellOperationRules {
public:
    virtual ~CellOperationRules() = default;
    virtual bool can_fall(const CellViewGrid& views, const CellIndex& from, const CellIndex& to) const = 0;
    virtual bool is_empty(const CellViewGrid& views, const CellIndex& cell) const = 0;
    virtual bool can_swap(const CellViewGrid& views, const CellIndex& cell) const = 0;
    virtual bool can_match(const CellViewGrid& views, const CellIndex& cell) const = 0;
    virtual bool can_remove(const CellViewGrid& views, const CellIndex& cell) const = 0;
};

// What the rules read of a cell's view: the cell it shows and whether an animation holds it.
struct RuleCell {
    const Cell& cell;
    bool idle = true;       // no controller or rule holds the view
    bool vacating = false;  // its flower is falling out of it
};

namespace cell_rules {

// `from` is an idle flower that is neither fixed nor under ice, and `to` is being vacated or is
// an idle empty position.
bool can_fall(const RuleCell& from, const RuleCell& to);
// An idle empty position: a new flower may arrive there.
bool is_empty(const RuleCell& cell);
// Idle, holding something, and neither under weed nor under ice.
bool can_swap(const RuleCell& cell);
// Idle, holding something, and not dead.
bool can_match(const RuleCell& cell);
bool can_remove(const RuleCell& cell);

}  // namespace cell_rules

}  // namespace velto::petalines
