// The puzzle level: the solved test over the puzzle map, one check per rotation, the points by
// groups of turns from the levels document, and the record.
#include "petalines/levels/kinds/puzzle_level.h"

#include "petalines/fixture/stream_pair.h"
#include "petalines/levels/kinds/kind_board.h"
#include "petalines/levels/kinds/puzzle_points.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using namespace kind_board;

// The program keeps the first table it reads, so every test here reads this one document.
const std::string& points_document()
{
    // Both statics live for the whole test run, so every test here gets the same file and the same
    // table.
    static test_support::TempDir folder;
    static const std::string path = [] {
        const std::string file = folder.file("levels.xml");
        test_support::write_file(file, "<root><puzzle_points>"
                                       "<group_1 points=\"1000\" turns=\"10\"/>"
                                       "<group_2 points=\"500\" turns=\"20\"/>"
                                       "</puzzle_points></root>");
        return file;
    }();
    return path;
}

TEST(PuzzlePoints, GroupsAreReadInOrderUntilOneIsMissing)
{
    test_support::TempDir folder;
    const std::string file = folder.file("levels.xml");
    test_support::write_file(file, "<root><puzzle_points>"
                                   "<group_1 points=\"900\" turns=\"4\"/><group_2 points=\"300\"/>"
                                   "<group_3 points=\"100\" turns=\"2\"/><group_5 points=\"1\" turns=\"1\"/>"
                                   "</puzzle_points></root>");
    // Each entry holds a group's points, the next group's points (0 after the last) and its turns.
    // group_2 has no turns, so its turns read as 0. group_4 is missing, so group_5 is never
    // reached.
    const PuzzlePointsTable table = read_puzzle_points(velto::kit::XmlValueMap(file));
    const PuzzlePointsTable expected{{900, 300, 4}, {300, 100, 0}, {100, 0, 2}};
    EXPECT_EQ(table, expected);
    // A file that does not exist gives an empty table.
    EXPECT_TRUE(read_puzzle_points(velto::kit::XmlValueMap(folder.file("missing.xml"))).empty());
}

TEST(PuzzlePoints, PointsFallLinearlyWithinEachGroupAndSkipGroupsWithoutTurns)
{
    // The points fall from 1000 to 500 over the first 10 turns, then from 500 to 0 over the next
    // 20.
    const PuzzlePointsTable table{{1000, 500, 10}, {500, 0, 20}};
    const PuzzlePointsTable with_empty_group{{1000, 700, 10}, {700, 500, 0}, {500, 0, 20}};
    struct Case {
        std::int32_t turns, points;
    };
    // For 5 turns, 1000 - 500*5/10 = 750. For 20 turns, 10 turns into the second group, 500 -
    // 500*10/20 = 250. For 29 turns, 500 - 500*19/20 = 25. From 30 turns on, the table is used up
    // and gives 0.
    for (const Case& c : {Case{0, 1000}, Case{5, 750}, Case{10, 500}, Case{20, 250}, Case{29, 25}, Case{30, 0},
                          Case{45, 0}, Case{1, 950}}) {
        EXPECT_EQ(puzzle_points_for_turns(table, c.turns), c.points) << c.turns << " turns";
    }
    // After 10 turns the first group ends. The group of 0 turns would start at 700, but it is
    // passed over, so the third group's 500 applies.
    EXPECT_EQ(puzzle_points_for_turns(with_empty_group, 10), 500) << "the group of 0 turns is passed over";
    // An empty table gives 0 points for any turns.
    EXPECT_EQ(puzzle_points_for_turns(PuzzlePointsTable{}, 0), 0);
}

// The turns come from a saved game: a damaged one once gave a count of -2^31, and the points
// fell far past the int range. Extreme table values stay between a group's two values as well.
TEST(PuzzlePoints, NegativeTurnsAndExtremeGroupsGiveAPointValueOfTheTable)
{
    struct Case {
        PuzzlePointsTable table;
        std::int32_t turns, points;
    };
    // Negative turns count as none and give the first group's start. One turn into the two-turn
    // group running from INT_MAX to INT_MIN lies halfway between two values that sum to -1, and
    // comes to 0.
    const Case cases[] = {
        {{{1000, 500, 10}}, INT_MIN, 1000},       {{{1000, 500, 10}}, -1, 1000},
        {{{INT_MAX, INT_MIN, 2}}, 0, 2147483520}, {{{INT_MAX, INT_MIN, 2}}, 1, 0},
        {{{INT_MIN, INT_MAX, 4}}, 0, INT_MIN},    {{{0, 0, INT_MAX}}, INT_MAX - 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(puzzle_points_for_turns(c.table, c.turns), c.points) << c.turns << " turns";
}

TEST(PuzzleSolved, EveryBoardCellMustShowTheKindItsMapValueAsksFor)
{
    CellGrid grid;
    grid.resize(2, 2);
    // The kinds are laid out row by row: i % 2 is the column and i / 2 the row, so (1, 1) holds
    // kind 3.
    const CellType kinds[] = {CellType(0), CellType(1), CellType(2), CellType(3)};
    for (int i = 0; i < 4; ++i) {
        grid.at(i % 2, i / 2).set_kind(kinds[i]);
        // Every cell is flagged, so every position is checked. Only the last cell's flags change
        // between cases.
        grid.at(i % 2, i / 2).set_flags(board_code_random);
    }
    struct Case {
        const char* name;
        std::vector<std::int32_t> map;
        std::int32_t flags_of_last;
        bool solved;
    };
    // A map value asks for its kind plus one: kind 3 needs 4. The third case clears the last
    // cell's flags, so its 9 is never compared.
    const Case cases[] = {
        {"every value is its kind plus one", {1, 2, 3, 4}, board_code_random, true},
        {"one kind differs", {1, 2, 3, 5}, board_code_random, false},
        {"a position without flags is ignored", {1, 2, 3, 9}, 0, true},
        {"a board cell valued 0 is never right", {1, 2, 3, 0}, board_code_random, false},
        {"a map shorter than the grid is never solved", {1, 2, 3}, board_code_random, false},
    };
    for (const Case& c : cases) {
        // Only cell (1, 1) varies, and the map's last value is the one that sits against it.
        grid.at(1, 1).set_flags(c.flags_of_last);
        BoardDesc map;
        map.width = 2;
        map.height = 2;
        map.cells = c.map;
        EXPECT_EQ(is_puzzle_solved(grid, map), c.solved) << c.name;
    }
}

// A saved game may hold a grid that keeps its sizes without its cells; checking one once asked the
// grid for a cell it did not have (std::out_of_range), or walked 2^31 empty rows.
TEST(PuzzleSolved, AGridWithoutItsCellsIsNeverSolved)
{
    CellGrid cleared;
    cleared.resize(2, 2);
    // The grid keeps its 2 x 2 sizes after clear, but it no longer holds cells.
    cleared.clear();
    BoardDesc map;
    map.width = 2;
    map.height = 2;
    map.cells = {1, 2, 3, 4};
    EXPECT_FALSE(is_puzzle_solved(cleared, map));

    CellGrid no_columns;
    // Zero columns leave no position to check, so the test expects a solved result even though the
    // height is INT_MAX.
    no_columns.resize(0, INT_MAX);
    EXPECT_TRUE(is_puzzle_solved(no_columns, map)) << "no position to check";
}

// A 4 x 3 board whose map asks for the kinds as laid out, or for the top-left two swapped.
struct PuzzleBoard : KindBoard<PuzzleLevel> {
    // The map values below are each cell's kind plus one. Row "0102" gives 1, 2, 1, 3, and the
    // other rows follow the same way. Swapping the first two values asks for kinds 1 and 0 where 0
    // and 1 lie, so the board is unsolved.
    explicit PuzzleBoard(bool solved) : KindBoard<PuzzleLevel>({"0102", "0345", "6734"}, {}, {}, "puzzle")
    {
        desc.puzzle_map.width = 4;
        desc.puzzle_map.height = 3;
        desc.puzzle_map.cells = {1, 2, 1, 3, 1, 4, 5, 6, 7, 8, 4, 5};
        if (!solved)
            std::swap(desc.puzzle_map.cells[0], desc.puzzle_map.cells[1]);
        // The cells are copied before the level made by KindBoard is replaced, so that the new
        // level reads points_document() yet keeps the same board.
        const CellGrid laid_out = level->board();
        level = std::make_unique<Scripted<PuzzleLevel>>(&game, desc, services, std::vector<int>{5}, points_document());
        level->board() = laid_out;
        // The screen is shown only after the replacement, so it is built for the new level.
        show();
    }
};

TEST(PuzzleLevel, ABoardDealtSolvedIsWonAtOnceWithThePointsForNoTurns)
{
    PuzzleBoard board(true);
    EXPECT_TRUE(board.level->is_goal_reached());
    // No turns taken gives the first group's starting points, 1000.
    EXPECT_EQ(board.level->level_stat().points(), 1000);
    EXPECT_EQ(board.stat.points(), 1000);
    // The check clears the moved state, so a second check without a rotation reports nothing and
    // scores nothing again.
    EXPECT_FALSE(board.level->is_goal_reached()) << "no rotation since the check";
    EXPECT_EQ(board.stat.points(), 1000) << "scored once";
}

TEST(PuzzleLevel, TheSolutionIsWorthThePointsOfTheTurnsItTook)
{
    PuzzleBoard board(true);
    for (int i = 0; i < 5; ++i)
        board.level->level_stat().add_turn();
    EXPECT_TRUE(board.level->is_goal_reached());
    // Five turns into the 1000-to-500 group of 10 turns gives 1000 - 250 = 750.
    EXPECT_EQ(board.level->level_stat().points(), 750);
}

TEST(PuzzleLevel, EachRotationCausesOneCheckAndNoMatchNorAgeing)
{
    PuzzleBoard board(false);
    EXPECT_FALSE(board.level->is_goal_reached());
    EXPECT_FALSE(board.level->moved());
    // Rotating three cells marks the level as moved once the board runs.
    board.manager->rotate_cells({{0, 0}, {1, 0}, {0, 1}});
    board.run();
    EXPECT_TRUE(board.level->moved());
    EXPECT_EQ(board.stat.points(), 0) << "nothing matches on a puzzle";
    EXPECT_EQ(board.level->board().at(0, 0).age(), 0) << "flowers do not age";
    // A check clears the moved state again.
    board.level->is_goal_reached();
    EXPECT_FALSE(board.level->moved());
}

TEST(PuzzleLevel, RecordIsReadToItsEnd)
{
    PuzzleBoard board(false);
    // This check clears the moved state before saving. The restored level must still report moved
    // after its load.
    board.level->is_goal_reached();
    petalines_fixture::StreamPair pair;
    board.level->save(pair.out);
    // The value written after the record is read back below to show that load consumed exactly the
    // record.
    velto::io::write_pod32(pair.out, std::int32_t{5});
    PuzzleBoard restored(true);
    pair.start_reading();
    restored.level->load(pair.in);
    std::int32_t next = 0;
    velto::io::read_pod32(pair.in, next);
    EXPECT_EQ(next, 5);
    EXPECT_TRUE(restored.level->moved()) << "the first test after a restore checks the board";
}

}  // namespace
