// The butterflies over a real board: the landing rules (budget, qualifying cells, 20 tries), the
// countdown of submitted lines, collecting with a coin flight whose landing pays the butterfly
// price, the budget kept by removals and dying cells, and the record.
#include "petalines/butterflies/butterfly_manager.h"

#include "kit/util/random.h"
#include "petalines/effects/effect_layers.h"
#include "petalines/fixture/hud_fixture.h"
#include "petalines/fixture/real_board.h"
#include "petalines/fixture/stream_pair.h"
#include "petalines/fixture/working_levels_document.h"
#include "petalines/stats/game_stat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using namespace real_board;
using velto::math::Dimensions2;
using velto::math::Point2;

// The butterfly price, 4, comes from the levels document of the working folder, read once a run
// (petalines_fixture::working_levels_document).

struct Flight {
    Point2<int> start, target;
    Dimensions2<int> size;
    boost::function<void()> completion;
};

class RecordedFlights : public ButterflyGoldFlights {
public:
    void add_flight(const Kit::ImagePtr&, const Point2<int>& start, const Point2<int>& target,
                    const Dimensions2<int>& final_size, boost::function<void()> completion) override
    {
        flights.push_back({start, target, final_size, std::move(completion)});
    }
    void update(float) override {}
    void draw(Kit::Graphics&) override {}
    std::vector<Flight> flights;
};

petalines_fixture::SkinExtras butterfly_skin()
{
    petalines_fixture::SkinExtras extras;
    extras.images = {{"root/butterfly/gold", 6, 5, 0xFFFFD700}};
    extras.skin_xml = "<butterfly><gold offset=\"3,2\"/></butterfly><bouquets><gold_target position=\"700,20\"/>"
                      "</bouquets>";
    return extras;
}

// Counts the butterflies the listeners hear of.
struct ArrivalListener : GameEventsListener {
    void on_butterfly_arrive(BoardManager&, const CellIndex& cell) override { cells.push_back(cell); }
    std::vector<CellIndex> cells;
};

struct Butterflies {
    RealBoard board;
    hud_fixture::Caught caught;
    GameStat stat;
    ArrivalListener arrivals;
    ButterflyManager manager;

    Butterflies(const std::vector<std::string>& rows, std::int32_t budget)
        : board(rows, {6}, {}, butterfly_skin()),
          stat(board.listeners, [this] { return board.level.get(); }),
          manager(
              board.listeners, stat, [this] { return board.level.get(); }, budget)
    {
        board.listeners.add(&arrivals);
    }
    ~Butterflies() { board.listeners.remove(&arrivals); }

    boost::shared_ptr<RecordedFlights> start_effects()
    {
        auto flights = boost::make_shared<RecordedFlights>();
        velto::kit::Control screen;
        FlyPetalinesEffectLayer layer(&screen);
        manager.start_gold_effects(board.level->controllers(), layer,
                                   [flights](velto::kit::Control*) { return flights; });
        return flights;
    }
    std::int32_t overlay(int x, int y) { return board.cell(x, y).overlay(); }
};

// The 15-bit generator's next value after n draws from the seed.
int value_after(std::uint32_t seed, int draws)
{
    Kit::SeedRand15(seed);
    for (int i = 0; i < draws; ++i)
        Kit::Rand15();
    return Kit::Rand15();
}

TEST(ButterflyManager, LandsOnlyOnARestingHealthyFlowerWithoutOverlay)
{
    // Only (2, 0) qualifies: the rest is grass, empty, an ill flower or one under ice.
    Butterflies b({"gg1", "123"}, 2);
    b.board.cell(0, 1).set_kind(cell_type_none);
    b.board.cell(1, 1).set_health(cell_ill);
    b.board.cell(2, 1).set_overlay(overlay_ice);
    Kit::SeedRand15(11);
    b.manager.land_butterfly(*b.board.views, b.board.manager.get());
    ASSERT_EQ(b.overlay(2, 0), overlay_butterfly) << "seed 11 hits the one flower within 20 tries";
    EXPECT_EQ(b.manager.on_board(), 1);
    EXPECT_EQ(b.caught.sounds, std::vector<std::string>{"/board/butterfly_arrive"});
    EXPECT_EQ(b.arrivals.cells, (std::vector<CellIndex>{{2, 0}}));

    // Now nothing qualifies: 20 tries of two draws each, then it gives up.
    b.manager.land_butterfly(*b.board.views);
    Kit::SeedRand15(5);
    b.manager.land_butterfly(*b.board.views);
    const int next = Kit::Rand15();
    EXPECT_EQ(next, value_after(5, 40));
    EXPECT_EQ(b.manager.on_board(), 1);
    EXPECT_EQ(b.arrivals.cells.size(), 1u);
}

TEST(ButterflyManager, TheBudgetLimitsTheButterfliesOnTheBoard)
{
    struct Case {
        std::int32_t budget;
        int landings;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 2}}) {
        Butterflies b({"1234", "5612"}, c.budget);
        for (int i = 0; i < 6; ++i)
            b.manager.land_butterfly(*b.board.views);
        EXPECT_EQ(b.manager.on_board(), c.landings) << c.budget;
    }

    // Budget 2, both on the board: a removed one leaves budget 1 with one on board, which is full;
    // one whose cell dies instead frees a place without using the budget.
    for (const bool dies : {false, true}) {
        Butterflies b({"1234", "5612"}, 2);
        b.manager.land_butterfly(*b.board.views);
        b.manager.land_butterfly(*b.board.views);
        ASSERT_EQ(b.manager.on_board(), 2);
        std::vector<CellIndex> cells;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                if (b.overlay(x, y) == overlay_butterfly)
                    cells.push_back({x, y});
        ASSERT_EQ(cells.size(), 2u);
        if (dies)
            b.manager.on_cell_died(*b.board.manager, cells[0]);
        else
            b.manager.on_cell_removed(*b.board.manager, cells[0]);
        EXPECT_EQ(b.overlay(cells[0].x, cells[0].y), overlay_none);
        EXPECT_EQ(b.manager.budget(), dies ? 2 : 1);
        EXPECT_EQ(b.manager.on_board(), 1);
        b.manager.land_butterfly(*b.board.views);
        EXPECT_EQ(b.manager.on_board(), dies ? 2 : 1) << (dies ? "died" : "removed");
        // A cell without a butterfly changes nothing.
        b.manager.on_cell_removed(*b.board.manager, cells[0]);
        EXPECT_EQ(b.manager.budget(), dies ? 2 : 1);
    }
}

TEST(ButterflyManager, ALineCollectsItsButterfliesAfterTheLandingOfItsCountdown)
{
    Butterflies b({"1111", "5612"}, 3);
    auto flights = b.start_effects();
    ASSERT_EQ(b.manager.gold_effect(), flights);
    ASSERT_EQ(b.board.level->controllers().back(), flights) << "it runs among the level's controllers";
    b.board.cell(0, 0).set_overlay(overlay_butterfly);
    b.board.cell(2, 0).set_overlay(overlay_butterfly);

    // A countdown of 1: the landing is tried first, then the countdown starts again at 5 to 9.
    b.manager.set_countdown(1);
    Kit::SeedRand15(3);
    b.manager.on_chain_submit(*b.board.manager, {{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    EXPECT_GE(b.manager.countdown(), 5);
    EXPECT_LE(b.manager.countdown(), 9);
    ASSERT_FALSE(b.caught.sounds.empty());
    EXPECT_EQ(b.caught.sounds.front(), "/board/butterfly_arrive") << "one more butterfly may land (1 of 3)";

    // Every butterfly of the line, the new one too if it landed in the line, plays and flies.
    int in_line = 0;
    for (int x = 0; x < 4; ++x)
        in_line += b.overlay(x, 0) == overlay_butterfly;
    EXPECT_EQ(static_cast<int>(flights->flights.size()), in_line);
    EXPECT_EQ(std::count(b.caught.sounds.begin(), b.caught.sounds.end(), "/board/butterfly_submit"), in_line);
    EXPECT_EQ(b.board.level->level_stat().butterflies(), in_line);

    // The coin starts at the board origin + the cell view + the gold offset, at its own size.
    const Flight& first = flights->flights.front();
    const Point2<int> cell = b.board.skin.cell_position(0, 0);
    EXPECT_EQ(first.start, (Point2<int>{origin.x + cell.x + 3, origin.y + cell.y + 2}));
    EXPECT_EQ(first.target, (Point2<int>{700, 20}));
    EXPECT_EQ(first.size, (Dimensions2<int>{6, 5}));

    // The gold comes when the coins land; the overlay stays until the cell's removal.
    EXPECT_EQ(b.stat.gold(), 0);
    for (const Flight& flight : flights->flights)
        flight.completion();
    EXPECT_EQ(b.stat.gold(), 4 * in_line);
    EXPECT_EQ(b.overlay(0, 0), overlay_butterfly);
}

TEST(ButterflyManager, ALineWithoutCountdownEndOnlyCountsDown)
{
    Butterflies b({"1111", "5612"}, 3);
    b.start_effects();
    b.manager.set_countdown(3);
    b.manager.on_chain_submit(*b.board.manager, {{0, 0}, {1, 0}, {2, 0}});
    EXPECT_EQ(b.manager.countdown(), 2);
    EXPECT_EQ(b.manager.on_board(), 0);
    EXPECT_TRUE(b.caught.sounds.empty());
}

TEST(ButterflyManager, WithoutButterfliesToGiveThereIsNoGoldEffect)
{
    Butterflies b({"1111", "5612"}, 0);
    const std::size_t before = b.board.level->controllers().size();
    b.start_effects();
    EXPECT_FALSE(b.manager.gold_effect());
    EXPECT_EQ(b.board.level->controllers().size(), before);

    // A butterfly collected without gold flights pays nothing but still counts.
    b.board.cell(1, 0).set_overlay(overlay_butterfly);
    b.manager.set_countdown(9);
    b.manager.on_chain_submit(*b.board.manager, {{0, 0}, {1, 0}, {2, 0}});
    EXPECT_EQ(b.stat.gold(), 0);
}

TEST(ButterflyManager, RecordIsFourInt32WithTheVersionIgnoredOnReading)
{
    Butterflies b({"1234", "5612"}, 3);
    b.manager.land_butterfly(*b.board.views);
    b.manager.set_countdown(7);
    petalines_fixture::StreamPair streams;
    const std::size_t header = streams.bytes().size();
    b.manager.save(streams.out);
    const std::string bytes = streams.bytes().substr(header);
    ASSERT_EQ(bytes.size(), 16u);
    std::int32_t words[4];
    std::memcpy(words, bytes.data(), 16);
    EXPECT_EQ(words[0], 0);
    EXPECT_EQ(words[1], 1);
    EXPECT_EQ(words[2], 3);
    EXPECT_EQ(words[3], 7);

    petalines_fixture::StreamPair other;
    const std::int32_t record[4] = {99, 2, 5, 6};
    other.out.write_bytes(record, 16);
    other.start_reading();
    b.manager.load(other.in);
    EXPECT_EQ(b.manager.on_board(), 2);
    EXPECT_EQ(b.manager.budget(), 5);
    EXPECT_EQ(b.manager.countdown(), 6);
}

}  // namespace

namespace {

// A flight controller as the effects write them, without the interface.
struct PlainFlights {
    explicit PlainFlights(int id) : id(id) {}
    void add_flight(const Kit::ImagePtr&, const Point2<int>& start, const Point2<int>&, const Dimensions2<int>&,
                    boost::function<void()> completion)
    {
        starts.push_back(start);
        completion();
    }
    void update(float dt) { stepped += dt; }
    void draw(Kit::Graphics&) { ++draws; }
    int id;
    std::vector<Point2<int>> starts;
    float stepped = 0;
    int draws = 0;
};

TEST(ButterflyGoldFlightsOf, ForwardsFlightsUpdatesAndDrawsToTheControllerInside)
{
    ButterflyGoldFlightsOf<PlainFlights> flights(7);
    ButterflyGoldFlights& seen = flights;
    int landed = 0;
    seen.add_flight({}, {3, 4}, {0, 0}, {1, 1}, [&] { ++landed; });
    seen.update(0.25f);
    Kit::Graphics g;
    seen.draw(g);
    EXPECT_EQ(flights.inner().id, 7);
    EXPECT_EQ(flights.inner().starts, (std::vector<Point2<int>>{{3, 4}}));
    EXPECT_EQ(landed, 1);
    EXPECT_EQ(flights.inner().stepped, 0.25f);
    EXPECT_EQ(flights.inner().draws, 1);
}

}  // namespace
