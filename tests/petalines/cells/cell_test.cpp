// Cells: defaults and serials, the two orders of addresses and the 24-byte cell record.
#include "petalines/cells/cell.h"

#include "petalines/board/board_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace velto::petalines;
using board_records::Bytes;

TEST(Cell, DefaultHoldsNoFlowerOnAPlainBoardPosition)
{
    // The default kind is cell_type_none, whose value is 9, and the default flags are 1 rather
    // than 0.
    const Cell cell;
    EXPECT_EQ(cell.kind(), cell_type_none);
    EXPECT_EQ(cell.kind(), 9);
    EXPECT_EQ(cell.health(), 0);
    EXPECT_EQ(cell.overlay(), 0);
    EXPECT_EQ(cell.flags(), 1);
    EXPECT_EQ(cell.age(), 0);
    EXPECT_FALSE(cell.mark());
}

// Each constructor takes the next serial from a shared counter that steps by one. The checks hold
// only because no other Cell is made between these three lines.
TEST(Cell, EveryConstructorTakesTheNextSerial)
{
    const Cell first;
    const Cell second(CellType(3));
    const Cell third(cell_type_grass, cell_ill);
    EXPECT_EQ(second.serial(), first.serial() + 1);
    EXPECT_EQ(third.serial(), first.serial() + 2);
    EXPECT_EQ(second.kind(), 3);
    EXPECT_EQ(second.health(), 0);
    EXPECT_EQ(third.kind(), cell_type_grass);
    EXPECT_EQ(third.health(), cell_ill);
    EXPECT_EQ(third.flags(), 1);
}

TEST(Cell, CopiesKeepTheSerialOfTheirSource)
{
    const Cell source;
    // Copying does not draw a new serial, so a grid's set call keeps the source cell's serial.
    const Cell copy = source;
    EXPECT_EQ(copy.serial(), source.serial());
}

TEST(Cell, SettersStoreValuesUnchecked)
{
    Cell cell;
    cell.set_kind(CellType(42));
    cell.set_health(-5);
    cell.set_overlay(overlay_butterfly);
    // Fixed | refill gives 6 and butterfly is 4. Add_age raises the age from 6 to 7. Kind 42 and
    // health -5 are stored as given.
    cell.set_flags(board_code_fixed | board_code_refill);
    cell.set_age(6);
    cell.add_age();
    cell.set_mark(true);
    EXPECT_EQ(cell.kind(), 42);
    EXPECT_EQ(cell.health(), -5);
    EXPECT_EQ(cell.overlay(), 4);
    EXPECT_EQ(cell.flags(), 6);
    EXPECT_EQ(cell.age(), 7);
    EXPECT_TRUE(cell.mark());
}

// The default index is (-1, -1), which lies outside any grid.
TEST(CellIndex, DefaultIsNoCell) { EXPECT_EQ(CellIndex(), CellIndex(-1, -1)); }

// The less-than operator compares y first and then x, while ColumnMajorLess compares x first. For
// (3, 1) against (0, 2), row 1 comes before row 2, but column 3 comes after column 0. Equal
// indices are less in neither order.
TEST(CellIndex, RowMajorAndColumnMajorOrders)
{
    struct Case {
        CellIndex a, b;
        bool row_major_less, column_major_less;
    };
    const Case cases[] = {
        {{3, 1}, {0, 2}, true, false},                                 // an earlier row, a later column
        {{0, 2}, {3, 1}, false, true},  {{1, 4}, {2, 4}, true, true},  // same row
        {{2, 1}, {2, 3}, true, true},                                  // same column
        {{2, 3}, {2, 3}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.a.x << ", " << c.a.y << ") vs (" << c.b.x << ", " << c.b.y << ")");
        EXPECT_EQ(c.a < c.b, c.row_major_less);
        EXPECT_EQ(ColumnMajorLess()(c.a, c.b), c.column_major_less);
    }
}

// CellSet iterates in row-major order and ColumnMajorCellSet in column-major order, whatever the
// order of insertion.
TEST(CellIndex, SetsIterateInTheirOrder)
{
    const std::vector<CellIndex> cells = {{1, 1}, {0, 2}, {2, 0}, {0, 1}};
    const CellSet rows(cells.begin(), cells.end());
    const ColumnMajorCellSet columns(cells.begin(), cells.end());
    EXPECT_EQ(std::vector<CellIndex>(rows.begin(), rows.end()),
              (std::vector<CellIndex>{{2, 0}, {0, 1}, {1, 1}, {0, 2}}));
    EXPECT_EQ(std::vector<CellIndex>(columns.begin(), columns.end()),
              (std::vector<CellIndex>{{0, 1}, {0, 2}, {1, 1}, {2, 0}}));
}

TEST(CellIndex, RecordIsXThenY)
{
    // An index record is x and then y, each as an i32, and negative values pass through unchanged.
    const std::string bytes = board_records::bytes_of([](auto& out) { write_cell_index(out, CellIndex(7, -1)); });
    EXPECT_EQ(bytes, std::string(Bytes().i32(7).i32(-1)));
    board_records::Reader r(bytes);
    CellIndex read;
    read_cell_index(r.in, read);
    EXPECT_EQ(read, CellIndex(7, -1));
}

// The record is six i32 values: version, kind, health, age, overlay and flags. Here dead is 2, web
// is 2, and random | ice is 9. The mark is not written.
TEST(CellRecord, TwentyFourBytesWithAgeBeforeOverlay)
{
    Cell cell(CellType(5), cell_dead);
    cell.set_age(3);
    cell.set_overlay(overlay_web);
    cell.set_flags(board_code_random | board_code_ice);
    cell.set_mark(true);
    const std::string bytes = board_records::bytes_of([&](auto& out) { write_cell(out, cell); });
    Bytes expected;
    board_records::cell_bytes(expected, 5, 2, 3, 2, 9);
    ASSERT_EQ(bytes.size(), cell_record_size);
    EXPECT_EQ(bytes, expected.str()) << board_records::hex(bytes);

    board_records::Reader r(bytes);
    Cell read;
    const std::int32_t fresh_serial = read.serial();
    read_cell(r.in, read);
    EXPECT_TRUE(r.in);
    EXPECT_EQ(r.left(), 0);
    EXPECT_EQ(read.kind(), 5);
    EXPECT_EQ(read.health(), cell_dead);
    EXPECT_EQ(read.age(), 3);
    EXPECT_EQ(read.overlay(), overlay_web);
    EXPECT_EQ(read.flags(), 9);
    // Reading fills the stored fields in place, so the cell keeps the serial it got when it was
    // constructed.
    EXPECT_EQ(read.serial(), fresh_serial);
    EXPECT_FALSE(read.mark());
}

TEST(CellRecord, VersionIsReadWithoutATest)
{
    // The version field holds 77, and read_cell still accepts the record, taking kind 1 and flags
    // 4 from the later fields.
    const std::string bytes = Bytes().i32(77).i32(1).i32(0).i32(0).i32(0).i32(4);
    board_records::Reader r(bytes);
    Cell read;
    read_cell(r.in, read);
    EXPECT_TRUE(r.in);
    EXPECT_EQ(read.kind(), 1);
    EXPECT_EQ(read.flags(), 4);
}

}  // namespace
