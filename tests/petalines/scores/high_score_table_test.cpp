// High-score tables: where an entry lands (ties after equal rows, a full table, the user's running
// row), the exact bytes of the ".hs" file, and the rows taken from the default scores document.
#include "petalines/scores/high_score_table.h"

#include "petalines/fixture/fixture.h"
#include "support/temp_dir.h"
#include "velto/io/stream_fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

namespace {

using namespace velto::petalines;
using stream_fixtures::Bytes;
using test_support::read_file;
using test_support::write_file;

using Rows = std::vector<HighScoreEntry>;

// Every load in this file reads its fallback rows from this document. Only the adventure mode has
// a section in it.
const std::string default_scores = petalines_fixture::path("xml/en/default_scores_en.xml");

// Each row is an i32 0, the name as a u32 length and raw bytes, the i32 points, and a u8 of 1 for
// a running game or 0 for a final score.
Bytes& row_bytes(Bytes& bytes, const HighScoreEntry& row)
{
    return bytes.i32(0).counted(row.name).i32(row.points).u8(row.in_game ? 1 : 0);
}

// The file is the stream header, a u32 row count, then the rows in table order.
std::string file_bytes(const Rows& rows)
{
    Bytes bytes;
    bytes.header().u32(static_cast<std::uint32_t>(rows.size()));
    for (const HighScoreEntry& row : rows)
        row_bytes(bytes, row);
    return bytes;
}

// Ten final rows scoring 1000, 900, ... 100.
Rows full_rows()
{
    // Rows run from 1000 down to 100, so the last row, at 100, is what a new score must beat.
    Rows rows;
    for (int i = 0; i < 10; ++i)
        rows.push_back({"p" + std::to_string(i), 1000 - 100 * i, false});
    return rows;
}

// A table loaded from a file holding the rows.
struct Table {
    // temp is declared before file, so it already exists when file's initializer calls temp.file.
    test_support::TempDir temp;
    std::string file = temp.file("adventure.hs");
    HighScoreTable table;

    // Writing the file before load makes the table start from exactly these rows instead of the
    // defaults.
    explicit Table(const Rows& rows)
    {
        write_file(file, file_bytes(rows));
        table.load("adventure", file, default_scores);
    }
};

TEST(HighScoreTable, WhereAnEntryLands)
{
    // The entry as literals, which keeps the table of cases free of strings to copy.
    struct Entry {
        const char* name;
        std::int32_t points;
        bool in_game;
    };
    struct Case {
        const char* what;
        Rows before;
        Entry entry;
        std::int32_t place;
        Rows after;
    };
    Rows full = full_rows();
    Rows full_with_running = full;
    // Ann's running row at place 3 holds 700. A final Ann score of 5 removes that row, freeing a
    // place, so the 5 enters last at place 9.
    full_with_running[3] = {"Ann", 700, true};
    Rows full_with_running_after(full_with_running);
    full_with_running_after.erase(full_with_running_after.begin() + 3);
    full_with_running_after.push_back({"Ann", 5, false});
    Rows full_with_ann = full;
    // Ann at 150 beats the last row's 100, which drops out. She lands at place 9 behind the 200
    // row.
    full_with_ann[9] = {"Ann", 150, false};

    // Names compare case-sensitively: "ann"'s running row survives Ann's new one. Only a running
    // row of the same name is replaced, while final rows stay.
    const Case cases[] = {
        {"into an empty table", {}, {"Ann", 50, false}, 0, {{"Ann", 50, false}}},
        {"a tie goes after the equal row",
         {{"Bob", 50, false}},
         {"Ann", 50, false},
         1,
         {{"Bob", 50, false}, {"Ann", 50, false}}},
        {"a better score goes first",
         {{"Bob", 50, false}, {"Cid", -3, false}},
         {"Ann", 51, false},
         0,
         {{"Ann", 51, false}, {"Bob", 50, false}, {"Cid", -3, false}}},
        {"negative scores compare signed",
         {{"Bob", 50, false}, {"Cid", -3, false}},
         {"Ann", -2, false},
         1,
         {{"Bob", 50, false}, {"Ann", -2, false}, {"Cid", -3, false}}},
        {"a full table keeps out a score equal to its last", full, {"Ann", 100, false}, -1, full},
        {"a full table takes a better score and drops its last", full, {"Ann", 150, false}, 9, full_with_ann},
        {"the running row makes room even for the lowest final score",
         full_with_running,
         {"Ann", 5, false},
         9,
         full_with_running_after},
        {"saving again replaces the running row and sorts it anew",
         {{"Ann", 10, true}, {"Bob", 5, false}},
         {"Ann", 20, true},
         0,
         {{"Ann", 20, true}, {"Bob", 5, false}}},
        {"a final score replaces the running row even when lower",
         {{"Ann", 90, true}, {"Bob", 5, false}},
         {"Ann", 1, false},
         1,
         {{"Bob", 5, false}, {"Ann", 1, false}}},
        {"final rows of the name and other names' running rows stay",
         {{"Ann", 90, false}, {"Bob", 60, true}, {"ann", 40, true}},
         {"Ann", 50, true},
         2,
         {{"Ann", 90, false}, {"Bob", 60, true}, {"Ann", 50, true}, {"ann", 40, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Table t(c.before);
        // insert returns the zero-based place of the new row, or -1 when it stays out.
        EXPECT_EQ(t.table.insert({c.entry.name, c.entry.points, c.entry.in_game}), c.place);
        EXPECT_EQ(t.table.rows(), c.after);
        // Written after every insert, also when the table did not change.
        EXPECT_EQ(read_file(t.file), file_bytes(c.after));
    }
}

TEST(HighScoreTable, FileBytes)
{
    test_support::TempDir temp;
    const std::string file = temp.file("profiles/survival.hs");
    HighScoreTable table;
    // The survival mode has no defaults section, so the table starts empty. The file sits in a
    // subdirectory not yet present.
    table.load("survival", file, default_scores);
    ASSERT_EQ(table.size(), 0);
    EXPECT_EQ(table.path(), file);
    EXPECT_EQ(table.capacity(), 10);

    table.insert({"Ann", 300, true});
    table.insert({"Bob", 0x01020304, false});
    // Bob comes first on the higher score. The points 0x01020304 show up as bytes 4, 3, 2, 1,
    // exposing the little-endian byte order.
    const std::string expected = Bytes()
                                     .raw("velto::io::Stream")
                                     .u32(2)
                                     .u32(2)
                                     .i32(0)
                                     .u32(3)
                                     .raw("Bob")
                                     .u8(4)
                                     .u8(3)
                                     .u8(2)
                                     .u8(1)
                                     .u8(0)
                                     .i32(0)
                                     .u32(3)
                                     .raw("Ann")
                                     .i32(300)
                                     .u8(1);
    EXPECT_EQ(read_file(file), expected);

    // Ann's row turns final in place and the file is rewritten at once.
    table.close_in_game("Ann");
    EXPECT_EQ(table.at(1), (HighScoreEntry{"Ann", 300, false}));
    EXPECT_EQ(read_file(file), file_bytes({{"Bob", 0x01020304, false}, {"Ann", 300, false}}));

    HighScoreTable reread;
    reread.load("survival", file, default_scores);
    EXPECT_EQ(reread.rows(), table.rows());
}

TEST(HighScoreTable, ACountAfterTheLongCountMarkerIsRead)
{
    test_support::TempDir temp;
    Bytes bytes;
    // 0xFFFFFFFE marks that the real count, 2, follows as a further u32.
    bytes.header().u32(0xFFFFFFFE).u32(2);
    row_bytes(bytes, {"Ann", 9, false});
    row_bytes(bytes, {"Bob", 4, true});
    write_file(temp.file("a.hs"), bytes);
    HighScoreTable table;
    table.load("adventure", temp.file("a.hs"), default_scores);
    EXPECT_EQ(table.rows(), (Rows{{"Ann", 9, false}, {"Bob", 4, true}}));
}

TEST(HighScoreTable, AtRefusesIndicesOutsideTheRows)
{
    Table t({{"Ann", 9, false}});
    EXPECT_EQ(t.table.at(0).name, "Ann");
    // -1, one past the single row, and the capacity 10 are all refused with std::out_of_range.
    for (const std::int32_t index : {-1, 1, 10}) {
        try {
            t.table.at(index);
            ADD_FAILURE() << index;
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "invalid vector<T> subscript");
        }
    }
}

TEST(HighScoreTable, AMissingFileIsFilledFromTheDefaultScoresSorted)
{
    test_support::TempDir temp;
    const std::string file = temp.file("profiles/adventure.hs");
    HighScoreTable table;
    table.load("adventure", file, default_scores);
    // Rows without both attributes are skipped; "650 apples" reads as 650; the tie keeps the
    // document's order.
    const Rows expected = {{"Zo\xC3\xAB", 900, false}, {"Eve", 650, false}, {"Mia", 300, false}, {"Tom", 300, false}};
    EXPECT_EQ(table.rows(), expected);
    EXPECT_EQ(read_file(file), file_bytes(expected));
}

// Neither case has default rows. The table stays empty, and no file is written for it.
TEST(HighScoreTable, WithoutDefaultsTheTableStaysEmpty)
{
    struct Case {
        const char* what;
        std::string mode;
        std::string document;
    };
    const Case cases[] = {
        {"no section for the mode", "survival", default_scores},
        {"no document", "adventure", petalines_fixture::path("xml/en/missing.xml")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::TempDir temp;
        HighScoreTable table;
        table.load(c.mode, temp.file(c.mode + ".hs"), c.document);
        EXPECT_EQ(table.size(), 0);
        EXPECT_FALSE(std::filesystem::exists(temp.file(c.mode + ".hs")));
    }
}

}  // namespace
