// Game statistics: points of matches by size, chain step and health, comb points, the level's
// share of them, the sums of finished levels and the 40-byte record.
#include "petalines/stats/game_stat.h"

#include "petalines/board/board_records.h"
#include "petalines/board/game_events_listener_list.h"
#include "petalines/cells/cell_grid.h"
#include "petalines/desc/level_desc.h"
#include "petalines/levels/level.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace {

using namespace velto::petalines;
using board_records::Bytes;
using board_records::Reader;

// A level where only the listed cells score a flat point.
class ScoringLevel : public Level {
public:
    // Level receives a null first argument; the desc comes from the Scoring fixture, which
    // declares it before the level.
    explicit ScoringLevel(const LevelDesc& desc) : Level(nullptr, desc) {}
    // A cell listed in one_point is worth 1 however large the match or chain: in the match test
    // {2,0} shows 1 where its neighbours show 11.
    bool scores_one_point(const CellIndex& cell) const override { return one_point.count(cell) != 0; }
    void init_board() override {}
    bool is_goal_reached() override { return false; }
    // Reaching skin, generator or rules throws std::logic_error, so a scoring path that asked the
    // level for them would fail the test.
    CellSkin& cell_skin() override { throw std::logic_error("no skin"); }
    CellGenerator& generator() override { throw std::logic_error("no generator"); }
    CellOperationRules& rules() override { throw std::logic_error("no rules"); }
    void make_kind_controls(velto::kit::Control& /*root*/) override {}
    void destroy_kind_controls() override {}
    CellSet one_point;
};

TEST(MatchPoints, ByMatchSizeChainStepAndHealth)
{
    // Each row gives a match size, a chain step, whether the cell is ill, and the points one cell
    // earns; three cells earn 5, 7, 8 and 10 at chains 1 to 4, and illness drops them from 5 to 2
    // at chain 1.
    struct Case {
        std::size_t size;
        std::uint32_t chain;
        bool ill;
        std::int32_t points;
    } cases[] = {
        {3, 1, false, 5}, {4, 1, false, 10}, {3, 2, false, 7}, {5, 3, false, 17}, {3, 1, true, 2},
        {3, 3, false, 8}, {3, 4, false, 10}, {4, 2, true, 8},  {6, 1, false, 20},
    };
    for (const Case& c : cases)
        EXPECT_EQ(match_cell_points(c.size, c.chain, c.ill), c.points)
            << c.size << " cells at chain " << c.chain << (c.ill ? " ill" : "");
    // A comb of n cells pays 10 * n per cell, so 4 cells give 40 each and the comb test's 3 cells
    // give 30 each, 90 in all.
    EXPECT_EQ(comb_cell_points(4), 40);
}

// Members are built in declaration order, so listeners exists before stat joins it and level
// exists before current points at it.
struct Scoring : ::testing::Test {
    GameEventsListenerList listeners;
    LevelDesc desc;
    ScoringLevel level{desc};
    Level* current = &level;
    // The getter reads current on each call, so setting it to nullptr later stops the stat from
    // passing points and gold to the level.
    GameStat stat{listeners, [this] { return current; }};
    CellGrid board;
    std::vector<std::pair<std::int32_t, CellIndex>> shown;
    GameStat::ShowPoints show = [this](std::int32_t points, const CellIndex& cell) {
        shown.emplace_back(points, cell);
    };

    Scoring() { board.resize(4, 3); }
};

TEST_F(Scoring, RegistersFirstAndLeavesTheListWhenDestroyed)
{
    ASSERT_EQ(listeners.listeners(), std::vector<GameEventsListener*>{&stat});
    {
        GameStat second(listeners, {});
        EXPECT_EQ(listeners.listeners().size(), 2u);
    }
    // Leaving the scope destroyed the second stat, which took itself off the list.
    EXPECT_EQ(listeners.listeners(), std::vector<GameEventsListener*>{&stat});
}

TEST_F(Scoring, MatchScoresEveryCellInOrderWithIllAndOnePointCells)
{
    // Cell {1,0} is ill and {2,0} scores flat, so only {0,0} and {3,0} earn the full 11.
    board.at(1, 0).set_health(cell_ill);
    level.one_point = {{2, 0}};
    stat.score_match(board, 2, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, show);
    // Four cells at chain 2: 10 plus a bonus of 5/4 + 0.5 = 1; the ill one starts from 2.
    const std::vector<std::pair<std::int32_t, CellIndex>> expected{
        {11, {0, 0}}, {8, {1, 0}}, {1, {2, 0}}, {11, {3, 0}}};
    EXPECT_EQ(shown, expected);
    // 11 + 8 + 1 + 11 = 31, counted for the game and again for the current level.
    EXPECT_EQ(stat.points(), 31);
    EXPECT_EQ(level.level_stat().points(), 31);
}

TEST_F(Scoring, CombOfNCellsIsWorthTenNSquared)
{
    stat.score_comb({{0, 0}, {1, 0}, {0, 1}}, show);
    EXPECT_EQ(stat.points(), 90);
    EXPECT_EQ(level.level_stat().points(), 90);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2], std::make_pair(30, CellIndex{0, 1}));
}

TEST_F(Scoring, BetweenLevelsOnlyTheGameCounts)
{
    current = nullptr;
    // Three cells at chain 1 are worth 5 each, 15 in all, none of which reaches the level.
    stat.score_match(board, 1, {{0, 0}, {1, 0}, {2, 0}}, show);
    stat.add_gold(4);
    EXPECT_EQ(stat.points(), 15);
    EXPECT_EQ(stat.gold(), 4);
    EXPECT_EQ(level.level_stat().points(), 0);
    EXPECT_EQ(level.level_stat().gold(), 0);
}

TEST_F(Scoring, GoldReachesTheLevelButSettingItDoesNot)
{
    stat.add_gold(6);
    // set_gold overwrites only the game's gold, so the level keeps the 6 added before.
    stat.set_gold(20);
    EXPECT_EQ(stat.gold(), 20);
    EXPECT_EQ(level.level_stat().gold(), 6);
}

TEST_F(Scoring, FoldsLevelsAndKeepsTheLongestChain)
{
    LevelStat first;
    first.add_points(100);
    first.add_gold(3);
    first.add_turn();
    first.add_comb();
    first.add_butterfly();
    first.raise_max_avalanche(5);
    LevelStat second;
    second.add_points(50);
    second.raise_max_avalanche(2);
    stat.add_level_stat(first);
    // Points, gold, turns, combs and butterflies add up over the folded levels, while the longest
    // chain is kept as a maximum.
    stat.add_level_stat(second);
    EXPECT_EQ(stat.total_points(), 150);
    EXPECT_EQ(stat.total_gold(), 3);
    EXPECT_EQ(stat.total_turns(), 1);
    EXPECT_EQ(stat.total_combs(), 1);
    EXPECT_EQ(stat.total_butterflies(), 1);
    EXPECT_EQ(stat.max_avalanche(), 5) << "a shorter chain never lowers the maximum";
    EXPECT_EQ(stat.score(), 150 + 5 * 3);
}

TEST_F(Scoring, RecordRoundTripsItsFortyBytes)
{
    stat.add_points(12);
    stat.add_gold(3);
    stat.add_time(1.5f);
    LevelStat done;
    done.add_points(7);
    done.raise_max_avalanche(2);
    stat.add_level_stat(done);
    const std::string bytes = board_records::bytes_of([&](velto::io::OStream& out) { write_game_stat(out, stat); });
    Bytes expected;
    // Ten fields of four bytes, 40 in all: the game's points, gold and folded points second to
    // fourth, the longest chain seventh, the time last as a float, the rest zero here.
    expected.i32(0).i32(12).i32(3).i32(7).i32(0).i32(0).i32(2).i32(0).i32(0).f32(1.5f);
    ASSERT_EQ(bytes, expected.str());

    GameEventsListenerList other;
    // The copy joins its own list, so the fixture's list keeps only the original stat.
    GameStat read(other, {});
    Reader reader(bytes);
    read_game_stat(reader.in, read);
    EXPECT_EQ(read.points(), 12);
    EXPECT_EQ(read.gold(), 3);
    EXPECT_EQ(read.total_points(), 7);
    EXPECT_EQ(read.max_avalanche(), 2);
    EXPECT_EQ(read.time(), 1.5f);
}

}  // namespace
