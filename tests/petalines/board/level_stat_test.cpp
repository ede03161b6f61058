// Level statistics: the counters and their 28-byte record, which leaves the time out.
#include "petalines/board/level_stat.h"

#include "petalines/board/board_records.h"

#include <gtest/gtest.h>

namespace {

using namespace velto::petalines;
using board_records::Bytes;
using board_records::Reader;

// Points are added twice so that the total 155 = 120 + 35 shows they accumulate, and the avalanche
// is raised to 4 and then offered 2, so the test can check that only a larger value is kept.
LevelStat sample()
{
    LevelStat stat;
    stat.add_points(120);
    stat.add_points(35);
    stat.add_gold(7);
    for (int i = 0; i < 3; ++i)
        stat.add_turn();
    stat.raise_max_avalanche(4);
    stat.raise_max_avalanche(2);
    stat.add_comb();
    stat.add_butterfly();
    stat.add_butterfly();
    stat.set_time(12.5f);
    return stat;
}

TEST(LevelStat, CountsAndKeepsTheLongestChain)
{
    LevelStat stat = sample();
    EXPECT_EQ(stat.points(), 155);
    EXPECT_EQ(stat.gold(), 7);
    EXPECT_EQ(stat.turns(), 3);
    EXPECT_EQ(stat.max_avalanche(), 4) << "a shorter chain changes nothing";
    EXPECT_EQ(stat.combs(), 1);
    EXPECT_EQ(stat.butterflies(), 2);
    EXPECT_EQ(stat.time(), 12.5f);
    // After reset, every counter and the time must be back to zero, as the checks below show.
    stat.reset();
    for (std::int32_t value :
         {stat.points(), stat.gold(), stat.turns(), stat.max_avalanche(), stat.combs(), stat.butterflies()})
        EXPECT_EQ(value, 0);
    EXPECT_EQ(stat.time(), 0.0f);
}

TEST(LevelStat, RecordIsTwentyEightBytesWithoutTheTime)
{
    // Seven 32-bit words make 7 × 4 = 28 bytes: a leading 0 word, then points 155, gold 7, turns
    // 3, max avalanche 4, combs 1 and butterflies 2. The 12.5 time of sample() has no place in
    // them.
    const std::string bytes = Bytes().i32(0).i32(155).i32(7).i32(3).i32(4).i32(1).i32(2);
    ASSERT_EQ(bytes.size(), level_stat_record_size);
    EXPECT_EQ(board_records::bytes_of([](velto::io::OStream& out) { write_level_stat(out, sample()); }), bytes);

    LevelStat loaded;
    // The time and points are set beforehand so the test shows that reading replaces the points (9
    // becomes 155) and clears the time instead of adding to them.
    loaded.set_time(3.0f);
    loaded.add_points(9);
    // The leading word is replaced by 17 and a trailing word 99 is appended. The read still
    // succeeds and leaves exactly those 4 bytes, so the first word's value is not required and the
    // record has a fixed length.
    Reader reader(Bytes().i32(17).raw(bytes.substr(4)).i32(99));
    read_level_stat(reader.in, loaded);
    EXPECT_TRUE(reader.in);
    EXPECT_EQ(reader.left(), 4) << "the record ends after 28 bytes";
    EXPECT_EQ(loaded.points(), 155);
    EXPECT_EQ(loaded.gold(), 7);
    EXPECT_EQ(loaded.turns(), 3);
    EXPECT_EQ(loaded.max_avalanche(), 4);
    EXPECT_EQ(loaded.combs(), 1);
    EXPECT_EQ(loaded.butterflies(), 2);
    EXPECT_EQ(loaded.time(), 0.0f) << "a loaded statistics has no time";
}

TEST(LevelStat, ShortRecordFailsTheStream)
{
    // Only 3 × 4 = 12 of the 28 bytes are present.
    Reader reader(Bytes().i32(0).i32(1).i32(2));
    LevelStat stat;
    read_level_stat(reader.in, stat);
    EXPECT_FALSE(reader.in);
}

}  // namespace
