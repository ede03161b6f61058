// The cell generator's record cut short at every length or with damaged counts: the stream fails
// (or throws under its exception mask), nothing is reserved for a count the bytes cannot hold,
// and the generator keeps only kinds it read whole.
#include "petalines/rules/cell_generator.h"

#include "petalines/board/board_records.h"
#include "petalines/desc/level_desc.h"

#include <gtest/gtest.h>

#include <exception>
#include <vector>

namespace {

using namespace velto::petalines;
using board_records::Bytes;
using board_records::Reader;

std::vector<CellType> kinds_of(const CellGenerator& generator)
{
    std::vector<CellType> kinds;
    generator.kinds(kinds);
    return kinds;
}

TEST(CellGeneratorRobustness, EveryTruncationFailsCleanly)
{
    const std::string whole = Bytes().i32(0).u32(0xFFFFFFFE).u32(3).i32(4).i32(0).i32(7);
    for (std::size_t length = 0; length < whole.size(); ++length) {
        SimpleCellGenerator generator(LevelDesc{});
        Reader reader(whole.substr(0, length));
        generator.load(reader.in);
        EXPECT_FALSE(reader.in) << length << " bytes";
        EXPECT_LE(kinds_of(generator).size(), 3u);
        EXPECT_EQ(generator.next_cell().kind() == cell_type_none, kinds_of(generator).empty());
    }
}

TEST(CellGeneratorRobustness, HugeCountsThrowUnderTheExceptionMask)
{
    for (std::uint32_t count : {0xFFFFFFFFu, 0x7FFFFFFFu, 0x40000001u}) {
        SimpleCellGenerator generator(LevelDesc{});
        Reader reader(Bytes().i32(0).u32(count).i32(1).i32(2), velto::io::Stream::state_fail);
        EXPECT_THROW(generator.load(reader.in), std::exception) << count;
        EXPECT_TRUE(kinds_of(generator).empty());
    }
}

}  // namespace
