// The cell grid: sizes, row-major addressing, and its record (the long-count marker, empty grids
// that keep their sizes, fresh serials on loading).
#include "petalines/cells/cell_grid.h"

#include "petalines/board/board_records.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

namespace {

using namespace velto::petalines;
using board_records::Bytes;
using board_records::Reader;

TEST(CellGrid, StartsEmptyWithoutSizes)
{
    const CellGrid grid;
    EXPECT_EQ(grid.width(), 0);
    EXPECT_EQ(grid.height(), 0);
    EXPECT_TRUE(grid.cells().empty());
}

// Resizing drops earlier content, so the kind set on (1, 1) does not survive. All 8 x 9 = 72 cells
// are fresh defaults, and each draws its own serial, giving 72 distinct values.
TEST(CellGrid, ResizeMakesFreshDefaultCells)
{
    CellGrid grid;
    grid.resize(3, 2);
    grid.at(1, 1).set_kind(CellType(4));
    grid.resize(8, 9);
    EXPECT_EQ(grid.width(), 8);
    EXPECT_EQ(grid.height(), 9);
    ASSERT_EQ(grid.cells().size(), 72u);
    std::set<std::int32_t> serials;
    for (const Cell& cell : grid.cells()) {
        EXPECT_EQ(cell.kind(), cell_type_none);
        EXPECT_EQ(cell.flags(), 1);
        serials.insert(cell.serial());
    }
    EXPECT_EQ(serials.size(), 72u);
}

// The flat index is x + y x width. In a width-4 grid, (3, 1) maps to 7 and (0, 2) maps to 8.
TEST(CellGrid, CellsAreAddressedRowByRow)
{
    CellGrid grid;
    grid.resize(4, 3);
    grid.at(3, 1).set_kind(CellType(2));
    EXPECT_EQ(grid.cells()[3 + 1 * 4].kind(), 2);
    Cell replacement(CellType(6), cell_ill);
    // The set call copies the whole cell into the grid, including its serial, so no new serial is
    // drawn.
    grid.set(0, 2, replacement);
    EXPECT_EQ(grid.cells()[8].kind(), 6);
    EXPECT_EQ(grid.cells()[8].serial(), replacement.serial());
    EXPECT_EQ(&grid.at(CellIndex(1, 2)), &grid.at(1, 2));
}

TEST(CellGrid, AddressesOutsideTheCellsThrow)
{
    CellGrid grid;
    grid.resize(4, 3);
    // The grid holds 12 cells. Their flat indices are 12, -1, -4 and 12, so every one falls
    // outside 0..11.
    const CellIndex outside[] = {{0, 3}, {-1, 0}, {0, -1}, {4, 2}};
    for (const CellIndex& cell : outside) {
        SCOPED_TRACE(testing::Message() << "(" << cell.x << ", " << cell.y << ")");
        EXPECT_THROW(grid.at(cell), std::out_of_range);
        EXPECT_THROW(grid.set(cell.x, cell.y, Cell()), std::out_of_range);
    }
    // Only the flat index is checked: (4, 0) is the first cell of the next row.
    EXPECT_EQ(&grid.at(4, 0), &grid.at(0, 1));
}

TEST(CellGrid, ClearKeepsTheSizes)
{
    CellGrid grid;
    grid.resize(5, 6);
    // Clear removes the cells but keeps the width and height, which later travel in the record.
    grid.clear();
    EXPECT_TRUE(grid.cells().empty());
    EXPECT_EQ(grid.width(), 5);
    EXPECT_EQ(grid.height(), 6);
    EXPECT_THROW(grid.at(0, 0), std::out_of_range);
}

// The layout is version 0, a u32 count, the cells in row-major order, then width and height last.
// The cell_bytes arguments are kind, health, age, overlay and flags. Cell (1, 0) keeps the default
// kind 9, and (0, 0) keeps the default flags 1.
TEST(CellGridRecord, WritesVersionCountCellsThenSizes)
{
    CellGrid grid;
    grid.resize(2, 1);
    grid.at(0, 0).set_kind(CellType(3));
    grid.at(1, 0).set_health(cell_ill);
    grid.at(1, 0).set_age(4);
    grid.at(1, 0).set_overlay(overlay_weed);
    grid.at(1, 0).set_flags(0x14);
    Bytes expected;
    expected.i32(0).u32(2);
    board_records::cell_bytes(expected, 3, 0, 0, 0, 1);
    board_records::cell_bytes(expected, 9, 1, 4, 1, 0x14);
    expected.i32(2).i32(1);
    const std::string bytes = board_records::bytes_of([&](auto& out) { grid.save(out); });
    EXPECT_EQ(bytes, expected.str()) << board_records::hex(bytes);
}

// The grid starts at 1 x 1 so the check can show that load replaces it with the stored sizes.
TEST(CellGridRecord, RoundTripRestoresEveryStoredField)
{
    CellGrid grid;
    grid.resize(3, 4);
    for (std::int32_t y = 0; y < 4; ++y) {
        for (std::int32_t x = 0; x < 3; ++x) {
            Cell& cell = grid.at(x, y);
            cell.set_kind(CellType((x + y) % 11));
            cell.set_health(x % 3);
            cell.set_age(x * 10 + y);
            cell.set_overlay(y % 5);
            cell.set_flags(x | (y << 3));
            cell.set_mark(true);
        }
    }
    const std::string bytes = board_records::bytes_of([&](auto& out) { grid.save(out); });
    Reader r(bytes);
    CellGrid read;
    read.resize(1, 1);
    read.load(r.in);
    ASSERT_TRUE(r.in);
    // Load must consume exactly the record, leaving no bytes behind.
    EXPECT_EQ(r.left(), 0);
    EXPECT_EQ(read.width(), 3);
    EXPECT_EQ(read.height(), 4);
    ASSERT_EQ(read.cells().size(), 12u);
    for (std::size_t i = 0; i < 12; ++i) {
        const Cell& a = grid.cells()[i];
        const Cell& b = read.cells()[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(b.kind(), a.kind());
        EXPECT_EQ(b.health(), a.health());
        EXPECT_EQ(b.age(), a.age());
        EXPECT_EQ(b.overlay(), a.overlay());
        EXPECT_EQ(b.flags(), a.flags());
        // The mark is not part of the record, so every read cell comes back unmarked.
        EXPECT_FALSE(b.mark());
        // Loaded cells draw new serials, which come after every serial the saved grid already
        // used.
        EXPECT_GT(b.serial(), grid.cells().back().serial());
    }
}

// A count of 0xFFFFFFFE is not a count but a marker, and the real count follows as the next u32.
// With kinds 0..3 in row-major order, (1, 1) is flat index 3 and holds kind 3.
TEST(CellGridRecord, LongCountMarkerIsFollowedByTheCount)
{
    Bytes bytes;
    bytes.i32(0).u32(0xFFFFFFFE).u32(4);
    for (std::int32_t kind = 0; kind < 4; ++kind)
        board_records::cell_bytes(bytes, kind, 0, 0, 0, 1);
    bytes.i32(2).i32(2);
    Reader r(bytes);
    CellGrid grid;
    grid.load(r.in);
    ASSERT_TRUE(r.in);
    ASSERT_EQ(grid.cells().size(), 4u);
    EXPECT_EQ(grid.at(1, 1).kind(), 3);
    EXPECT_EQ(grid.width(), 2);
}

// A record with zero cells still sets the stored sizes, including 0 x 0, and clears the 2 x 2 grid
// that was there.
TEST(CellGridRecord, EmptyGridKeepsItsSizes)
{
    for (const auto& [width, height] : {std::pair{8, 9}, std::pair{0, 0}}) {
        Reader r(Bytes().i32(0).u32(0).i32(width).i32(height));
        CellGrid grid;
        grid.resize(2, 2);
        grid.load(r.in);
        EXPECT_TRUE(r.in);
        EXPECT_TRUE(grid.cells().empty());
        EXPECT_EQ(grid.width(), width);
        EXPECT_EQ(grid.height(), height);
    }
}

TEST(CellGridRecord, ClearedGridTravelsWithItsSizes)
{
    CellGrid grid;
    grid.resize(8, 9);
    grid.clear();
    const std::string bytes = board_records::bytes_of([&](auto& out) { grid.save(out); });
    // A cleared grid saves a count of 0 followed by its kept sizes, 8 and 9.
    EXPECT_EQ(bytes, std::string(Bytes().i32(0).u32(0).i32(8).i32(9)));
}

}  // namespace
