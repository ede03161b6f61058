/*
 * Decides cell operations from a RuleCell alone; a cell whose kind is none counts as holding
 * nothing.
 */
#include "petalines/rules/cell_rules.h"

namespace velto::petalines::cell_rules {

namespace {

bool holds_something(const RuleCell& c) { return c.cell.kind() != cell_type_none; }

}  // namespace

bool can_fall(const RuleCell& from, const RuleCell& to)
{
    // Fixed or iced flowers stay put; the target need not be idle when it is vacating, so a flower
    // can follow one that is falling out.
    const bool from_may_move = from.idle && holds_something(from) &&
                               (from.cell.flags() & (board_code_fixed | board_code_ice)) == 0;
    return from_may_move && (to.vacating || is_empty(to));
}

bool is_empty(const RuleCell& c) { return c.idle && !holds_something(c); }

bool can_swap(const RuleCell& c)
{
    return c.idle && holds_something(c) && c.cell.overlay() != overlay_weed && c.cell.overlay() != overlay_ice;
}

bool can_match(const RuleCell& c) { return c.idle && holds_something(c) && c.cell.health() != cell_dead; }

bool can_remove(const RuleCell& c) { return c.idle && holds_something(c); }

}  // namespace velto::petalines::cell_rules
