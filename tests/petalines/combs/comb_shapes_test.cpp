// The four comb shapes: their placements in search and cell order for both row parities, the cell
// test, equality and the comb record.
#include "petalines/combs/comb_shapes.h"

#include "petalines/combs/comb_boards.h"
#include "velto/io/factory.h"
#include "velto/io/ref_ptr_io.h"
#include "velto/io/stream_fixtures.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace velto::petalines;
using namespace comb_boards;

using Expected = std::vector<std::vector<CellIndex>>;

// Copies each placement's cells into a vector in their iteration order, so whole results compare
// with EXPECT_EQ against hand-written lists.
std::vector<std::vector<CellIndex>> as_vectors(const CombPlacements& placements)
{
    Expected result;
    for (const CombCells& cells : placements)
        result.emplace_back(cells.begin(), cells.end());
    return result;
}

// One shape, the size of the uniform board it is searched on, and every placement expected there.
// make builds a fresh comb for each run.
struct PlacementCase {
    std::string name;
    std::function<std::unique_ptr<Comb>()> make;
    std::int32_t width;
    std::int32_t height;
    Expected expected;  // rows 0 (even) and 1 (odd) as top rows, anchors left to right
    friend void PrintTo(const PlacementCase& test, std::ostream* out) { *out << test.name; }
};

class CombPlacementOrder : public testing::TestWithParam<PlacementCase> {};

// A board of one kind holds every placement; the search reports them in row, column and pattern
// order with each placement's cells in the shape's cell order.
TEST_P(CombPlacementOrder, UniformBoardGivesEveryPlacementInOrder)
{
    const PlacementCase& test = GetParam();
    // Every cell holds kind 1, matching each case comb's kind parameters, so only the board's
    // edges limit the placements.
    const CellGrid grid = uniform_board(test.width, test.height, 1);
    EXPECT_EQ(as_vectors(placements_of(*test.make(), search_area(grid))), test.expected);
}

// Small on 3 by 3: for each top row and leftmost column, the triangle of one cell over two comes
// before the triangle of two over one. For example, (1,0) over (0,1) and (1,1) is listed before
// (0,0) and (1,0) over (0,1). Two top rows times two column pairs give 8. Quadro, Penta and Large
// each fit two positions per top row, for top rows 0 and 1.
INSTANTIATE_TEST_SUITE_P(
    Shapes, CombPlacementOrder,
    testing::Values(
        PlacementCase{"Small",
                      [] { return std::make_unique<SmallComb>(CellType(1), CombGameHandle()); },
                      3,
                      3,
                      {{{1, 0}, {0, 1}, {1, 1}},
                       {{0, 0}, {1, 0}, {0, 1}},
                       {{2, 0}, {1, 1}, {2, 1}},
                       {{1, 0}, {2, 0}, {1, 1}},
                       {{0, 1}, {0, 2}, {1, 2}},
                       {{0, 1}, {1, 1}, {1, 2}},
                       {{1, 1}, {1, 2}, {2, 2}},
                       {{1, 1}, {2, 1}, {2, 2}}}},
        PlacementCase{"Quadro",
                      [] { return std::make_unique<QuadroComb>(CellType(1), CellType(1), CombGameHandle()); },
                      3,
                      4,
                      {{{1, 0}, {0, 1}, {1, 1}, {1, 2}},
                       {{2, 0}, {1, 1}, {2, 1}, {2, 2}},
                       {{0, 1}, {0, 2}, {1, 2}, {0, 3}},
                       {{1, 1}, {1, 2}, {2, 2}, {1, 3}}}},
        PlacementCase{"Penta",
                      [] { return std::make_unique<PentaComb>(CellType(1), CellType(1), CombGameHandle()); },
                      3,
                      4,
                      {{{0, 0}, {1, 0}, {0, 1}, {0, 2}, {1, 2}},
                       {{1, 0}, {2, 0}, {1, 1}, {1, 2}, {2, 2}},
                       {{0, 1}, {1, 1}, {1, 2}, {0, 3}, {1, 3}},
                       {{1, 1}, {2, 1}, {2, 2}, {1, 3}, {2, 3}}}},
        PlacementCase{
            "Large",
            [] { return std::make_unique<LargeComb>(CellType(1), CellType(1), CellType(1), CombGameHandle()); },
            4,
            4,
            {{{1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 1}, {1, 1}},
             {{2, 0}, {3, 0}, {3, 1}, {3, 2}, {2, 2}, {1, 1}, {2, 1}},
             {{0, 1}, {1, 1}, {2, 2}, {1, 3}, {0, 3}, {0, 2}, {1, 2}},
             {{1, 1}, {2, 1}, {3, 2}, {2, 3}, {1, 3}, {1, 2}, {2, 2}}}}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

// The neighbours of the board of offset rows, written out independently of the shapes' tables.
enum Direction { upper_left, upper_right, left, right, lower_left, lower_right };

// Above and below, the two neighbours have x - 1 + shift and x + shift. From (1, 0) the lower pair
// is (0, 1) and (1, 1). From (0, 1) it is (0, 2) and (1, 2).
CellIndex neighbour(const CellIndex& cell, Direction direction)
{
    const int shift = cell.y % 2;  // odd rows sit half a cell to the right
    switch (direction) {
    case upper_left:
        return {cell.x - 1 + shift, cell.y - 1};
    case upper_right:
        return {cell.x + shift, cell.y - 1};
    case left:
        return {cell.x - 1, cell.y};
    case right:
        return {cell.x + 1, cell.y};
    case lower_left:
        return {cell.x - 1 + shift, cell.y + 1};
    case lower_right:
        return {cell.x + shift, cell.y + 1};
    }
    return {};
}

// True when b is any of a's six neighbours. The triangle check below requires all three pairs to
// be adjacent.
bool adjacent(const CellIndex& a, const CellIndex& b)
{
    for (Direction d : {upper_left, upper_right, left, right, lower_left, lower_right})
        if (neighbour(a, d) == b)
            return true;
    return false;
}

// Every placement on a larger board has the shape's geometry, whatever the parity of its top row,
// and no placement is reported twice.
TEST(CombPlacements, EveryPlacementHasItsShapeOnBothParities)
{
    // A 7 by 6 board of kind 2, large enough for every shape to have top rows of both parities.
    const CellGrid grid = uniform_board(7, 6, 2);
    const CombBoard area = search_area(grid);
    const CellType k = CellType(2);

    const Expected small = as_vectors(placements_of(SmallComb(k, {}), area));
    EXPECT_EQ(small.size(), 2u * 6u * 5u);  // two triangles per pair of neighbouring cells in a row
    for (const auto& t : small)
        EXPECT_TRUE(adjacent(t[0], t[1]) && adjacent(t[1], t[2]) && adjacent(t[0], t[2]));

    const Expected quadro = as_vectors(placements_of(QuadroComb(k, k, {}), area));
    // Quadro spans three rows. Its top cell needs x >= 1 on an even row and x <= 5 on an odd row,
    // so each top row holds 6, and top rows 0 to 3 give 6 * 4.
    EXPECT_EQ(quadro.size(), 6u * 4u);
    for (const auto& q : quadro) {
        // Cell order is top, lower-left, lower-right, bottom. The bottom cell must be reached from
        // both middle cells, which fixes it for either parity.
        EXPECT_EQ(q[1], neighbour(q[0], lower_left));
        EXPECT_EQ(q[2], neighbour(q[0], lower_right));
        EXPECT_EQ(q[3], neighbour(q[1], lower_right));
        EXPECT_EQ(q[3], neighbour(q[2], lower_left));
    }

    const Expected penta = as_vectors(placements_of(PentaComb(k, k, {}), area));
    // Penta's centre needs neighbours above and below, so it sits on rows 1 to 4. Like Quadro's
    // top cell, it has 6 possible columns on each row.
    EXPECT_EQ(penta.size(), 6u * 4u);
    for (const auto& p : penta) {
        const CellIndex centre = p[2];
        EXPECT_EQ(p, (std::vector<CellIndex>{neighbour(centre, upper_left), neighbour(centre, upper_right), centre,
                                             neighbour(centre, lower_left), neighbour(centre, lower_right)}));
    }

    const Expected large = as_vectors(placements_of(LargeComb(k, k, k, {}), area));
    // The hexagon's centre also needs left and right neighbours, which leaves 5 columns (x from 1
    // to 5 on either parity) across rows 1 to 4.
    EXPECT_EQ(large.size(), 5u * 4u);
    for (const auto& h : large) {
        // The ring runs clockwise from the upper-left, and the centre comes last. The kind
        // parameters are matched to the cells in this order.
        const CellIndex centre = h[6];
        EXPECT_EQ(h, (std::vector<CellIndex>{neighbour(centre, upper_left), neighbour(centre, upper_right),
                                             neighbour(centre, right), neighbour(centre, lower_right),
                                             neighbour(centre, lower_left), neighbour(centre, left), centre}));
    }

    // Sorting puts equal placements side by side, so adjacent_find finding none shows that no
    // placement repeats in any shape's list.
    for (const Expected* all : {&small, &quadro, &penta, &large}) {
        Expected sorted = *all;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    }
}

TEST(CombPlacements, TwoRowBoardHoldsOnlyTriangles)
{
    const CellGrid grid = uniform_board(4, 2, 5);
    const CombBoard area = search_area(grid);
    const CellType k = CellType(5);
    // Four columns give three neighbouring pairs, each with two triangles between the two rows,
    // for 6 in all. Every other shape spans three rows.
    EXPECT_EQ(placements_of(SmallComb(k, {}), area).size(), 6u);
    EXPECT_TRUE(placements_of(QuadroComb(k, k, {}), area).empty());
    EXPECT_TRUE(placements_of(PentaComb(k, k, {}), area).empty());
    EXPECT_TRUE(placements_of(LargeComb(k, k, k, {}), area).empty());
}

TEST(CombPlacements, BoardsTooSmallGiveNothing)
{
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{0, 0}, {1, 5}, {5, 1}, {2, 2}}) {
        const CellGrid grid = uniform_board(width, height, 0);
        const CombBoard area = search_area(grid);
        // A 2 by 2 board holds one pair of rows and one pair of columns, so it has exactly 2
        // triangles. The 0 by 0, one-column and one-row boards hold none, and no case is large
        // enough for a hexagon.
        EXPECT_EQ(placements_of(SmallComb(CellType(0), {}), area).size(), width == 2 ? 2u : 0u);
        EXPECT_TRUE(placements_of(LargeComb(CellType(0), CellType(0), CellType(0), {}), area).empty());
    }
}

TEST(CombPlacements, ClearedBoardGivesNothing)
{
    CellGrid grid = uniform_board(4, 4, 1);
    grid.clear();  // the sizes stay, the cells are gone
    // With no cells, the search must find nothing even though the sizes still describe a 4 by 4
    // board.
    EXPECT_TRUE(placements_of(SmallComb(CellType(1), {}), search_area(grid)).empty());
    EXPECT_TRUE(placements_of(LargeComb(CellType(1), CellType(1), CellType(1), {}), search_area(grid)).empty());
}

TEST(CombPlacements, HexagonsOnThreeColumnsAreCentredInTheMiddleColumn)
{
    const CellGrid grid = uniform_board(3, 6, 4);
    const Expected found = as_vectors(
        placements_of(LargeComb(CellType(4), CellType(4), CellType(4), {}), search_area(grid)));
    // With three columns, only x = 1 has both left and right neighbours, and rows 1 to 4 give the
    // 4 centres.
    ASSERT_EQ(found.size(), 4u);
    for (const auto& hexagon : found)
        EXPECT_EQ(hexagon[6].x, 1);
}

// Overlapping triangles are all reported; at one position the upward triangle comes first.
TEST(CombPlacements, RhombusGivesTwoTriangles)
{
    const CellGrid grid = board({"033",  //
                                 "330"});
    // Kind 3 stands at (1,0), (2,0), (0,1) and (1,1). The two triangles found share (1,0) and
    // (1,1).
    EXPECT_EQ(as_vectors(placements_of(SmallComb(CellType(3), {}), search_area(grid))),
              (Expected{{{1, 0}, {0, 1}, {1, 1}}, {{1, 0}, {2, 0}, {1, 1}}}));
}

TEST(CombPlacements, KindParametersSitAtTheirCells)
{
    // Rhombus: top and bottom a = 1, middle pair b = 2.
    const CellGrid rhombus = board({"010",  //
                                    "22.",  //
                                    "010"});
    EXPECT_EQ(as_vectors(placements_of(QuadroComb(CellType(1), CellType(2), {}), search_area(rhombus))),
              (Expected{{{1, 0}, {0, 1}, {1, 1}, {1, 2}}}));
    // Swapping the parameters finds nothing, so each kind is bound to its positions, not merely
    // counted.
    EXPECT_TRUE(placements_of(QuadroComb(CellType(2), CellType(1), {}), search_area(rhombus)).empty());

    // X on an odd top row: the centre b = 6 with its diagonal neighbours a = 5; left and right of the
    // centre do not matter.
    const CellGrid cross = board({"...",  //
                                  "55.",  //
                                  "361",  //
                                  "55."});
    // The centre (1, 2) is on an even row, so its diagonal neighbours are (0, 1), (1, 1), (0, 3)
    // and (1, 3), all of kind 5. The 3 and 1 beside it are ignored.
    EXPECT_EQ(as_vectors(placements_of(PentaComb(CellType(5), CellType(6), {}), search_area(cross))),
              (Expected{{{0, 1}, {1, 1}, {1, 2}, {0, 3}, {1, 3}}}));

    // Hexagon: ring a = 1, b = 2 alternating from the upper-left, centre c = 3.
    const CellGrid hexagon = board({".12",  //
                                    "231",  //
                                    ".12"});
    const LargeComb large(CellType(1), CellType(2), CellType(3), {});
    // Read from the upper-left, the ring is (1,0) 1, (2,0) 2, (2,1) 1, (2,2) 2, (1,2) 1 and (0,1)
    // 2. Swapping a and b therefore breaks every ring cell, and nothing is found.
    EXPECT_EQ(as_vectors(placements_of(large, search_area(hexagon))),
              (Expected{{{1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 1}, {1, 1}}}));
    EXPECT_TRUE(placements_of(LargeComb(CellType(2), CellType(1), CellType(3), {}), search_area(hexagon)).empty());
}

// Each case places one cell state at the apex of the upward triangle, (1,0) over (0,1) and (1,1),
// and may also mark that cell busy.
struct FitCase {
    std::string name;
    char cell;  // what stands at (1, 0), the top of the first triangle
    bool busy;
    bool fits;
    friend void PrintTo(const FitCase& test, std::ostream* out) { *out << test.name; }
};

class CombCellTest : public testing::TestWithParam<FitCase> {};

TEST_P(CombCellTest, FirstTriangleReportedOnlyWhenEveryCellFits)
{
    const FitCase& test = GetParam();
    const CellGrid grid = board({std::string("3") + test.cell + "0",  //
                                 "330"});
    // search_area's second argument lists the cells to treat as busy, here only (1, 0).
    const CombBoard area = test.busy ? search_area(grid, {CellIndex(1, 0)}) : search_area(grid);
    const Expected found = as_vectors(placements_of(SmallComb(CellType(3), {}), area));
    const std::vector<CellIndex> first{{1, 0}, {0, 1}, {1, 1}};
    // (1,0) belongs to both triangles this board could hold, so when it does not fit the list is
    // empty. When it does fit, the upward triangle must come first.
    EXPECT_EQ(!found.empty() && found.front() == first, test.fits);
}

// Going by the case names, a digit is a kind, 'd' an ill flower, 'D' a dead one, '.' empty and '#'
// grass. An ill flower still fits; a dead one does not.
INSTANTIATE_TEST_SUITE_P(Cells, CombCellTest,
                         testing::Values(FitCase{"Healthy", '3', false, true}, FitCase{"Ill", 'd', false, true},
                                         FitCase{"Dead", 'D', false, false}, FitCase{"Busy", '3', true, false},
                                         FitCase{"OtherKind", '4', false, false}, FitCase{"Empty", '.', false, false},
                                         FitCase{"Grass", '#', false, false}),
                         [](const testing::TestParamInfo<FitCase>& info) { return info.param.name; });

// A comb made for reading and never loaded asks for no flower: empty positions are not its kind.
TEST(CombPlacements, UnloadedCombFindsNothingOnEmptyBoard)
{
    const CellGrid grid = board({"...",  //
                                 "...",  //
                                 "..."});
    EXPECT_EQ(SmallComb().kind_a(), cell_type_none);
    EXPECT_TRUE(placements_of(SmallComb(), search_area(grid)).empty());
    EXPECT_TRUE(placements_of(LargeComb(), search_area(grid)).empty());
}

TEST(Comb, EqualsComparesShapeAndKindsOnly)
{
    auto game = boost::make_shared<stream_fixtures::Leaf>();
    const CellType k1 = CellType(1);
    const CellType k2 = CellType(2);
    struct Case {
        const Comb& a;
        const Comb& b;
        bool equal;
    };
    const SmallComb small_one(k1, {});
    const SmallComb small_one_other_game(k1, game);
    const SmallComb small_two(k2, {});
    const QuadroComb quadro(k1, k2, {});
    const QuadroComb quadro_swapped(k2, k1, {});
    const PentaComb penta(k1, k2, {});
    const LargeComb large(k1, k2, k1, {});
    const LargeComb large_centre(k1, k2, k2, {});
    // Kind order matters and the game handle does not, and the same kinds in another shape compare
    // unequal. Each pair is checked in both directions, so equals must be symmetric, including
    // across classes.
    for (const Case& c : {Case{small_one, small_one_other_game, true}, Case{small_one, small_two, false},
                          Case{quadro, QuadroComb(k1, k2, {}), true}, Case{quadro, quadro_swapped, false},
                          Case{quadro, penta, false}, Case{penta, quadro, false}, Case{small_one, large, false},
                          Case{large, LargeComb(k1, k2, k1, {}), true}, Case{large, large_centre, false}}) {
        // typeid names the two concrete classes in a failure message.
        EXPECT_EQ(c.a.equals(c.b), c.equal) << typeid(c.a).name() << " / " << typeid(c.b).name();
        EXPECT_EQ(c.b.equals(c.a), c.equal);
    }
}

TEST(Comb, KindAccessorsReadNoneForMissingParameters)
{
    const QuadroComb quadro(CellType(4), CellType(6), {});
    EXPECT_EQ(quadro.kind_a(), 4);
    EXPECT_EQ(quadro.kind_b(), 6);
    // Quadro has only two kind parameters, so kind_c reads cell_type_none. Large fills all three.
    EXPECT_EQ(quadro.kind_c(), cell_type_none);
    const LargeComb large(CellType(1), CellType(2), CellType(3), {});
    EXPECT_EQ(large.kind_c(), 3);
}

// The record: version 0, the kind parameters, the game as an object reference.
TEST(CombRecord, HoldsVersionKindsAndGame)
{
    StreamPair streams;
    auto game = boost::make_shared<stream_fixtures::Leaf>();
    const PentaComb penta(CellType(3), CellType(7), game);
    // The size taken before save marks where this comb's record starts, so bytes already in the
    // stream are left out.
    const std::size_t start = streams.bytes().size();
    penta.save(streams.out);
    const std::string record = streams.bytes().substr(start);
    const std::string fields = stream_fixtures::Bytes().i32(0).i32(3).i32(7).ref(2);
    // Only the first fields.size() bytes are compared, so anything save writes after the game
    // reference goes unchecked here.
    EXPECT_EQ(stream_fixtures::hex(record.substr(0, fields.size())), stream_fixtures::hex(fields));
}

TEST(CombRecord, EveryShapeReadsBackAsItsClassWithItsGame)
{
    StreamPair streams;
    auto game = boost::make_shared<stream_fixtures::Leaf>();
    // All four combs share one game, so the reader must resolve the repeated reference to a single
    // object.
    const std::vector<CombPtr> combs{
        boost::make_shared<SmallComb>(CellType(2), game),
        boost::make_shared<QuadroComb>(CellType(0), CellType(5), game),
        boost::make_shared<PentaComb>(CellType(6), CellType(1), game),
        boost::make_shared<LargeComb>(CellType(7), CellType(3), CellType(4), game),
    };
    for (const CombPtr& comb : combs)
        streams.out.write_object(comb.get());
    // Each class is written under its full name, which is searched for here as raw text in the
    // bytes.
    for (const char* name : {"class velto::petalines::SmallComb", "class velto::petalines::QuadroComb",
                             "class velto::petalines::PentaComb", "class velto::petalines::LargeComb"})
        EXPECT_NE(streams.bytes().find(name), std::string::npos) << name;

    streams.start_reading();
    boost::shared_ptr<velto::io::Object> read_game;
    for (const CombPtr& comb : combs) {
        CombPtr read;
        velto::io::read_shared_object(streams.in, read);
        ASSERT_TRUE(read);
        EXPECT_EQ(typeid(*read), typeid(*comb));
        EXPECT_TRUE(read->equals(*comb));
        // holder() is used as a weak reference; read_game, taken from the first comb, keeps the
        // shared game alive for the later checks.
        ASSERT_FALSE(read->holder().expired());
        if (!read_game)
            read_game = read->holder().lock();
        EXPECT_EQ(read->holder().lock(), read_game) << "every comb refers to one game";
    }
    // The stream must still be good after all four objects are read.
    EXPECT_TRUE(streams.in);
    EXPECT_NE(dynamic_cast<stream_fixtures::Leaf*>(read_game.get()), nullptr);
}

TEST(CombRecord, CombWithoutGameReadsBackWithoutGame)
{
    StreamPair streams;
    const LargeComb large(CellType(1), CellType(2), CellType(3), {});
    streams.out.write_object(&large);
    streams.start_reading();
    CombPtr read;
    velto::io::read_shared_object(streams.in, read);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->equals(large));
    // A comb saved without a game reads back with an expired holder, yet it is still equal, since
    // equals ignores the game.
    EXPECT_TRUE(read->holder().expired());
}

}  // namespace
