// Gravity and refill: straight and diagonal falls around ice and fixed cells, whole columns
// starting at once, refills in place and at the top, and new flowers that complete no match.
#include "petalines/board/turn_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace turn_fixture;

// Steps the controllers only, so that no resolution changes the board meanwhile.
void step(Turn& turn, int frames)
{
    for (int i = 0; i < frames; ++i)
        update_controllers(turn.level.controllers(), 0.032f);
}

TEST(CellDropper, HoleUnderIceIsFilledDiagonallyAndTheColumnAboveFollows)
{
    Turn turn({"0123", "4567", "0123", "4567", "01.3"}, {6});
    turn.level.board().at(2, 3).set_flags(board_code_random | board_code_ice);
    turn.manager.attach_control(turn.control);

    EXPECT_EQ(turn.manager.falling_count(), 4) << "(1,3) into the hole, then (1,2), (1,1), (1,0) behind it";
    EXPECT_TRUE(turn.views({1, 3}).vacating);
    EXPECT_FALSE(turn.views({2, 3}).vacating);
    EXPECT_EQ(turn.sounds, std::vector<std::string>(4, "/board/fall_cell"));

    step(turn, 8);  // a fall takes 0.25 s
    EXPECT_EQ(turn.row(4), "0153");
    EXPECT_EQ(turn.row(3), "4167") << "the iced flower stayed";
    EXPECT_EQ(turn.level.board().at(1, 0).kind(), cell_type_flower(6)) << "row 0 refilled where its flower fell out";
}

TEST(CellDropper, NoDiagonalBeyondTheBoardEdge)
{
    struct Case {
        std::vector<std::string> rows;
        CellIndex blocked, hole;
    } cases[] = {
        {{"0123", "4567", "0123", "4567", ".123"}, {0, 3}, {0, 4}},  // even row, left edge
        {{"012345", "670123", "456701", "23456."}, {5, 2}, {5, 3}},  // odd row, right edge
    };
    for (const Case& c : cases) {
        Turn turn(c.rows, {6});
        turn.level.board().at(c.blocked).set_flags(board_code_random | board_code_fixed);
        turn.manager.attach_control(turn.control);
        EXPECT_EQ(turn.manager.falling_count(), 0) << c.hole.x << "," << c.hole.y;
        EXPECT_EQ(turn.level.board().at(c.hole).kind(), cell_type_none);
    }
}

TEST(CellDropper, TopRowArrivalsOnlyOnTheBoard)
{
    Turn turn({"0.2.", "4567"}, {6, 7, 5});
    turn.views({3, 0}).add_busy();  // not part of the board: its view is always busy
    turn.manager.attach_control(turn.control);
    EXPECT_EQ(turn.manager.arriving_count(), 1);
    EXPECT_EQ(turn.views({1, 0}).scale(), 0.0f) << "the new flower grows from nothing";
    EXPECT_EQ(turn.level.board().at(3, 0).kind(), cell_type_none);
    EXPECT_EQ(turn.sounds, std::vector<std::string>{"/board/arrive_cell"});
}

TEST(CellDropper, RemovedFlowerInARefillCellIsReplacedInPlace)
{
    // Row 1 position (1, 1) carries the refill bit; the flower above must not fall into it.
    Turn turn({"0123", "4567", "0123"}, {6}, {1, 1, 1, 1, 1, 5, 1, 1, 1, 1, 1, 1});
    turn.manager.attach_control(turn.control);
    turn.run();
    turn.sounds.clear();
    turn.manager.remove_cell(1, 1, remove_immediate);
    step(turn, 1);
    EXPECT_EQ(turn.sounds, std::vector<std::string>{"/board/arrive_cell"});
    EXPECT_EQ(turn.manager.falling_count(), 0);
    EXPECT_EQ(turn.level.board().at(1, 1).kind(), cell_type_flower(6));
    EXPECT_EQ(turn.recorder.removed, (std::vector<CellIndex>{{1, 1}}));
}

TEST(CellDropper, NewFlowerAvoidsCompletingALineUnlessEveryDrawDoes)
{
    struct Counting : CellGenerator {
        std::vector<int> script;
        std::size_t draws = 0;
        void kinds(std::vector<CellType>&) const override {}
        Cell next_cell() override { return Cell(CellType(script[std::min(draws++, script.size() - 1)])); }
        void save(velto::io::OStream&) const override {}
        void load(velto::io::IStream&) override {}
    };
    Views views(4, 1);
    CellGrid grid = board_text::grid_of({"11.3"});
    Counting avoiding;
    avoiding.script = {1, 1, 2};
    generate_cell_at(2, 0, grid, views, avoiding);
    EXPECT_EQ(grid.at(2, 0).kind(), cell_type_flower(2));
    EXPECT_EQ(avoiding.draws, 3u);

    Counting stubborn;
    stubborn.script = {1};
    generate_cell_at(2, 0, grid, views, stubborn);
    EXPECT_EQ(grid.at(2, 0).kind(), cell_type_flower(1));
    EXPECT_EQ(stubborn.draws, 21u) << "the first draw and twenty replacements";

    views(CellIndex{1, 0}).add_busy();
    Counting held;
    held.script = {1, 2};
    generate_cell_at(2, 0, grid, views, held);
    EXPECT_EQ(held.draws, 1u) << "a run ends at a busy neighbour";
}

}  // namespace
