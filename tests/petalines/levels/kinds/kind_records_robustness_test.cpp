// Damaged level-kind records: counts the bytes cannot hold and records cut short fail the stream
// without reading past it, and a current-level record cut anywhere gives no level.
#include "petalines/desc/levels_desc.h"
#include "petalines/fixture/stream_pair.h"
#include "petalines/levels/kinds/clear_web_level.h"
#include "petalines/levels/kinds/gather_petalines_level.h"
#include "petalines/levels/kinds/kind_board.h"
#include "petalines/levels/level_factory.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using namespace kind_board;

// The count is close to the int32 maximum, but only 8 bytes of entries follow it, so the bytes
// cannot hold that many entries.
TEST(GatheredCountsRecord, AHugeCountFailsTheStreamAndLeavesNoCounts)
{
    petalines_fixture::StreamPair pair;
    velto::io::write_pod32(pair.out, std::int32_t{0x7FFFFFF0});
    velto::io::write_pod32(pair.out, std::int32_t{1});
    velto::io::write_pod32(pair.out, std::int32_t{2});
    pair.start_reading();
    // The counts start with one entry, so the empty check shows that the failed read clears what
    // was there before.
    GatheredCounts counts{{CellType(3), 1}};
    read_gathered_counts(pair.in, counts);
    EXPECT_FALSE(pair.in);
    EXPECT_TRUE(counts.empty());
}

TEST(LevelRecord, ACurrentLevelRecordCutAnywhereGivesNoLevelOrAFailedStream)
{
    petalines_fixture::SkinFixture files;
    test_support::TempDir folder;
    test_support::write_file(folder.file("levels.xml"),
                             R"(<root><boards><b width="3" height="2" position="100,50" dimensions="200,150" )"
                             R"(cells="5,5,5,5,5,5"/></boards><adventure board="b" petalines_count="5" )"
                             R"(petalines_set="spring" skin_size_set="big"><park><level mode="clear_web" )"
                             R"(percent="0.5"/></park></adventure></root>)");
    const LevelsDesc levels("root/adventure", folder.file("levels.xml"));
    KindServices services;
    services.sound = [](const std::string&) {};
    std::unique_ptr<Level> level = level_factory(nullptr, levels, "park", 0, services);
    ASSERT_NE(level, nullptr);
    level->init_board();
    petalines_fixture::StreamPair whole;
    // This is the number of bytes a fresh pair already holds, so the substring below keeps only
    // what write_level added.
    const std::size_t header = whole.bytes().size();
    write_level(whole.out, level.get());
    const std::string record = whole.bytes().substr(header);
    // Every strict prefix is tried, from no bytes to one byte short of the whole record; the full
    // record itself is not read.
    for (std::size_t cut = 0; cut < record.size(); ++cut) {
        petalines_fixture::StreamPair pair;
        pair.out.write_bytes(record.data(), cut);
        pair.start_reading();
        // Only the stream state is checked; the returned level is left unexamined.
        const std::unique_ptr<Level> read = read_level(pair.in, nullptr, levels, services);
        EXPECT_FALSE(pair.in) << "cut after " << cut << " bytes";
    }
}

}  // namespace
