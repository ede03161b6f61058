// Damaged grid records: lengths beyond the bytes left, cell counts that are not width x height,
// sizes that are not positive, truncations and flipped bytes. Each is refused as a stream failure
// and leaves an empty grid that no address reaches; none crashes.
#include "petalines/cells/cell_grid.h"

#include "petalines/board/board_records.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using namespace velto::petalines;
using board_records::Bytes;
using board_records::Reader;

Bytes grid_bytes(std::uint32_t count, std::int32_t width, std::int32_t height, std::uint32_t cells_written)
{
    Bytes bytes;
    bytes.i32(0).u32(count);
    for (std::uint32_t i = 0; i < cells_written; ++i)
        board_records::cell_bytes(bytes, 1, 0, 0, 0, 1);
    return bytes.i32(width).i32(height);
}

void expect_refused(const std::string& bytes)
{
    {
        Reader r(bytes);
        CellGrid grid;
        grid.resize(3, 3);
        grid.load(r.in);
        // The stream itself reports the damage, and the grid comes back with no cells and sizes
        // reset to 0.
        EXPECT_FALSE(r.in);
        EXPECT_TRUE(grid.cells().empty());
        EXPECT_EQ(grid.width(), 0);
        EXPECT_EQ(grid.height(), 0);
        // At (0, 0) is refused because no cells are left, not because of the sizes.
        EXPECT_THROW(grid.at(0, 0), std::out_of_range);
    }
    {
        Reader r(bytes, velto::io::Stream::state_fail);
        CellGrid grid;
        grid.resize(3, 3);
        // The throw must come after the grid was emptied, so a caller who catches it still holds a
        // consistent empty grid.
        EXPECT_THROW(grid.load(r.in), velto::io::Failure);
        EXPECT_TRUE(grid.cells().empty());
        EXPECT_EQ(grid.width(), 0);
    }
}

TEST(CellGridRobustness, DamagedRecordsAreRefused)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Example: 65536 x 65537 is 2^32 + 65536. A product wrapped to 32 bits would read 65536, and
    // no reading of it matches the single cell written.
    const Case cases[] = {
        {"count beyond the bytes left", grid_bytes(0x7FFFFFFF, 2, 2, 4)},
        {"marked count beyond the bytes left", Bytes().i32(0).u32(0xFFFFFFFE).u32(0xFFFFFFFF).i32(1).i32(1)},
        {"marker without a count", Bytes().i32(0).u32(0xFFFFFFFE)},
        {"one cell more than the bytes hold", grid_bytes(5, 5, 1, 4)},
        {"cells for 2 x 2 in a 3 x 2 grid", grid_bytes(4, 3, 2, 4)},
        {"cells with zero width", grid_bytes(2, 0, 2, 2)},
        {"cells with negative sizes", grid_bytes(4, -2, -2, 4)},
        {"empty grid with a negative width", grid_bytes(0, -1, 5, 0)},
        {"sizes whose product overflows 32 bits", grid_bytes(1, 65536, 65537, 1)},
        {"no height", Bytes().i32(0).u32(0).i32(8)},
        {"no count", Bytes().i32(0)},
        {"nothing", Bytes()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expect_refused(c.bytes);
    }
}

TEST(CellGridRobustness, EveryTruncationAndFlippedByteEndsQuietly)
{
    // This record is 4 + 4 + 6 x 24 + 8 = 160 bytes, and every strict prefix, from empty to 159
    // bytes, must be refused.
    const std::string whole = grid_bytes(6, 3, 2, 6);
    for (std::size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(testing::Message() << "first " << length << " bytes");
        expect_refused(whole.substr(0, length));
    }
    for (std::size_t at = 0; at < whole.size(); ++at) {
        std::string damaged = whole;
        // XOR with 0x80 flips the top bit of one byte. Some flips land in cell fields and still
        // give a valid record, so acceptance alone is not checked.
        damaged[at] = static_cast<char>(damaged[at] ^ 0x80);
        Reader r(damaged);
        CellGrid grid;
        grid.load(r.in);
        // Whatever was accepted is whole: exactly width x height cells.
        if (r.in && !grid.cells().empty()) {
            // The product is taken in 64 bits so that flipped sizes cannot wrap and hide a
            // mismatch.
            EXPECT_EQ(static_cast<std::int64_t>(grid.cells().size()), std::int64_t{grid.width()} * grid.height());
            EXPECT_NO_THROW(grid.at(grid.width() - 1, grid.height() - 1));
        } else if (!r.in) {
            EXPECT_TRUE(grid.cells().empty());
        }
    }
}

}  // namespace
