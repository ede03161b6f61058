// Runs along the three directions of the offset-row board, matches through pending cells and the
// joining of runs that share cells.
#include "petalines/board/match_finder.h"

#include "petalines/board/board_text.h"
#include "petalines/cells/cell_grid.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace velto::petalines;
using board_text::grid_of;

using Finder = void (*)(const CellGrid&, const CellIndex&, CellSet&, const BusyTest&);

// Every cell holds the same kind, so a run can only stop at the board edge.
const std::vector<std::string> one_kind_5x5 = {"00000", "00000", "00000", "00000", "00000"};

// One expectation: the finder under test, the cell it starts from and the full set of cells it
// must return.
struct RunCase {
    std::string name;
    Finder finder;
    CellIndex start;
    CellSet run;
};

// On a board of one kind each run is the whole line through the start cell, so the run shows
// exactly which cells each direction steps to from even and from odd rows.
TEST(RunFinders, StepAlongTheThreeDirectionsOfTheOffsetRows)
{
    const CellGrid grid = grid_of(one_kind_5x5);
    // Odd rows sit shifted right. From the even row 2, a falling step down keeps x, (2, 2) to (2,
    // 3), while from the odd row 3 it adds one, (2, 3) to (3, 4). Stepping up mirrors this: (2, 2)
    // to (1, 1) to (1, 0).
    const RunCase cases[] = {
        {"row through (2, 2)", find_horizontal_run, {2, 2}, {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}}},
        {"falling through (2, 2)", find_diagonal_run, {2, 2}, {{1, 0}, {1, 1}, {2, 2}, {2, 3}, {3, 4}}},
        {"rising through (2, 2)", find_antidiagonal_run, {2, 2}, {{3, 0}, {2, 1}, {2, 2}, {1, 3}, {1, 4}}},
        {"falling through odd (2, 1)", find_diagonal_run, {2, 1}, {{2, 0}, {2, 1}, {3, 2}, {3, 3}, {4, 4}}},
        {"rising through odd (2, 1)", find_antidiagonal_run, {2, 1}, {{3, 0}, {2, 1}, {2, 2}, {1, 3}, {1, 4}}},
        {"falling through (3, 2)", find_diagonal_run, {3, 2}, {{2, 0}, {2, 1}, {3, 2}, {3, 3}, {4, 4}}},
        {"rising through (3, 1)", find_antidiagonal_run, {3, 1}, {{4, 0}, {3, 1}, {3, 2}, {2, 3}, {2, 4}}},
        {"falling stops at the left edge", find_diagonal_run, {0, 2}, {{0, 2}, {0, 3}, {1, 4}}},
        {"rising stops at the right edge", find_antidiagonal_run, {4, 1}, {{4, 1}, {4, 2}, {3, 3}, {3, 4}}},
        {"row from a corner", find_horizontal_run, {4, 4}, {{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}}},
    };
    for (const RunCase& c : cases) {
        CellSet run{{9, 9}};  // emptied first
        // An empty BusyTest is passed, and the expected runs show that no cell is then treated as
        // held.
        c.finder(grid, c.start, run, {});
        EXPECT_EQ(run, c.run) << c.name;
    }
}

TEST(RunFinders, RunEndsAtAnotherKindDeathGrassAndHeldCells)
{
    // Row 0 has three 2s before a 5, row 2 has four 1s before grass, and row 1 alternates kinds,
    // so no run leaves its row through it.
    CellGrid grid = grid_of({"22252", "31313", "1111g"});
    CellSet run;
    // The same set is reused across the calls below, and each result replaces the previous one.
    find_horizontal_run(grid, {1, 0}, run);
    EXPECT_EQ(run, (CellSet{{0, 0}, {1, 0}, {2, 0}}));

    find_horizontal_run(grid, {1, 2}, run);
    EXPECT_EQ(run, (CellSet{{0, 2}, {1, 2}, {2, 2}, {3, 2}})) << "grass ends the run";

    // The dead flower at (2, 2) splits row 2's four 1s, so a run from (0, 2) keeps only two cells.
    grid.at(2, 2).set_health(cell_dead);
    find_horizontal_run(grid, {0, 2}, run);
    EXPECT_EQ(run, (CellSet{{0, 2}, {1, 2}})) << "a dead flower of the same kind ends the run";
    find_horizontal_run(grid, {2, 2}, run);
    EXPECT_TRUE(run.empty()) << "a dead start cell has no run";

    grid.at(2, 2).set_health(cell_ill);
    find_horizontal_run(grid, {0, 2}, run);
    EXPECT_EQ(run.size(), 4u) << "an ill flower still matches";

    find_horizontal_run(grid, {4, 2}, run);
    EXPECT_EQ(run, (CellSet{{4, 2}})) << "grass starts a run of itself only";

    // Only (2, 0) counts as held, which cuts the three 2s of row 0.
    const BusyTest busy = [](const CellIndex& c) { return c == CellIndex(2, 0); };
    find_horizontal_run(grid, {0, 0}, run, busy);
    EXPECT_EQ(run, (CellSet{{0, 0}, {1, 0}})) << "a held neighbour ends the run";
    find_horizontal_run(grid, {2, 0}, run, busy);
    EXPECT_EQ(run.size(), 3u) << "the start cell's own view is not asked";
}

TEST(PendingCells, FindsEachRunOnceAndUsesUpThePendingCells)
{
    // Only row 0's three 1s at (0, 0) to (2, 0) form a run of three. Every other cell differs from
    // its neighbours in all directions.
    const CellGrid grid = grid_of({"11123", "45670", "01234"});
    PendingCells pending(grid);
    // The set is seeded with a stray match, so the calls below show when it is kept and when it is
    // replaced.
    MatchSet matches{{{4, 4}}};
    EXPECT_FALSE(pending.find_matches(matches));
    EXPECT_EQ(matches.size(), 1u) << "nothing pending leaves the set as it was";

    // (0, 0) is added twice but counted once. (0, 0) and (2, 0) lie on the same run, and the
    // expected set shows that run only once.
    pending.add({0, 0});
    pending.add({2, 0});
    pending.add({0, 0});
    EXPECT_EQ(pending.cells().size(), 2u);
    EXPECT_TRUE(pending.find_matches(matches));
    EXPECT_EQ(matches, (MatchSet{{{0, 0}, {1, 0}, {2, 0}}}));
    EXPECT_TRUE(pending.empty());

    // Unlike the call with nothing pending, which kept the set, a pending cell with no run clears
    // the set and is still used up.
    pending.add({4, 2});
    EXPECT_FALSE(pending.find_matches(matches));
    EXPECT_TRUE(matches.empty());
    EXPECT_TRUE(pending.empty());
}

TEST(PendingCells, RunsOfTwoAreNoMatch)
{
    // (1, 0) has only the one neighbour of its kind at (0, 0), a run of two, which is below the
    // three a match needs.
    const CellGrid grid = grid_of({"1102", "3456"});
    PendingCells pending(grid);
    pending.add({1, 0});
    MatchSet matches;
    EXPECT_FALSE(pending.find_matches(matches));
}

TEST(MergeMatches, CrossingRunsBecomeOneMatch)
{
    // The row run (0..2, 0) and the falling diagonal (2, 0), (2, 1), (3, 2) share (2, 0).
    const CellGrid grid = grid_of({"1114", "2313", "4561"});
    PendingCells pending(grid);
    pending.add({2, 0});
    MatchSet matches;
    // Before merging, the pending cell yields its row run and its diagonal run as two separate
    // matches.
    ASSERT_TRUE(pending.find_matches(matches));
    ASSERT_EQ(matches.size(), 2u);
    merge_overlapping_matches(matches);
    EXPECT_EQ(matches, (MatchSet{{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {3, 2}}}));
}

TEST(MergeMatches, ChainsJoinThroughTheMiddleRunAndSeparateMatchesStay)
{
    // a and c share no cell, while b shares (2, 0) with a and (2, 2) with c.
    const CellSet a{{0, 0}, {1, 0}, {2, 0}};
    const CellSet b{{2, 0}, {2, 1}, {2, 2}};
    const CellSet c{{2, 2}, {3, 2}, {4, 2}};
    const CellSet apart{{0, 5}, {1, 5}, {2, 5}};
    EXPECT_FALSE(matches_overlap(a, c));

    // b comes last, so a and c can join only through it. The result shows merging goes on until no
    // two entries overlap, and the joined entry takes a's place ahead of apart.
    std::vector<CellSet> list{a, apart, c, b};
    EXPECT_TRUE(merge_match_list(list));
    CellSet joined = a;
    joined.insert(b.begin(), b.end());
    joined.insert(c.begin(), c.end());
    EXPECT_EQ(list, (std::vector<CellSet>{joined, apart}));

    MatchSet set{a, b, c, apart};
    merge_overlapping_matches(set);
    EXPECT_EQ(set, (MatchSet{joined, apart}));

    // Two matches that do not overlap come out exactly as they went in.
    MatchSet untouched{a, c};
    merge_overlapping_matches(untouched);
    EXPECT_EQ(untouched, (MatchSet{a, c}));
}

}  // namespace
