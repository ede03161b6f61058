// The turn engine played headless: a rotation, its chain steps, scoring, removals, falls and
// arrivals, updated at 0.032 s per frame until the board is quiet.
#include "petalines/board/turn_fixture.h"
#include "petalines/combs/comb_shapes.h"
#include "petalines/combs/combs_manager.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

namespace {

using namespace turn_fixture;

// The down triangle at the top left, in rotation order: (0,0) -> (1,0) -> (0,1) -> (0,0).
const CellList top_left_triangle{{0, 0}, {1, 0}, {0, 1}};

// Settles the starting board, then rotates the triangle and plays the turn out.
void play(Turn& turn, const CellList& cells = top_left_triangle)
{
    // Running once before the rotation lets the starting board settle first, so every chain, sound
    // and point checked afterwards comes from the rotation and what follows it.
    turn.manager.attach_control(turn.control);
    turn.run();
    turn.manager.rotate_cells(cells);
    turn.run();
}

TEST(BoardManager, QuietStartingBoardResolvesToNothing)
{
    // A quiet board needs a single frame of run() and leaves the recorder, the sounds and the turn
    // count untouched.
    Turn turn({"0102", "0345", "6734"}, {5, 6, 7});
    turn.manager.attach_control(turn.control);
    EXPECT_EQ(turn.run(), 1);
    EXPECT_TRUE(turn.recorder.chains.empty());
    EXPECT_TRUE(turn.sounds.empty());
    EXPECT_EQ(turn.level.level_stat().turns(), 0);
}

TEST(BoardManager, OneLineOfThreeIsOneChainStepScoredAndRefilledInPlace)
{
    // Rotating the triangle moves (0,0) to (1,0), (1,0) to (0,1) and (0,1) to (0,0). Row 0 then
    // reads 0002 and row 1 reads 1345, so (0,0), (1,0) and (2,0) form the only line.
    Turn turn({"0102", "0345", "6734"}, {5, 6, 7});
    // Making the line's third cell ill is what lowers its score from 5 to 2.
    turn.level.board().at(2, 0).set_health(cell_ill);
    play(turn);

    ASSERT_EQ(turn.recorder.chains.size(), 1u);
    EXPECT_EQ(turn.recorder.chains[0].chain_count, 1u);
    EXPECT_EQ(turn.recorder.chains[0].cells, (CellSet{{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(turn.recorder.removed, (std::vector<CellIndex>{{0, 0}, {1, 0}, {2, 0}}));
    // The moved events name the three rotated cells in rotation order.
    EXPECT_EQ(turn.recorder.moved, top_left_triangle);
    EXPECT_EQ(turn.stat.points(), 5 + 5 + 2) << "the ill cell scores 2";
    EXPECT_EQ(turn.level.level_stat().points(), 12);
    EXPECT_EQ(turn.level.level_stat().turns(), 1);
    EXPECT_EQ(turn.level.level_stat().max_avalanche(), 1);
    // There is no fall_cell sound because the line lies in the top row: each removed cell is
    // refilled in place, taking the kinds 5, 6 and 7 in order, which gives 5672.
    EXPECT_EQ(turn.sounds, (std::vector<std::string>{"/board/rotate", "/board/chain_submit", "/board/arrive_cell",
                                                     "/board/arrive_cell", "/board/arrive_cell"}));
    EXPECT_EQ(turn.row(0), "5672");
    EXPECT_EQ(turn.row(1), "1345");
    EXPECT_EQ(turn.manager.chain_count(), 1u);
    // Once the board is quiet, no fall, removal or arrival is pending, and each view is idle at
    // full alpha and scale.
    EXPECT_EQ(turn.manager.falling_count() + turn.manager.removing_count() + turn.manager.arriving_count(), 0);
    for (const auto& view : turn.views.views) {
        EXPECT_EQ(view->busy, 0);
        EXPECT_EQ(view->alpha(), 1.0f);
        EXPECT_EQ(view->scale(), 1.0f);
    }
}

TEST(BoardManager, TwoSeparateLinesAreChainStepsOneAndTwoOfOneResolution)
{
    // After the rotation row 0 reads 0003 and row 1 reads 1114, which gives two lines that share
    // no cell.
    Turn turn({"0103", "0114", "5623"}, {5, 6, 7});
    play(turn);

    ASSERT_GE(turn.recorder.chains.size(), 2u);
    const auto& first = turn.recorder.chains[0];
    const auto& second = turn.recorder.chains[1];
    EXPECT_EQ(first.frame, second.frame) << "both lines are submitted by the same resolution";
    EXPECT_EQ(first.chain_count, 1u);
    EXPECT_EQ(first.cells, (CellSet{{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(second.chain_count, 2u);
    EXPECT_EQ(second.cells, (CellSet{{0, 1}, {1, 1}, {2, 1}}));
    EXPECT_GE(turn.level.level_stat().max_avalanche(), 2);
    // Row 0 at chain 1: 5 a cell; row 1 at chain 2: 5 + (10 - 5) / 3 + 0.5 = 7 a cell.
    if (turn.recorder.chains.size() == 2) {
        EXPECT_EQ(turn.stat.points(), 15 + 21);
    }
}

TEST(BoardManager, SoundsOfRotationChainFallAndArrivalInOrder)
{
    // The line forms in row 1: the flowers above fall into it, then row 0 refills.
    Turn turn({"2134", "5116", "7023"}, {4, 6, 7});
    play(turn);

    ASSERT_EQ(turn.recorder.chains.size(), 1u);
    // Three falls from row 0 into the cleared row 1 come first, then three arrivals that fill row
    // 0 with 4, 6 and 7.
    EXPECT_EQ(turn.sounds, (std::vector<std::string>{"/board/rotate", "/board/chain_submit", "/board/fall_cell",
                                                     "/board/fall_cell", "/board/fall_cell", "/board/arrive_cell",
                                                     "/board/arrive_cell", "/board/arrive_cell"}));
    EXPECT_EQ(turn.row(1), "5236") << "the flowers of row 0 fell straight down";
    EXPECT_EQ(turn.row(0), "4674");
    EXPECT_TRUE(turn.quiet());
}

TEST(BoardManager, RefusedRotationDoesNothing)
{
    Turn turn({"0102", "0345", "6734"}, {5, 6, 7});
    turn.manager.attach_control(turn.control);
    turn.run();
    // The ice goes on after settling, onto a cell of the triangle, so rotate_cells meets a blocked
    // cell.
    turn.level.board().at(1, 0).set_overlay(overlay_ice);
    turn.manager.rotate_cells(top_left_triangle);
    turn.run();
    EXPECT_TRUE(turn.sounds.empty());
    EXPECT_EQ(turn.level.level_stat().turns(), 0);
    EXPECT_TRUE(turn.recorder.moved.empty());
    EXPECT_EQ(turn.row(0), "0102");
}

TEST(BoardManager, PopUpsGatherPerCellAtTheCellCentre)
{
    Turn turn({"0102", "0345", "6734"}, {5, 6, 7});
    turn.manager.attach_control(turn.control);
    turn.run();
    turn.manager.rotate_cells(top_left_triangle);
    // Controllers and manager are stepped together until the first pop-up appears, for at most
    // seven frames.
    for (int i = 0; i < 7 && turn.manager.float_points()->is_empty(); ++i) {
        update_controllers(turn.level.controllers(), 0.032f);
        turn.manager.update();
    }
    update_controllers(turn.level.controllers(), 0.032f);
    const auto& popups = turn.manager.float_points()->popups();
    // There is one pop-up for each cell of the row 0 line.
    ASSERT_EQ(popups.size(), 3u);
    // Cell (1, 0) at (50, 0), 50 x 40, origin (100, 20): centre (175, 40); no image, so no offset.
    EXPECT_EQ(std::next(popups.begin())->start_x, 175.0f);
    EXPECT_EQ(std::next(popups.begin())->start_y, 40.0f);
}

TEST(BoardManager, CombIsSubmittedOnceScoredAndRemovedAtOnceAheadOfTheLineItOverlaps)
{
    // After the rotation row 0 reads 0002 and (1, 1) is 0: the triangle (1,0) (2,0) (1,1) is a
    // small comb of kind 0, and the line of row 0 shares two of its cells.
    Turn turn({"0102", "0034", "5676"}, {5, 6, 7});
    CombsManager combs(turn.listeners, 5);
    combs.add_comb(boost::make_shared<SmallComb>(CellType(0), CombGameHandle()));
    // Pointing the environment at the combs manager is what lets the turn look for combs at all.
    turn.manager.env().combs_ = &combs;
    turn.manager.attach_control(turn.control);
    turn.run();
    // The settled board holds no comb, so any comb recorded later comes from the rotation.
    ASSERT_EQ(turn.recorder.combs, 0);

    turn.manager.rotate_cells(top_left_triangle);
    for (int i = 0; i < 6; ++i) {  // the swap's completion runs in the sixth update
        update_controllers(turn.level.controllers(), 0.032f);
        turn.manager.update();
    }
    EXPECT_EQ(turn.recorder.combs, 1);
    EXPECT_TRUE(turn.recorder.chains.empty()) << "the line overlapping the comb is not submitted";
    EXPECT_EQ(turn.level.level_stat().combs(), 1);
    EXPECT_EQ(turn.stat.points(), 3 * 30) << "a comb of n cells is worth 10 n n";
    EXPECT_EQ(turn.sounds, (std::vector<std::string>{"/board/rotate", "/board/comb_submit"}));
    // The comb's three cells are queued for removal but not yet removed.
    EXPECT_EQ(turn.manager.removing_count(), 3);

    // One more controller step carries out the removals, which are recorded by x, then by y.
    update_controllers(turn.level.controllers(), 0.032f);
    EXPECT_EQ(turn.recorder.removed, (std::vector<CellIndex>{{1, 0}, {1, 1}, {2, 0}}))
        << "immediate removals, column by column";
}

TEST(BoardManager, RunsSharingACellAreOneMatch)
{
    // After the rotation row 0 reads 0002 and the falling diagonal (1,0) (1,1) (2,2) holds 0 too.
    Turn turn({"0102", "0035", "6704"}, {5, 6, 7});
    play(turn);
    ASSERT_FALSE(turn.recorder.chains.empty());
    EXPECT_EQ(turn.recorder.chains[0].chain_count, 1u);
    EXPECT_EQ(turn.recorder.chains[0].cells, (CellSet{{0, 0}, {1, 0}, {2, 0}, {1, 1}, {2, 2}}));
    // Any second chain has to come from a later frame, after the refill, not from the same
    // resolution.
    EXPECT_TRUE(turn.recorder.chains.size() == 1 || turn.recorder.chains[1].frame > turn.recorder.chains[0].frame);
}

TEST(BoardManager, RulesThatNeverMatchSubmitNoChain)
{
    Turn turn({"0102", "0345", "6734"}, {5, 6, 7});
    // With matching off, the rotation plays out but no line is ever found.
    turn.manager.env().rules_.matching = false;
    play(turn);
    EXPECT_TRUE(turn.recorder.chains.empty());
    EXPECT_EQ(turn.row(0), "0002") << "the rotation still happened";
    EXPECT_EQ(turn.sounds, std::vector<std::string>{"/board/rotate"});
}

}  // namespace
