// The simple cell generator: the kinds chosen once per level from the 15-bit generator, the cells
// it makes and its record.
#include "petalines/rules/cell_generator.h"

#include "kit/util/random.h"
#include "petalines/board/board_records.h"
#include "petalines/desc/level_desc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

using namespace velto::petalines;
using board_records::Bytes;
using board_records::Reader;

LevelDesc desc_with_kinds(std::int32_t count)
{
    LevelDesc desc;
    desc.petalines_count = count;
    return desc;
}

// Starting the vector non-empty makes every comparison below fail if kinds() appended to its
// argument rather than replacing it.
std::vector<CellType> kinds_of(const CellGenerator& generator)
{
    std::vector<CellType> kinds{cell_type_grass};  // emptied by the call
    generator.kinds(kinds);
    return kinds;
}

// The 15-bit sequence as the framework documents it, to foretell the kinds a seed gives.
struct Lcg {
    // Holds the full 32-bit state; next() returns only bits 16 to 30 of it, so each value is in
    // 0..32767.
    std::uint32_t state;
    int next()
    {
        // Unsigned arithmetic wraps modulo 2^32. For seed 1234: 1234 * 214013 + 2531011 =
        // 266623053, which does not wrap, and (266623053 >> 16) & 0x7FFF = 4068.
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    }
};

// The prediction holds only if the constructor draws from Kit's sequence exactly as this loop
// does: one draw per removed kind, taken modulo the kinds still left.
TEST(SimpleCellGenerator, DropsRandomKindsFromTheFrameworkSequence)
{
    Lcg lcg{1234};
    // Erasing keeps the survivors in ascending order. With seed 1234 the first draw is 4068, and
    // 4068 % 8 = 4 removes CellType(4). Two more draws bring the list down to five.
    std::vector<CellType> expected{CellType(0), CellType(1), CellType(2), CellType(3),
                                   CellType(4), CellType(5), CellType(6), CellType(7)};
    while (expected.size() > 5)
        expected.erase(expected.begin() + lcg.next() % static_cast<int>(expected.size()));

    // Reseeding with the same value lines Kit's sequence up with the Lcg above.
    Kit::SeedRand(1234);
    const SimpleCellGenerator generator(desc_with_kinds(5));
    EXPECT_EQ(kinds_of(generator), expected);
}

// Counts above eight clamp to eight, and zero or negative counts give no kinds. Every case must
// also come out sorted and free of duplicates.
TEST(SimpleCellGenerator, KindCountIsClampedToTheEightFlowers)
{
    struct Case {
        std::int32_t petalines_count;
        std::size_t kinds;
    };
    for (const Case& c : {Case{8, 8}, Case{12, 8}, Case{1, 1}, Case{0, 0}, Case{-3, 0}}) {
        Kit::SeedRand(7);
        const SimpleCellGenerator generator(desc_with_kinds(c.petalines_count));
        const std::vector<CellType> kinds = kinds_of(generator);
        EXPECT_EQ(kinds.size(), c.kinds) << "petalines_count " << c.petalines_count;
        EXPECT_TRUE(std::is_sorted(kinds.begin(), kinds.end()));
        EXPECT_EQ(std::set<CellType>(kinds.begin(), kinds.end()).size(), kinds.size());
    }
}

TEST(SimpleCellGenerator, MakesCellsOfTheKindsInPlayOnly)
{
    Kit::SeedRand(99);
    SimpleCellGenerator generator(desc_with_kinds(3));
    const std::vector<CellType> kinds = kinds_of(generator);
    std::set<CellType> seen;
    // The first cell only sets the baseline serial. Each of the 300 cells after it must carry a
    // strictly larger serial.
    std::int32_t last_serial = generator.next_cell().serial();
    for (int i = 0; i < 300; ++i) {
        const Cell cell = generator.next_cell();
        EXPECT_GT(cell.serial(), last_serial);
        last_serial = cell.serial();
        EXPECT_EQ(cell.health(), cell_healthy);
        seen.insert(cell.kind());
    }
    // The std::set iterates in ascending order, so this comparison relies on kinds() being sorted.
    // It also expects 300 draws to hit all three kinds.
    EXPECT_EQ(std::vector<CellType>(seen.begin(), seen.end()), kinds);
}

// With no kinds, next_cell still returns a cell, of kind cell_type_none, rather than failing.
TEST(SimpleCellGenerator, WithoutKindsMakesEmptyCells)
{
    SimpleCellGenerator generator(desc_with_kinds(0));
    EXPECT_EQ(generator.next_cell().kind(), cell_type_none);
}

// The record layout is an i32 version of 0, a u32 count, then one i32 per kind in the generator's
// order.
TEST(SimpleCellGenerator, RecordIsVersionThenCountedKinds)
{
    Kit::SeedRand(5);
    const SimpleCellGenerator generator(desc_with_kinds(3));
    const std::vector<CellType> kinds = kinds_of(generator);
    Bytes expected;
    expected.i32(0).u32(3);
    for (CellType kind : kinds)
        expected.i32(kind);
    EXPECT_EQ(board_records::bytes_of([&](velto::io::OStream& out) { generator.save(out); }), expected.str());

    // Loading over a generator with other kinds keeps the same kinds, whatever the sequence does.
    Kit::SeedRand(77);
    // This generator starts with eight kinds chosen from another seed, so matching afterwards
    // proves the load replaced them rather than merging.
    SimpleCellGenerator loaded(desc_with_kinds(8));
    Reader reader(expected);
    loaded.load(reader.in);
    EXPECT_TRUE(reader.in);
    // Nothing is left unread, so load consumes exactly the record and no more.
    EXPECT_EQ(reader.left(), 0);
    EXPECT_EQ(kinds_of(loaded), kinds);
}

// 0xFFFFFFFE is not a count: the real u32 count follows it. The kinds come back in record order (6
// before 1), not sorted.
TEST(SimpleCellGenerator, LoadsTheLongCountMarkerAndAnEmptyList)
{
    SimpleCellGenerator generator(desc_with_kinds(8));
    Reader marked(Bytes().i32(0).u32(0xFFFFFFFE).u32(2).i32(6).i32(1));
    generator.load(marked.in);
    EXPECT_EQ(kinds_of(generator), (std::vector<CellType>{CellType(6), CellType(1)}));
    EXPECT_EQ(marked.left(), 0);

    // A zero count over a loaded generator clears its kinds and leaves the stream good.
    Reader empty(Bytes().i32(0).u32(0));
    generator.load(empty.in);
    EXPECT_TRUE(empty.in);
    EXPECT_TRUE(kinds_of(generator).empty());
}

TEST(SimpleCellGenerator, CountBeyondTheRecordFailsAndLeavesNoKinds)
{
    SimpleCellGenerator generator(desc_with_kinds(8));
    // A count of 0x40000000 would need four bytes per kind, yet only one i32 follows.
    Reader reader(Bytes().i32(0).u32(0x40000000).i32(3));
    generator.load(reader.in);
    EXPECT_FALSE(reader.in);
    EXPECT_TRUE(kinds_of(generator).empty());
    EXPECT_EQ(generator.next_cell().kind(), cell_type_none);
}

}  // namespace
