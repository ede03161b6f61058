// The gather level played headless: matched cells of a wanted kind held, flown to their box and
// counted on landing; complete kinds scoring a point a cell without flights; a count of 0 won at
// once; the record of the gathered counts.
#include "petalines/levels/kinds/gather_petalines_level.h"

#include "petalines/controls/level_kinds/gathered_petalines_control.h"
#include "petalines/fixture/stream_pair.h"
#include "petalines/levels/kinds/kind_board.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using namespace kind_board;

// The generator's kinds are 5, 6, 7 and 0: four boxes, kind 0 in the first place.
struct GatherBoard : KindBoard<GatherPetalinesLevel> {
    // The base builds a level from a description with count 3. That level is replaced by one made
    // from the same description with the wanted count, and lay_out lays the board out again
    // without overlays before the screen is shown.
    explicit GatherBoard(std::int32_t count)
        : KindBoard<GatherPetalinesLevel>(line_after_turn, {}, {}, "gather_petalines", {5, 6, 7, 0})
    {
        desc.count = count;
        level = std::make_unique<Scripted<GatherPetalinesLevel>>(&game, desc, services, std::vector<int>{5, 6, 7, 0});
        level->board() = lay_out();
        show();
    }

    CellGrid lay_out()
    {
        CellGrid grid;
        grid.resize(4, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                // A digit character minus '0' is the flower kind, and every cell gets only the
                // random bit.
                grid.at(x, y).set_kind(CellType(line_after_turn[y][x] - '0'));
                grid.at(x, y).set_flags(board_code_random);
            }
        return grid;
    }

    GatheredPetalinesControl& boxes() { return *level->gathered_control(); }
};

TEST(GatherPetalinesLevel, AWantedMatchIsHeldFlownToItsBoxAndCountedOnLanding)
{
    GatherBoard board(5);
    EXPECT_EQ(board.boxes().slots().slots().size(), 4u);
    // The turn lines up three 0s, and kind 0 is wanted (count 5), so each of the three cells is
    // held, sounds, and flies to box 0.
    board.manager->rotate_cells(top_left);
    board.run();
    EXPECT_TRUE(board.level->gathering().empty()) << "every held cell was reported removed";
    EXPECT_EQ(board.count("/board/gather_petalines"), 3);
    ASSERT_EQ(board.flights->flights.size(), 3u);
    // Box 0 lies at (300, 10) and is 20 x 30, so its centre is (310, 25). The 10 x 8 flower
    // picture is aimed at (305, 21) so that its centre meets the box centre.
    const Point2<int> centre{place_of_box(0).x + box_size.width / 2, place_of_box(0).y + box_size.height / 2};
    for (const Flight& flight : board.flights->flights) {
        EXPECT_EQ(flight.image, board.level->cell_skin().flower_image(CellType(0), cell_healthy));
        EXPECT_EQ(flight.to, (Point2<int>{centre.x - 5, centre.y - 4})) << "the picture's corner on the box centre";
        EXPECT_EQ(flight.size, (Dimensions2<int>{10, 8}));
    }
    EXPECT_EQ(board.level->gathered().at(CellType(0)), 0);

    // Only a landing adds to the gathered count, fills the box's slot and bursts stars at the box
    // centre.
    board.flights->land_one();
    EXPECT_EQ(board.level->gathered().at(CellType(0)), 1);
    EXPECT_EQ(board.boxes().slots().slots().at(0).gathered, 1);
    EXPECT_EQ(board.count("/board/gather_petalines_detonate"), 1);
    ASSERT_EQ(board.bursts.bursts.size(), 1u);
    EXPECT_EQ(board.bursts.bursts[0].at, centre) << "the control lies at (0, 0)";
}

TEST(GatherPetalinesLevel, WantedCellsScoreTheChainFormulaAndCompleteKindsOnePoint)
{
    struct Case {
        std::int32_t count;
        std::int32_t points;
        std::size_t flights;
    };
    // With count 5, each of the three cells scores match_cell_points(3, 1, false) and flies. With
    // count 0, kind 0 is already complete, so each cell scores one point and nothing flies.
    for (const Case& c : {Case{5, 3 * match_cell_points(3, 1, false), 3}, Case{0, 3, 0}}) {
        GatherBoard board(c.count);
        board.manager->rotate_cells(top_left);
        board.run();
        EXPECT_EQ(board.stat.points(), c.points) << "count " << c.count;
        EXPECT_EQ(board.flights->flights.size(), c.flights) << "count " << c.count;
    }
}

TEST(GatherPetalinesLevel, ACountOfZeroIsWonAtTheFirstTest)
{
    // A count of 0 leaves every box complete from the start, so the goal test passes before any
    // turn.
    GatherBoard board(0);
    EXPECT_TRUE(board.boxes().is_complete());
    EXPECT_TRUE(board.level->is_goal_reached());
}

TEST(GatherPetalinesLevel, FlightsStillInTheAirWhenTheBoxCompletesStillCount)
{
    // Three 0s fly against a count of 2: two landings complete kind 0, and its box leaves the
    // control.
    GatherBoard board(2);
    board.manager->rotate_cells(top_left);
    board.run();
    board.flights->land_one();
    board.flights->land_one();
    EXPECT_TRUE(board.boxes().lacks_kind(0));
    // The third flight still counts, making gathered 3, over the count. It bursts at the same
    // place as the first, though the box is gone.
    board.flights->land_one();
    EXPECT_EQ(board.level->gathered().at(CellType(0)), 3);
    EXPECT_EQ(board.count("/board/gather_petalines_detonate"), 3);
    EXPECT_EQ(board.bursts.bursts.back().at, board.bursts.bursts.front().at) << "at the last box centre";
    EXPECT_FALSE(board.level->is_goal_reached()) << "kinds 5, 6 and 7 are still wanted";
}

TEST(GatherPetalinesLevel, TheRecordKeepsTheCountsAndARestoredScreenShowsOnlyUnfinishedKinds)
{
    // Kind 0 is complete with 3 gathered when the level is saved. The 7 after the level checks
    // that load consumed exactly the record.
    GatherBoard board(2);
    board.manager->rotate_cells(top_left);
    board.run();
    board.flights->land_all();
    petalines_fixture::StreamPair pair;
    board.level->save(pair.out);
    velto::io::write_pod32(pair.out, std::int32_t{7});

    GatherBoard restored(2);
    // The restored level's controls are destroyed before load and rebuilt after it, so they are
    // made from the loaded counts: kind 0 is finished and three boxes are left.
    restored.level->destroy_kind_controls();
    pair.start_reading();
    restored.level->load(pair.in);
    std::int32_t next = 0;
    velto::io::read_pod32(pair.in, next);
    EXPECT_EQ(next, 7);
    EXPECT_EQ(restored.level->gathered(), board.level->gathered());
    restored.level->make_kind_controls(restored.screen);
    EXPECT_TRUE(restored.boxes().lacks_kind(0));
    EXPECT_EQ(restored.boxes().slots().slots().size(), 3u);
}

TEST(GatherPetalinesLevel, WinningBurstsAtTheLastBoxAndKeepsTheControl)
{
    // Flag 0 is a win and flag 1 a loss. The count is 1, so the first landing completes kind 0 and
    // its box.
    for (const std::int32_t flag : {0, 1}) {
        GatherBoard board(1);
        board.manager->rotate_cells(top_left);
        board.run();
        board.flights->land_one();
        const std::size_t bursts = board.bursts.bursts.size();
        board.level->start_complete_effect(board.screen, flag);
        if (flag == 1) {
            // A loss adds no burst or sound to those already made during play.
            EXPECT_EQ(board.bursts.bursts.size(), bursts) << "a lost level shows nothing";
            EXPECT_EQ(board.count("/board/gather_petalines_level_complete"), 0);
            continue;
        }
        // A win clears the two flights still in the air, with one clear call. It bursts where the
        // earlier landing burst, and it keeps the gathered control, unlike the web counter.
        EXPECT_EQ(board.flights->cleared, 1);
        ASSERT_EQ(board.bursts.bursts.size(), bursts + 1);
        const Burst& burst = board.bursts.bursts.back();
        EXPECT_EQ(burst.prefix, "root/explosion/t");
        EXPECT_EQ(burst.at, board.bursts.bursts.front().at);
        EXPECT_EQ(std::tie(burst.count, burst.speed, burst.distance), std::make_tuple(100, 300, 800));
        EXPECT_NE(board.level->gathered_control(), nullptr);
        EXPECT_TRUE(board.level->update_complete_effect(0.1f));
    }
}

TEST(GatheredCounts, WrittenInKindOrderAndReadIntoEmptiedCounts)
{
    petalines_fixture::StreamPair pair;
    // The pair may hold bytes before anything is written, so the counts' own bytes are measured
    // from this size.
    const std::size_t header = pair.bytes().size();
    write_gathered_counts(pair.out, {{CellType(6), 3}, {CellType(1), 9}});
    // Four bytes hold the entry count, and each of the two entries takes eight.
    EXPECT_EQ(pair.bytes().size() - header, std::size_t(4 + 2 * 8));
    // The first entry's first byte is 1, so kind 1 is written before kind 6 though it was given
    // second.
    EXPECT_EQ(pair.bytes()[header + 4], '\x01') << "kind 1 first";
    pair.start_reading();
    GatheredCounts counts{{CellType(2), 5}};
    // Reading empties the target first, so the kind 2 entry already there does not survive.
    read_gathered_counts(pair.in, counts);
    EXPECT_EQ(counts, (GatheredCounts{{CellType(1), 9}, {CellType(6), 3}}));
}

}  // namespace
