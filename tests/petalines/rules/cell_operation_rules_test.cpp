// The level kinds' rules objects answer from the board's views: a busy view refuses, a view whose
// flower is falling away still takes a falling flower, and a puzzle board never matches.
#include "petalines/rules/cell_operation_rules.h"

#include "petalines/cells/cell_grid.h"
#include "petalines/fixture/skin_fixture.h"
#include "petalines/view/cell_skin.h"
#include "petalines/view/cell_view_grid.h"

#include <gtest/gtest.h>

namespace {

using namespace velto::petalines;
namespace fixture = petalines_fixture;

// The fixture grid is 2 by 2, filled by at(i % 2, i / 2): i = 0 gives (0,0), 1 gives (1,0), 2
// gives (0,1) and 3 gives (1,1). Kind 1 goes at three positions and kind 9, which the rules treat
// as an empty position, at (1,1).
class CellOperationRulesTest : public ::testing::Test {
protected:
    CellOperationRulesTest()
    {
        skin.load(fixture::flower_set, fixture::size_set, {100, 50}, {120, 80});
        cells.resize(2, 2);
        for (int i = 0; i < 4; ++i) {
            Cell& cell = cells.at(i % 2, i / 2);
            cell.set_kind(CellType(i == 3 ? 9 : 1));
            cell.set_flags(board_code_random);
        }
    }

    // Members are built in declaration order, so files exists before skin and cells, and before
    // the constructor body loads the skin.
    fixture::SkinFixture files;
    CellSkin skin;
    CellGrid cells;
};

TEST_F(CellOperationRulesTest, AnswersFollowTheViewsState)
{
    // The views hold pointers to the fixture's cells and skin, so those must outlive views.
    CellViewGrid views(&cells, &skin);
    const SimpleCellOperationRules rules;
    const CellIndex flower(0, 0), other(1, 0), below(0, 1), hole(1, 1);

    EXPECT_TRUE(rules.can_swap(views, flower));
    EXPECT_TRUE(rules.can_match(views, flower));
    EXPECT_TRUE(rules.can_remove(views, flower));
    EXPECT_TRUE(rules.is_empty(views, hole));
    EXPECT_TRUE(rules.can_fall(views, flower, hole));
    // below is (0,1), holding kind 1 with no busy flag, so nothing may fall into it.
    EXPECT_FALSE(rules.can_fall(views, flower, below));  // an occupied idle target

    // One busy flag turns every question about that view false. Releasing it restores the idle
    // state the later checks expect.
    views.at(0, 0).add_busy();
    EXPECT_FALSE(rules.can_swap(views, flower));
    EXPECT_FALSE(rules.can_match(views, flower));
    EXPECT_FALSE(rules.can_remove(views, flower));
    EXPECT_FALSE(rules.can_fall(views, flower, hole));
    views.at(0, 0).release_busy();

    // A busy target whose flower is falling away takes the next one.
    views.at(0, 1).add_busy();
    views.at(0, 1).set_vacating(true);
    // other is (1,0). It falls into (0,1) only because that busy view is also marked vacating.
    EXPECT_TRUE(rules.can_fall(views, other, below));
    views.at(1, 1).add_busy();
    // Once busy, the kind-9 hole no longer counts as empty.
    EXPECT_FALSE(rules.is_empty(views, hole));
}

TEST_F(CellOperationRulesTest, PuzzleBoardsNeverMatchAndOtherwiseAnswerAlike)
{
    const CellViewGrid views(&cells, &skin);
    const SimpleCellOperationRules simple;
    const PuzzleCellOperationRules puzzle;
    const CellIndex flower(0, 0), hole(1, 1);
    EXPECT_TRUE(simple.can_match(views, flower));
    EXPECT_FALSE(puzzle.can_match(views, flower));
    // Apart from can_match, both rules objects must give the same answer for each question.
    EXPECT_EQ(puzzle.can_swap(views, flower), simple.can_swap(views, flower));
    EXPECT_EQ(puzzle.can_remove(views, flower), simple.can_remove(views, flower));
    EXPECT_EQ(puzzle.is_empty(views, hole), simple.is_empty(views, hole));
    EXPECT_EQ(puzzle.can_fall(views, flower, hole), simple.can_fall(views, flower, hole));
}

}  // namespace
