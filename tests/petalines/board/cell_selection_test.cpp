// Cell selection: the triangle table, the nearest triangle with ties to the first, the rotation
// order, the 80-pixel keep rule off the board, the nudge of the old triangle and the images.
#include "petalines/board/cell_selection.h"

#include "kit/graphics/memory_image.h"
#include "petalines/board/turn_fixture.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <map>

namespace {

using namespace turn_fixture;
using Point = velto::math::Point2<int>;

// The skin gives cells 50 x 40 with a gap of 4, a board origin of (100, 20), and cell positions
// from home_of, which places (1,0) at (50, 0) and (0,1) at (25, 40).
struct Skin {
    std::map<std::string, Kit::ImagePtr> images;
    Point cell_position(const CellIndex& cell) const { return home_of(cell); }
    Point cell_size() const { return {50, 40}; }
    Point cell_gap() const { return {4, 4}; }
    Point board_origin() const { return {100, 20}; }
    Kit::ImagePtr image(const std::string& name) const { return images.at(name); }
    // Type 0 takes the up image and any other type the down image, and selection_offset splits the
    // same way.
    Kit::ImagePtr selection_image(std::int32_t type) const
    {
        return image(type == 0 ? "/selection_up" : "/selection_down");
    }
    Point selection_offset(std::int32_t type) const { return type == 0 ? Point{-30, -10} : Point{-30, -20}; }
    Kit::ImagePtr bonus_selection_image(const std::string& style, std::int32_t type) const
    {
        return image("/" + style + (type == 0 ? "/selection_up" : "/selection_down"));
    }
    // Both the plain and the cut images are registered because image() uses map::at, which throws
    // std::out_of_range on a name it does not hold.
    Skin()
    {
        for (const char* name : {"/selection_up", "/selection_down", "/cut/selection_up", "/cut/selection_down"})
            images[name] = boost::make_shared<Kit::MemoryImage>();
    }
};

using Selection = BasicCellSelection<BasicBoardManager<Env>, Skin>;

struct SelectionBoard : ::testing::Test {
    Turn turn{{"012", "345"}, {6}};
    Skin skin;
    Selection selection{turn.manager, skin};
    SelectionBoard() { turn.manager.attach_control(turn.control); }

    // This collects every cell whose mark flag is set, scanning row by row.
    CellSet marked()
    {
        CellSet out;
        for (int y = 0; y < turn.level.board().height(); ++y)
            for (int x = 0; x < turn.level.board().width(); ++x)
                if (turn.level.board().at(x, y).mark())
                    out.insert({x, y});
        return out;
    }
};

TEST(TriangleTable, ThreeByTwoBoardHasTwoDownThenTwoUpTriangles)
{
    // Every triangle spans two rows, so a 3 x 2 board yields two down triangles from row 0 and two
    // up triangles.
    const auto table = build_triangle_table(3, 2, Skin());
    ASSERT_EQ(table.size(), 4u);
    const CellList expected[] = {
        {{0, 0}, {1, 0}, {0, 1}}, {{1, 0}, {2, 0}, {1, 1}}, {{1, 0}, {0, 1}, {1, 1}}, {{2, 0}, {1, 1}, {2, 1}}};
    const std::int32_t types[] = {selection_down, selection_down, selection_up, selection_up};
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].type, types[i]) << i;
        EXPECT_EQ((CellList{table[i].first, table[i].second, table[i].third}), expected[i]) << i;
    }
    // Down: the first cell's position plus (2w - g) / 2 and (2h - g) / 2 plus the origin; up: the
    // second cell's position plus the same x and no y.
    EXPECT_EQ(table[0].centre, (Point{148, 58}));
    // For the up triangle, (0,1) sits at (25, 40), which gives x = 25 + 48 + 100 = 173 and y = 40
    // + 0 + 20 = 60.
    EXPECT_EQ(table[2].centre, (Point{25 + 48 + 100, 40 + 20}));
}

TEST(TriangleTable, OddRowHasNoUpTriangleAtItsLastCellAndLowBoardsNone)
{
    const auto table = build_triangle_table(3, 3, Skin());
    EXPECT_EQ(table.size(), 8u);
    for (const SelectionTriangle& t : table)
        EXPECT_FALSE(t.type == selection_up && t.first == CellIndex(2, 1)) << "it would need (3, 2)";
    // A single row holds no triangle, because each triangle needs a second row.
    EXPECT_TRUE(build_triangle_table(3, 1, Skin()).empty());
}

TEST_F(SelectionBoard, TieGoesToTheFirstTriangleAndItsCellsAreMarked)
{
    EXPECT_FALSE(selection.has_selection());
    // 15.26 px from the first down triangle's centre and 15.62 px from the first up one's: equal
    // once truncated.
    EXPECT_TRUE(selection.select_at({161, 50}));
    EXPECT_EQ(selection.current(), 0);
    EXPECT_EQ(marked(), (CellSet{{0, 0}, {1, 0}, {0, 1}}));
    EXPECT_EQ(selection.marker_image(), skin.images["/selection_down"]);
    // The marker point is the centre minus the origin plus the down offset (-30, -20): (148 - 100
    // - 30, 58 - 20 - 20) = (18, 18).
    EXPECT_EQ(selection.marker_point(), (Point{148 - 100 - 30, 58 - 20 - 20}));
    // (150, 60) is still nearest triangle 0, so the selection does not change and the call returns
    // false.
    EXPECT_FALSE(selection.select_at({150, 60})) << "the same triangle needs no redraw";
}

TEST_F(SelectionBoard, RotationOrderTurnsBothKindsClockwise)
{
    CellList cells;
    // With nothing selected, selected_cells fails.
    EXPECT_FALSE(selection.selected_cells(cells));
    selection.select_at(selection.triangles()[2].centre);
    ASSERT_TRUE(selection.selected_cells(cells));
    // The up triangle stored as (1,0), (0,1), (1,1) comes back reordered as (1,0), (1,1), (0,1),
    // while the down triangle below keeps its table order.
    EXPECT_EQ(cells, (CellList{{1, 0}, {1, 1}, {0, 1}}));
    selection.select_at(selection.triangles()[1].centre);
    ASSERT_TRUE(selection.selected_cells(cells));
    EXPECT_EQ(cells, (CellList{{1, 0}, {2, 0}, {1, 1}}));
}

TEST_F(SelectionBoard, OldTriangleBuzzesTowardsTheNewOne)
{
    selection.select_at(selection.triangles()[0].centre);
    selection.select_at(selection.triangles()[1].centre);
    const auto& buzz = *selection.buzz_controller();
    for (const CellIndex cell : {CellIndex{0, 0}, CellIndex{1, 0}, CellIndex{0, 1}})
        EXPECT_TRUE(buzz.shaking(turn.views(cell))) << cell.x << "," << cell.y;
    EXPECT_FALSE(buzz.shaking(turn.views({2, 0}))) << "the new triangle's own cells stay still";
    EXPECT_FALSE(buzz.shaking(turn.views({1, 1})));
}

TEST_F(SelectionBoard, OffBoardTriangleKeepsTheSelectionOnlyNearby)
{
    // Marking (2,1) as having no cell makes triangle 3 lie partly off the board.
    turn.level.board().at(2, 1).set_flags(board_code_no_cell);
    selection.select_at(selection.triangles()[1].centre);  // (198, 58)
    ASSERT_EQ(selection.current(), 1);
    // Nearest is the up triangle holding (2, 1), 25 px from the selected centre: kept.
    EXPECT_FALSE(selection.select_at({223, 60}));
    EXPECT_EQ(selection.current(), 1);
    EXPECT_TRUE(marked().empty()) << "the marks stay cleared";
    // Far away the selection is dropped.
    EXPECT_TRUE(selection.select_at({400, 60}));
    EXPECT_FALSE(selection.has_selection());
    EXPECT_EQ(selection.marker_image(), nullptr);
}

TEST_F(SelectionBoard, StyleImageFollowsTheTypeAndResetIsForGood)
{
    selection.set_style("cut");
    selection.select_at(selection.triangles()[3].centre);
    EXPECT_EQ(selection.marker_image(), skin.images["/selection_up"]);
    // The style image comes from the /cut/ path for the same triangle type.
    EXPECT_EQ(selection.style_image(), skin.images["/cut/selection_up"]);
    selection.reset();
    EXPECT_FALSE(selection.has_selection());
    EXPECT_TRUE(marked().empty());
    // After reset, select_at still reports a change, but the selection stays empty.
    EXPECT_TRUE(selection.select_at(selection.triangles()[0].centre));
    EXPECT_FALSE(selection.has_selection()) << "a reset selection never changes again";
}

}  // namespace
