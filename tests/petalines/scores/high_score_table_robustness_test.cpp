// Damaged ".hs" files: every one is set aside as "<file>.bad" and the table is filled from the
// default scores; files with more rows than a table holds keep the best ten; no truncation or
// flipped byte crashes.
#include "petalines/scores/high_score_table.h"

#include "petalines/fixture/damaged_records.h"
#include "petalines/fixture/fixture.h"
#include "support/temp_dir.h"
#include "velto/io/stream_fixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace velto::petalines;
using stream_fixtures::Bytes;
using test_support::read_file;
using test_support::write_file;

const std::string default_scores = petalines_fixture::path("xml/en/default_scores_en.xml");

std::string rows_bytes(std::uint32_t count, int rows_written)
{
    Bytes bytes;
    bytes.u32(count);
    for (int i = 0; i < rows_written; ++i)
        bytes.i32(0).counted("P" + std::to_string(i)).i32(1000 - i).u8(0);
    return bytes;
}

TEST(HighScoreTableRobustness, DamagedFilesAreSetAsideForTheDefaults)
{
    const std::string two_rows = Bytes().header().raw(rows_bytes(2, 2));
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"cut inside the second row", two_rows.substr(0, two_rows.size() - 2)},
        {"count beyond the file", Bytes().header().raw(rows_bytes(0x7FFFFFFF, 2))},
        {"marker without a count", Bytes().header().u32(0xFFFFFFFE)},
        {"name length beyond the file", Bytes().header().u32(1).i32(0).u32(0xFFFFFFF0)},
        {"header only", Bytes().header()},
        {"empty file", ""},
        // Read as the older layout without a header these would be valid tables: an empty one,
        // and the same two rows.
        {"zero-filled", std::string(two_rows.size(), '\0')},
        {"without its header", two_rows.substr(21)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::TempDir temp;
        const std::string file = temp.file("adventure.hs");
        write_file(file, c.bytes);
        HighScoreTable table;
        table.load("adventure", file, default_scores);
        ASSERT_EQ(table.size(), 4);
        EXPECT_EQ(table.at(0).points, 900);
        EXPECT_EQ(read_file(file + ".bad"), c.bytes);
        HighScoreTable reread;
        reread.load("adventure", file, default_scores);
        EXPECT_EQ(reread.rows(), table.rows());
    }
}

TEST(HighScoreTableRobustness, AFileWithMoreRowsThanATableHoldsKeepsTheFirstTen)
{
    test_support::TempDir temp;
    const std::string file = temp.file("adventure.hs");
    write_file(file, Bytes().header().raw(rows_bytes(25, 25)));
    HighScoreTable table;
    table.load("adventure", file, default_scores);
    ASSERT_EQ(table.size(), 10);
    EXPECT_EQ(table.at(9).name, "P9");
    EXPECT_EQ(table.insert({"Ann", 1, false}), -1);
    EXPECT_EQ(table.size(), 10);
}

TEST(HighScoreTableRobustness, EveryTruncationAndFlippedByteEndsQuietly)
{
    std::vector<HighScoreEntry> rows;
    petalines_fixture::expect_damage_handled(
        rows_bytes(3, 3), [&](velto::io::IStream& in) { read_high_scores(in, rows, 10); },
        [&](velto::io::IStream&) { EXPECT_LE(rows.size(), 10u); });
}

}  // namespace
