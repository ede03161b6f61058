// The cell rules' decisions on a cell and the state of its view.
#include "petalines/rules/cell_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace velto::petalines;

// Defaults to a healthy cell with no overlay and only board_code_random set, so each case changes
// just what it names.
Cell cell_of(std::int32_t kind, std::int32_t health = cell_healthy, std::int32_t overlay = overlay_none,
             std::int32_t flags = board_code_random)
{
    Cell cell{CellType(kind), health};
    cell.set_overlay(overlay);
    cell.set_flags(flags);
    return cell;
}

struct SingleCase {
    std::string name;
    Cell cell;
    bool idle;
    bool is_empty, can_swap, can_match, can_remove;
};

TEST(CellRules, SingleCellQuestions)
{
    // A busy view answers false to every question. A dead flower may still swap and be removed but
    // not match. Weed and ice block swapping, while web and butterfly do not.
    const SingleCase cases[] = {
        {"idle flower", cell_of(3), true, false, true, true, true},
        {"busy flower", cell_of(3), false, false, false, false, false},
        {"idle empty position", cell_of(9), true, true, false, false, false},
        {"busy empty position", cell_of(9), false, false, false, false, false},
        {"grass", cell_of(cell_type_grass), true, false, true, true, true},
        {"dead flower", cell_of(2, cell_dead), true, false, true, false, true},
        {"ill flower", cell_of(2, cell_ill), true, false, true, true, true},
        {"under weed", cell_of(1, cell_healthy, overlay_weed), true, false, false, true, true},
        {"under web", cell_of(1, cell_healthy, overlay_web), true, false, true, true, true},
        {"under ice", cell_of(1, cell_healthy, overlay_ice), true, false, false, true, true},
        {"butterfly", cell_of(1, cell_healthy, overlay_butterfly), true, false, true, true, true},
        {"fixed flower", cell_of(4, cell_healthy, overlay_none, board_code_fixed), true, false, true, true, true},
    };
    for (const SingleCase& c : cases) {
        const RuleCell rule_cell{c.cell, c.idle};
        EXPECT_EQ(cell_rules::is_empty(rule_cell), c.is_empty) << c.name;
        EXPECT_EQ(cell_rules::can_swap(rule_cell), c.can_swap) << c.name;
        EXPECT_EQ(cell_rules::can_match(rule_cell), c.can_match) << c.name;
        EXPECT_EQ(cell_rules::can_remove(rule_cell), c.can_remove) << c.name;
    }
}

TEST(CellRules, FallNeedsAMovableFlowerAndAFreeTarget)
{
    const Cell flower = cell_of(5);
    const Cell grass = cell_of(cell_type_grass);
    // The fixed and iced cells keep board_code_random and add their own flag. The iced one also
    // carries the ice overlay.
    const Cell fixed = cell_of(5, cell_healthy, overlay_none, board_code_random | board_code_fixed);
    const Cell iced = cell_of(5, cell_healthy, overlay_ice, board_code_random | board_code_ice);
    const Cell empty = cell_of(9);
    const Cell occupied = cell_of(2);
    struct Case {
        std::string name;
        RuleCell from, to;
        bool falls;
    };
    // A RuleCell given only a cell counts as idle, since the busy cases spell out false. The third
    // field marks a target whose flower is falling away.
    const Case cases[] = {
        {"into an idle empty position", {flower}, {empty}, true},
        {"grass falls like a flower", {grass}, {empty}, true},
        {"into a position being vacated, though busy", {flower}, {occupied, false, true}, true},
        {"into an occupied position", {flower}, {occupied}, false},
        {"into a busy empty position", {flower}, {empty, false}, false},
        {"a busy flower", {flower, false}, {empty}, false},
        {"nothing falls from an empty position", {empty}, {empty}, false},
        {"a fixed flower never falls", {fixed}, {empty}, false},
        {"a flower on ice never falls", {iced}, {empty}, false},
    };
    // The case name labels any failure.
    for (const Case& c : cases)
        EXPECT_EQ(cell_rules::can_fall(c.from, c.to), c.falls) << c.name;
}

}  // namespace
