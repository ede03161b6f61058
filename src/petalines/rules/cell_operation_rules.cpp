/*
 * Answers each board question of the simple and puzzle level kinds by turning the cell's view into
 * a RuleCell and deciding with the cell_rules functions; the puzzle kind overrides only matching.
 */
#include "petalines/rules/cell_operation_rules.h"

#include "petalines/view/cell_view_grid.h"

namespace velto::petalines {

namespace {

// The RuleCell holds a reference to the view's cell, is idle when the view is not busy, and copies
// the vacating flag; it must not outlive the grid it was read from.
RuleCell rule_cell(const CellViewGrid& views, const CellIndex& index)
{
    const CellView& view = views.at(index.x, index.y);
    return RuleCell{*view.cell(), !view.is_busy(), view.is_vacating()};
}

}  // namespace

bool SimpleCellOperationRules::can_fall(const CellViewGrid& views, const CellIndex& from, const CellIndex& to) const
{
    return cell_rules::can_fall(rule_cell(views, from), rule_cell(views, to));
}

bool SimpleCellOperationRules::is_empty(const CellViewGrid& views, const CellIndex& cell) const
{
    return cell_rules::is_empty(rule_cell(views, cell));
}

bool SimpleCellOperationRules::can_swap(const CellViewGrid& views, const CellIndex& cell) const
{
    return cell_rules::can_swap(rule_cell(views, cell));
}

bool SimpleCellOperationRules::can_match(const CellViewGrid& views, const CellIndex& cell) const
{
    return cell_rules::can_match(rule_cell(views, cell));
}

bool SimpleCellOperationRules::can_remove(const CellViewGrid& views, const CellIndex& cell) const
{
    return cell_rules::can_remove(rule_cell(views, cell));
}

bool PuzzleCellOperationRules::can_match(const CellViewGrid&, const CellIndex&) const { return false; }

}  // namespace velto::petalines
