// The turn benchmark's plain match search finds the runs the game's match finder finds from every
// cell of the board.
#include "baselines/match_runs.h"

#include "petalines/board/match_finder.h"
#include "petalines/cells/cell_grid.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

using namespace velto::petalines;

// Boards of few kinds (so runs are many and long), some grass and dead flowers, even and odd sizes.
CellGrid random_board(int width, int height, unsigned seed)
{
    std::mt19937 rng(seed);
    CellGrid grid;
    grid.resize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned roll = rng() % 20;
            Cell cell(roll == 0 ? cell_type_grass : CellType(rng() % 3), roll == 1 ? cell_dead : cell_healthy);
            grid.at(x, y) = cell;
        }
    return grid;
}

TEST(MatchRunsBaseline, FindsTheRunsOfTheGamesMatchFinder)
{
    int boards = 0, runs = 0;
    for (auto [width, height] : {std::pair{12, 12}, std::pair{7, 9}, std::pair{9, 4}, std::pair{1, 6}})
        for (unsigned seed = 1; seed <= 40; ++seed) {
            const CellGrid grid = random_board(width, height, seed);
            PendingCells pending(grid);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    pending.add({x, y});
            MatchSet expected;
            pending.find_matches(expected);
            MatchSet found;
            for (const baseline::Run& run : baseline::match_runs(width, height, [&](int x, int y) {
                     const Cell& cell = grid.at(x, y);
                     return cell.health() == cell_dead || cell.kind() == cell_type_grass ? -1 : int(cell.kind());
                 })) {
                CellSet cells;
                for (auto [x, y] : run)
                    cells.insert({x, y});
                found.insert(cells);
            }
            EXPECT_EQ(found, expected) << width << " x " << height << ", seed " << seed;
            ++boards;
            runs += int(expected.size());
        }
    EXPECT_EQ(boards, 160);
    EXPECT_GT(runs, 500);
}

}  // namespace
