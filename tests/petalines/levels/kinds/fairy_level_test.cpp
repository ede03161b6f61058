// The fairy level played headless: bonds counted once each as their own flowers leave, weed
// cleared and flown as on a clear-weed level (but kept by a dying flower, and never highlighted),
// the fairy control listening and following the board, and the record.
#include "petalines/levels/kinds/fairy_level.h"

#include "petalines/fixture/stream_pair.h"
#include "petalines/levels/kinds/kind_board.h"

#include <gtest/gtest.h>

namespace {

using namespace kind_board;

// A bond is a board cell with the fixed bit besides random and refill; a free cell lacks the fixed
// bit.
constexpr std::int32_t bond = board_code_random | board_code_fixed | board_code_refill;
constexpr std::int32_t free_cell = board_code_random | board_code_refill;

// The turn brings a 3 to (1, 0) beside the bound 3s at (2, 0) and (3, 0); a third bond lies at
// (0, 2).
struct FairyBoard : KindBoard<FairyLevel> {
    // The bond codes sit at indices 2, 3 and 8 of the row-major 4 x 3 board, that is (2, 0), (3,
    // 0) and (0, 2). These are also the weeded cells, so the board has three bonds and three
    // weeds.
    FairyBoard()
        : KindBoard<FairyLevel>({"3133", "0045", "6734"}, {"..ee", "....", "e..."},
                                {free_cell, free_cell, bond, bond, free_cell, free_cell, free_cell, free_cell, bond,
                                 free_cell, free_cell, free_cell},
                                "fairy")
    {
        level->start_counts();
        show();
    }
};

TEST(FairyLevel, EveryBondCellCountsOnceAsItsOwnFlowerLeaves)
{
    FairyBoard board;
    EXPECT_EQ(board.level->bonds_left(), 3);
    EXPECT_EQ(board.level->spec_cells_total(), 3);
    EXPECT_EQ(board.progress.hint_key, "root/tooltips/@clear_weed_fairy_hint");
    EXPECT_EQ(board.progress.icon, board.level->cell_skin().weed_image());
    // The chain of 3s at columns 1 to 3 removes the bonds at (2, 0) and (3, 0). Bonds drop from 3
    // to 1 at once, while their weed moves the counter only as each flight lands.
    board.manager->rotate_cells(top_left);
    board.run();
    EXPECT_EQ(board.level->bonds_left(), 1) << "counted on removal, before any flight lands";
    EXPECT_EQ(board.count("/board/weed_submit"), 2);
    EXPECT_EQ(board.flights->flights.size(), 2u);
    EXPECT_EQ(board.progress.current, 0);
    board.flights->land_all();
    EXPECT_EQ(board.progress.current, 2) << "the weed's landings move the counter";

    // The flowers that arrived in the freed bond cells are no bonds.
    EXPECT_EQ(board.level->board().at(2, 0).flags() & board_code_fixed, 0);
    // Removing a cell that refilled a bond position changes nothing, since its flower has no fixed
    // bit.
    board.manager->remove_cell(2, 0, 0);
    board.run();
    EXPECT_EQ(board.level->bonds_left(), 1);
    EXPECT_FALSE(board.level->is_goal_reached());

    // The last bond goes and the goal is met at once, before its weed's flight lands: the goal
    // follows the bonds, not the counter.
    board.manager->remove_cell(0, 2, 0);
    board.run();
    EXPECT_EQ(board.level->bonds_left(), 0);
    EXPECT_TRUE(board.level->is_goal_reached());
}

// On this kind a dying flower keeps its weed, so there is no flight and no sound, and the bond
// still counts.
TEST(FairyLevel, ABondWhoseFlowerDiesKeepsItsWeedAndNothingIsCounted)
{
    FairyBoard board;
    board.listeners.cell_died(*board.manager, {0, 2});
    EXPECT_EQ(board.level->board().at(0, 2).overlay(), overlay_weed);
    EXPECT_TRUE(board.flights->flights.empty());
    EXPECT_TRUE(board.sounds.empty());
    EXPECT_EQ(board.level->bonds_left(), 3);
}

TEST(FairyLevel, NothingIsHighlighted)
{
    FairyBoard board;
    // Three weed cells is under fifteen, which would switch the highlight on in a clear-weed
    // level; here no highlight is made at all.
    EXPECT_EQ(board.level->highlight_control(), nullptr) << "3 weed cells left";
}

TEST(FairyLevel, TheFairyControlListensAfterTheLevelAndLeavesWithTheControls)
{
    FairyBoard board;
    const auto& listeners = board.listeners.listeners();
    // The statistics join the listeners first, then the level, then its fairy control, so there
    // are at least three. The guard keeps the index size - 2 in range.
    ASSERT_GE(listeners.size(), 3u);
    EXPECT_EQ(listeners.back(), static_cast<GameEventsListener*>(&board.level->fairy_control()));
    EXPECT_EQ(listeners[listeners.size() - 2], static_cast<GameEventsListener*>(board.level.get()));
    // Destroying the kind's controls takes the fairy control out of the list, which leaves the
    // level last.
    board.level->destroy_kind_controls();
    EXPECT_EQ(listeners.back(), static_cast<GameEventsListener*>(board.level.get()));
}

TEST(FairyLevel, TheFairyIsHiddenUntilTheBoardMovesAndThenKeepsItsPlaceOnIt)
{
    FairyBoard board;
    FairyControl& fairy = board.level->fairy_control();
    EXPECT_FALSE(fairy.is_visible());
    // The fairy stays hidden until the side panel reports a place. It then keeps its offset from
    // the board origin: with the panel at (-140, 50) and the origin at (100, 50), x becomes
    // initial.x - 240 and y stays initial.y.
    board.level->on_side_panel_moved({-140, 50});
    EXPECT_TRUE(fairy.is_visible());
    const Point2<int> initial = fairy.initial_position();
    EXPECT_EQ(fairy.get_position(), (Point2<int>{-140 + initial.x - origin.x, 50 + initial.y - origin.y}));
}

// A board big enough for the fairy's own bond cells: (2, 3) is one of them, bond 0.
TEST(FairyLevel, RemovingABondCellOfTheFairyBreaksThatBondAndTheRecordKeepsIt)
{
    // The board has eight rows of six, each row shifted, and one bond code at index 3 * 6 + 2,
    // which is the cell (2, 3).
    std::vector<std::string> rows{"012345", "234501", "450123", "123450", "345012", "501234", "012345", "234501"};
    std::vector<std::int32_t> codes(rows.size() * 6, free_cell);
    codes[3 * 6 + 2] = bond;
    KindBoard<FairyLevel> board(rows, {}, codes, "fairy");
    board.level->start_counts();
    board.show();
    board.manager->remove_cell(2, 3, 0);
    board.run();
    // Only the fairy's bond 0 breaks; its bond 1 is untouched.
    EXPECT_FALSE(board.level->fairy_control().bonds().is_present(0));
    EXPECT_TRUE(board.level->fairy_control().bonds().is_present(1));
    EXPECT_EQ(board.level->bonds_left(), 0);

    petalines_fixture::StreamPair pair;
    board.level->save(pair.out);
    velto::io::write_pod32(pair.out, std::int32_t{42});
    // The restored board is laid out with the same codes, so the bond is still at (2, 3); only the
    // record can say that the bond is gone.
    KindBoard<FairyLevel> restored(rows, {}, codes, "fairy");
    pair.start_reading();
    restored.level->load(pair.in);
    std::int32_t next = 0;
    velto::io::read_pod32(pair.in, next);
    EXPECT_EQ(next, 42);
    // The 42 after the level shows that load took exactly the saved bytes. The counts, the goal
    // and the fairy's broken bond all come from the record.
    EXPECT_EQ(restored.level->bonds_left(), 0);
    EXPECT_EQ(restored.level->spec_cells_total(), 1);
    EXPECT_TRUE(restored.level->is_goal_reached());
    EXPECT_FALSE(restored.level->fairy_control().bonds().is_present(0));
    EXPECT_TRUE(restored.level->fairy_control().bonds().is_present(5));
}

TEST(FairyLevel, WinningBurstsTheCounterAway)
{
    FairyBoard board;
    // A win plays the complete sound and bursts the counter away. The burst runs for three
    // updates, so the first update returns true.
    board.level->start_complete_effect(board.screen, 0);
    EXPECT_EQ(board.count("/board/gather_petalines_level_complete"), 1);
    EXPECT_EQ(board.level->progress_control(), nullptr);
    EXPECT_TRUE(board.level->update_complete_effect(0.1f));
}

}  // namespace
