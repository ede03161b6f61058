// The fairy's bonds: the built-in bond map, breaking, and the record with its count escape.
#include "petalines/controls/level_kinds/fairy_bonds.h"

#include "petalines/fixture/stream_pair.h"
#include "petalines/io/record_io.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace velto::petalines;
using petalines_fixture::StreamPair;

// Lists bond presence by index 0..bond_count−1, so it can be compared with a literal expected
// list.
std::vector<bool> flags_of(const FairyBonds& bonds)
{
    std::vector<bool> flags;
    for (int i = 0; i < FairyBonds::bond_count; ++i)
        flags.push_back(bonds.is_present(i));
    return flags;
}

// Writes one 32-bit word the way the record stores it; it is used to build records by hand for
// load.
void write_i32(velto::io::OStream& out, std::int32_t value) { velto::io::write_pod32(out, value); }

TEST(FairyBonds, TheBuiltInMapTiesSixCellsToTheSixBonds)
{
    const FairyBonds bonds;
    // Pairs are cell (x, y) → bond index, one cell for each of the six bonds.
    const FairyBonds::CellBonds expected{{{2, 3}, 0}, {{5, 3}, 1}, {{5, 5}, 2}, {{4, 7}, 3}, {{3, 7}, 4}, {{2, 5}, 5}};
    EXPECT_EQ(bonds.cells(), expected);
    EXPECT_EQ(flags_of(bonds), std::vector<bool>(6, true));
}

TEST(FairyBonds, ABondBreaksOnceAtItsOwnCellOnly)
{
    FairyBonds bonds;
    EXPECT_FALSE(bonds.break_at({3, 3})) << "no bond there";
    EXPECT_TRUE(bonds.break_at({4, 7}));
    // Breaking reports only a change. A second break at the same cell returns false and changes
    // nothing.
    EXPECT_FALSE(bonds.break_at({4, 7})) << "already broken";
    EXPECT_EQ(flags_of(bonds), (std::vector<bool>{true, true, true, false, true, true}));
    EXPECT_EQ(bonds.cells().size(), 6u) << "the cell keeps its entry";
}

TEST(FairyBonds, RecordRestoresBrokenBondsAndItsBytesAreFixed)
{
    FairyBonds saved;
    saved.break_at({5, 3});  // bond 1
    saved.break_at({3, 7});  // bond 4
    StreamPair pair;
    // The stream pair may already hold bytes before save, so the record's size is measured from
    // this mark.
    const std::size_t header = pair.bytes().size();
    saved.save(pair.out);
    // version, count 6, six entries of 12 bytes, count 6, six flag bytes
    EXPECT_EQ(pair.bytes().size() - header, std::size_t(4 + 4 + 6 * 12 + 4 + 6));
    const std::string flag_bytes = pair.bytes().substr(pair.bytes().size() - 6);
    // Flags are in bond order, 1 for present and 0 for broken; bonds 1 and 4 were broken above.
    EXPECT_EQ(flag_bytes, std::string("\x01\x00\x01\x01\x00\x01", 6));
    pair.start_reading();
    FairyBonds loaded;
    loaded.load(pair.in);
    EXPECT_TRUE(pair.in);
    EXPECT_EQ(flags_of(loaded), (std::vector<bool>{true, false, true, true, false, true}));
    EXPECT_EQ(loaded.cells(), saved.cells());
}

// A hand-made record: version, a map of two cells, then the flags with the given count words.
void write_record(velto::io::OStream& out, const std::vector<std::int32_t>& count_words,
                  const std::vector<std::uint8_t>& flags)
{
    // The version word, then a map count of 2.
    write_i32(out, 0);
    write_i32(out, 2);
    // The record's map ties (1, 1) to bond 4 and (0, 2) to bond 0.
    for (const auto& [x, y, bond] : {std::array<std::int32_t, 3>{1, 1, 4}, std::array<std::int32_t, 3>{0, 2, 0}}) {
        write_i32(out, x);
        write_i32(out, y);
        write_i32(out, bond);
    }
    // Either a single plain count, or the escape −2 followed by the real count.
    for (std::int32_t word : count_words)
        write_i32(out, word);
    out.write_bytes(flags.data(), flags.size());
}

TEST(FairyBonds, FlagRecordsWithTheEscapeShortOrLongCountsRead)
{
    struct Case {
        const char* name;
        std::vector<std::int32_t> count_words;
        std::vector<std::uint8_t> flags;
        std::vector<bool> expected;
    };
    // Case 1: −2 escapes to a count of 6, so six bytes are read. Case 2: a count of 2 sets only
    // bonds 0 and 1; the others keep their default of present. Case 3: a count of 8 consumes all
    // eight bytes but keeps the first six.
    const Case cases[] = {
        {"the count escape -2 then 6", {-2, 6}, {1, 0, 1, 1, 1, 0}, {true, false, true, true, true, false}},
        {"fewer flags leave the rest present", {2}, {0, 0}, {false, false, true, true, true, true}},
        {"flags beyond the six are read and dropped",
         {8},
         {1, 1, 1, 1, 1, 0, 0, 0},
         {true, true, true, true, true, false}},
    };
    for (const Case& c : cases) {
        StreamPair pair;
        write_record(pair.out, c.count_words, c.flags);
        // A sentinel after the record. Reading 77 afterwards proves that load consumed exactly the
        // record's bytes, no more and no less.
        write_i32(pair.out, 77);  // what follows the record
        pair.start_reading();
        FairyBonds bonds;
        bonds.load(pair.in);
        std::int32_t next = 0;
        velto::io::read_pod32(pair.in, next);
        EXPECT_TRUE(pair.in) << c.name;
        EXPECT_EQ(next, 77) << c.name << ": the record is read to its end";
        EXPECT_EQ(flags_of(bonds), c.expected) << c.name;
        const FairyBonds::CellBonds map{{{1, 1}, 4}, {{0, 2}, 0}};
        EXPECT_EQ(bonds.cells(), map) << c.name << ": the saved map replaces the built-in one";
    }
}

TEST(FairyBonds, ATruncatedRecordFailsTheStreamWithoutBreakingMoreBonds)
{
    StreamPair pair;
    // The count claims six flags but only two bytes follow. Had flags been taken one by one, the
    // leading 0 would have broken bond 0.
    write_record(pair.out, {6}, {0, 1});
    pair.start_reading();
    FairyBonds bonds;
    bonds.load(pair.in);
    EXPECT_FALSE(pair.in);
    EXPECT_EQ(flags_of(bonds), (std::vector<bool>{true, true, true, true, true, true}))
        << "a count the bytes cannot hold is refused before any flag is taken";
}

}  // namespace
