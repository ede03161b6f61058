// Board fillers: cells from board codes, boards that start without lines, the scatter counts of
// ill flowers, grass, weed and web, the fairy's cells and the puzzle deal.
#include "petalines/board/board_initer.h"

#include "kit/util/random.h"
#include "petalines/board/match_finder.h"
#include "petalines/cells/cell_grid.h"
#include "petalines/desc/level_desc.h"
#include "petalines/rules/cell_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace velto::petalines;

LevelDesc level_of(std::int32_t width, std::int32_t height, std::vector<std::int32_t> codes, std::int32_t kinds = 8)
{
    // Builds a level whose board codes are the given list in row order; six turns to ill is the
    // age checked on ill flowers below.
    LevelDesc desc;
    desc.board.width = width;
    desc.board.height = height;
    desc.board.cells = std::move(codes);
    desc.petalines_count = kinds;
    desc.turns_to_ill = 6;
    return desc;
}

LevelDesc uniform_level(std::int32_t width, std::int32_t height, std::int32_t code, std::int32_t kinds = 8)
{
    // Gives every position the same code; for example board_code_random on 9 by 9 gives 81 such
    // codes.
    return level_of(width, height, std::vector<std::int32_t>(static_cast<std::size_t>(width * height), code), kinds);
}

MatchSet all_matches(const CellGrid& grid)
{
    // Every cell is marked pending, so find_matches reports each line on the board, not only lines
    // through changed cells.
    PendingCells pending(grid);
    for (std::int32_t y = 0; y < grid.height(); ++y)
        for (std::int32_t x = 0; x < grid.width(); ++x)
            pending.add({x, y});
    MatchSet matches;
    pending.find_matches(matches);
    return matches;
}

template <class Test>
std::size_t count_cells(const CellGrid& grid, Test test)
{
    return static_cast<std::size_t>(std::count_if(grid.cells().begin(), grid.cells().end(), test));
}

template <class Initer>
CellGrid filled(const LevelDesc& desc, std::uint32_t seed = 1)
{
    // Seeding first makes each fill repeatable, so a failure names a seed that reproduces it.
    Kit::SeedRand(seed);
    SimpleCellGenerator generator(desc);
    Initer initer(desc, generator);
    CellGrid grid;
    initer.init(grid);
    return grid;
}

TEST(BoardIniter, BoardsStartWithoutLinesForThreeOrMoreKinds)
{
    for (std::int32_t kinds = 3; kinds <= 8; ++kinds)
        for (std::uint32_t seed = 1; seed <= 10; ++seed) {
            const LevelDesc desc = uniform_level(9, 9, board_code_random, kinds);
            Kit::SeedRand(seed);
            SimpleCellGenerator generator(desc);
            std::vector<CellType> in_play;
            // Collects the kinds the generator may place, so that every cell can be checked to
            // hold one of them.
            generator.kinds(in_play);
            CellGrid grid;
            SimpleBoardIniter(desc, generator).init(grid);
            ASSERT_EQ(grid.cells().size(), 81u);
            // Beyond three kinds the test expects no line anywhere on the board.
            if (kinds > 3) {
                EXPECT_TRUE(all_matches(grid).empty()) << kinds << " kinds, seed " << seed;
                continue;
            }
            // Three kinds can all be shut out of a position, by a pair on its left and a pair on
            // each upper diagonal; only such a position may keep a line.
            for (const CellSet& match : all_matches(grid)) {
                // For three kinds the test takes the highest-indexed cell of each remaining line
                // and tries every kind in play there.
                const CellIndex last = *match.rbegin();
                for (CellType kind : in_play) {
                    CellGrid tried = grid;
                    tried.at(last).set_kind(kind);
                    PendingCells pending(tried);
                    pending.add(last);
                    MatchSet found;
                    // Every kind must complete a line at that position, which shows that no kind
                    // could have been placed there without one.
                    EXPECT_TRUE(pending.find_matches(found))
                        << "seed " << seed << ": kind " << kind << " fits at " << last.x << ", " << last.y;
                }
            }
            EXPECT_EQ(count_cells(grid,
                                  [&](const Cell& c) {
                                      return std::find(in_play.begin(), in_play.end(), c.kind()) != in_play.end();
                                  }),
                      81u);
        }
}

TEST(BoardIniter, OneKindKeepsItsLinesAfterTwentyRerolls)
{
    // With one kind every placement forms a line, so the filler must stop and return a board that
    // still has lines.
    const CellGrid grid = filled<SimpleBoardIniter>(uniform_level(4, 3, board_code_random, 1));
    EXPECT_FALSE(all_matches(grid).empty());
}

TEST(BoardIniter, CellsFollowTheirBoardCodes)
{
    // Five codes on one row, each checked against the flags, flower and overlay in the table
    // below; every cell starts healthy.
    const LevelDesc desc = level_of(5, 1, {0x00, 0x11, 0x09, 0x05, 0x02});
    const CellGrid grid = filled<SimpleBoardIniter>(desc);
    struct Expect {
        std::int32_t flags;
        bool flower;
        std::int32_t overlay;
    };
    const Expect expected[] = {
        {0, false, 0}, {0x11, false, 0}, {0x09, true, overlay_ice}, {0x05, true, 0}, {0x02, true, 0}};
    for (std::int32_t x = 0; x < 5; ++x) {
        const Cell& cell = grid.at(x, 0);
        EXPECT_EQ(cell.flags(), expected[x].flags) << x;
        EXPECT_EQ(cell.kind() != cell_type_none, expected[x].flower) << x;
        EXPECT_EQ(cell.overlay(), expected[x].overlay) << x;
        EXPECT_EQ(cell.health(), cell_healthy) << x;
    }
}

TEST(BoardIniter, CodeListShorterThanTheBoardLeavesTheRestOff)
{
    // Only two of the six positions have codes; the other four get zero flags and no kind.
    const CellGrid grid = filled<SimpleBoardIniter>(level_of(3, 2, {1, 1}));
    ASSERT_EQ(grid.cells().size(), 6u);
    EXPECT_EQ(count_cells(grid, [](const Cell& c) { return c.flags() == 0 && c.kind() == cell_type_none; }), 4u);
}

TEST(ScatterCount, RoundsHalfUpAndStaysWithinTheCells)
{
    struct Case {
        std::size_t eligible;
        float share;
        std::int32_t n;
    };
    // Worked cases: 17 × 0.25 = 4.25 gives 4, 4 × 0.1 = 0.4 gives 0, and 10 × 0.15 = 1.5 gives 2;
    // shares above one and infinity give all cells, negative shares and NaN give none, and no
    // eligible cells give 0.
    const Case cases[] = {{17, 0.25f, 4},
                          {4, 0.1f, 0},
                          {10, 0.15f, 2},
                          {10, 1.0f, 10},
                          {3, 5.0f, 3},
                          {5, -1.0f, 0},
                          {0, 0.5f, 0},
                          {8, std::numeric_limits<float>::quiet_NaN(), 0},
                          {8, std::numeric_limits<float>::infinity(), 8}};
    for (const Case& c : cases)
        EXPECT_EQ(scatter_count(c.eligible, c.share), c.n) << c.eligible << " x " << c.share;
}

TEST(BoardIniter, IllFlowersAreAShareOfTheEligibleCells)
{
    // 17 eligible cells, plus an ice cell and a position off the board that never fall ill.
    std::vector<std::int32_t> codes(17, board_code_random);
    codes.push_back(board_code_random | board_code_ice);
    codes.push_back(board_code_no_cell);
    LevelDesc desc = level_of(19, 1, codes);
    desc.ill = 0.25f;
    const CellGrid grid = filled<SimpleBoardIniter>(desc);
    // A quarter of 17 rounds to 4 ill flowers, each aged to turns_to_ill, 6; the second count
    // shows that no other cell is ill at any age.
    EXPECT_EQ(count_cells(grid, [](const Cell& c) { return c.health() == cell_ill && c.age() == 6; }), 4u);
    EXPECT_EQ(count_cells(grid, [](const Cell& c) { return c.health() == cell_ill; }), 4u);
    EXPECT_EQ(grid.at(17, 0).health(), cell_healthy);
    EXPECT_EQ(grid.at(18, 0).health(), cell_healthy);

    // Four cells at one tenth is 0.4, which rounds to no ill flower.
    desc.ill = 0.1f;
    desc.board.cells.assign(4, board_code_random);
    desc.board.width = 4;
    EXPECT_EQ(count_cells(filled<SimpleBoardIniter>(desc), [](const Cell& c) { return c.health() == cell_ill; }), 0u);
}

TEST(BoardIniter, FullGrassCoversEveryHealthyRandomCell)
{
    LevelDesc desc = level_of(5, 2, {1, 1, 1, 0x11, 0x09, 1, 1, 1, 1, 0});
    desc.ill = 0.25f;  // two of the eight eligible cells stay flowers, ill
    desc.grass = 1.0f;
    const CellGrid grid = filled<SimpleBoardIniter>(desc);
    // Grass fills the six eligible cells that are not ill, the empty position at index 3 among
    // them; the ice cell and the position without a cell keep their own contents.
    EXPECT_EQ(count_cells(grid, [](const Cell& c) { return c.kind() == cell_type_grass; }), 6u);
    EXPECT_EQ(grid.at(3, 0).kind(), cell_type_grass) << "an empty random position may become grass";
    EXPECT_NE(grid.at(4, 0).kind(), cell_type_grass) << "ice is no grass position";
    EXPECT_EQ(grid.at(4, 1).kind(), cell_type_none);
    EXPECT_EQ(count_cells(grid, [](const Cell& c) { return c.health() == cell_ill && c.kind() != cell_type_grass; }),
              2u);
}

TEST(BoardIniter, WeedAndWebCoverAShareAndIllFlowersAreDrawnAgain)
{
    // Ten random cells, one of them under ice; the ice may be covered too.
    std::vector<std::int32_t> codes(10, board_code_random);
    codes[3] |= board_code_ice;
    LevelDesc desc = level_of(10, 1, codes);
    desc.percent = 0.5f;
    desc.ill = 0.4f;  // four of nine before the cover, two of the four or five left without overlay after
    for (std::uint32_t seed = 1; seed <= 5; ++seed) {
        // A share of 0.5 covers five of the ten cells for each seed, and the ill flowers are drawn
        // again among the uncovered cells, so none of them lies under an overlay.
        const CellGrid weed = filled<WeedBoardIniter>(desc, seed);
        EXPECT_EQ(count_cells(weed, [](const Cell& c) { return c.overlay() == overlay_weed; }), 5u);
        EXPECT_EQ(count_cells(weed, [](const Cell& c) { return c.health() == cell_ill; }), 2u);
        EXPECT_EQ(count_cells(weed, [](const Cell& c) { return c.health() == cell_ill && c.overlay() != 0; }), 0u);
        // The web filler covers the same count; only the overlay differs.
        const CellGrid web = filled<WebBoardIniter>(desc, seed);
        EXPECT_EQ(count_cells(web, [](const Cell& c) { return c.overlay() == overlay_web; }), 5u);
    }
}

TEST(BoardIniter, FairyCellsShareOneKindUnderWeed)
{
    std::vector<std::int32_t> codes(36, board_code_random);
    // On a board six wide, indices 14, 15 and 21 are the positions (2, 2), (3, 2) and (3, 3).
    for (std::size_t at : {14u, 15u, 21u})
        codes[at] = board_code_random | board_code_fixed;
    const LevelDesc desc = level_of(6, 6, codes, 6);
    for (std::uint32_t seed = 1; seed <= 5; ++seed) {
        const CellGrid grid = filled<FairyBoardIniter>(desc, seed);
        // The first fixed cell gives the fairy's kind, which every fixed cell must share.
        const CellType fairy = grid.at(2, 2).kind();
        EXPECT_NE(fairy, cell_type_none);
        for (std::int32_t y = 0; y < 6; ++y)
            for (std::int32_t x = 0; x < 6; ++x) {
                const Cell& cell = grid.at(x, y);
                const bool bond = (cell.flags() & board_code_fixed) != 0;
                // Weed lies exactly on the fixed cells and on no other cell.
                EXPECT_EQ(bond, cell.overlay() == overlay_weed) << x << ", " << y << " seed " << seed;
                if (bond) {
                    EXPECT_EQ(cell.kind(), fairy);
                }
            }
    }
}

TEST(BoardIniter, FairyKindIsDrawnAwayFromOtherCells)
{
    // No line fits on two by two positions, so no re-roll can bring the fairy's kind back.
    const LevelDesc desc = level_of(2, 2, {board_code_random | board_code_fixed, 1, 1, 1}, 2);
    // No line fits on two by two positions, so for every seed no other cell may share the fairy's
    // kind.
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        const CellGrid grid = filled<FairyBoardIniter>(desc, seed);
        for (std::int32_t at = 1; at < 4; ++at)
            EXPECT_NE(grid.at(at % 2, at / 2).kind(), grid.at(0, 0).kind()) << "seed " << seed;
    }
}

TEST(BoardIniter, FairyBoardWithOneKindEnds)
{
    // One kind leaves no other kind to draw, yet the fill must finish, with all 16 cells of that
    // kind.
    const CellGrid grid = filled<FairyBoardIniter>(uniform_level(4, 4, board_code_random, 1));
    EXPECT_EQ(count_cells(grid, [&](const Cell& c) { return c.kind() == grid.at(0, 0).kind(); }), 16u);
}

TEST(BoardIniter, PuzzleDealsTheKindsOfItsMap)
{
    LevelDesc desc = level_of(4, 1, {1, 1, 1, 1});
    desc.puzzle_map = desc.board;
    // The map values 3, 3 and 1 deal the kinds 2, 2 and 0 to positions 1 to 3, and the value 0
    // leaves position 0 without flags or kind.
    desc.puzzle_map.cells = {0, 3, 3, 1};
    std::set<std::vector<CellType>> orders;
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
        const CellGrid grid = filled<PuzzleBoardIniter>(desc, seed);
        EXPECT_EQ(grid.at(0, 0).flags(), 0);
        EXPECT_EQ(grid.at(0, 0).kind(), cell_type_none);
        std::vector<CellType> dealt{grid.at(1, 0).kind(), grid.at(2, 0).kind(), grid.at(3, 0).kind()};
        orders.insert(dealt);
        std::sort(dealt.begin(), dealt.end());
        EXPECT_EQ(dealt, (std::vector<CellType>{CellType(0), CellType(2), CellType(2)}));
        EXPECT_EQ(grid.at(1, 0).flags(), 1);
    }
    // Two equal kinds among three give 3! / 2! = 3 orders, and the thirty seeds must reach all of
    // them.
    EXPECT_EQ(orders.size(), 3u) << "every order of the kinds is dealt";
}

TEST(BoardIniter, PuzzleMapShorterThanTheBoardIsNotDealt)
{
    // The board codes cover only two of the four positions, so (2, 0) stays off.
    LevelDesc desc = level_of(4, 1, {1, 1});
    desc.puzzle_map = desc.board;
    desc.puzzle_map.cells = {2, 2};
    const CellGrid grid = filled<PuzzleBoardIniter>(desc);
    ASSERT_EQ(grid.cells().size(), 4u);
    EXPECT_EQ(grid.at(2, 0).flags(), 0);

    desc.board.cells = {1, 1, 1, 1};
    desc.puzzle_map.cells = {2, 2, 2};
    // With four board codes but a map of three values the lengths differ, so nothing is dealt and
    // all four random cells keep flags 1.
    const CellGrid unequal = filled<PuzzleBoardIniter>(desc);
    EXPECT_EQ(count_cells(unequal, [](const Cell& c) { return c.flags() == 1; }), 4u);
}

}  // namespace
