// Damaged inventory records: a count the bytes cannot hold, an entry without a bonus and one whose
// object is of another class read back as no entry, never as an entry the bonus bar cannot use.
#include "petalines/bonuses/bonus_inventory.h"

#include "petalines/combs/comb_shapes.h"
#include "petalines/fixture/stream_pair.h"
#include "velto/io/stream_fixtures.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace velto::petalines;
using petalines_fixture::StreamPair;
using stream_fixtures::Bytes;

TEST(BonusInventoryRecord, CountBeyondTheBytesLeftFailsTheReadWithNoEntries)
{
    // A header, a 0 word and a count of 1000, followed by a single counted "cut". These are far
    // fewer bytes than 1000 entries need.
    const std::string bytes = Bytes().header().i32(0).i32(1000).counted("cut");
    std::stringbuf buffer(bytes, std::ios_base::in | std::ios_base::binary);
    velto::io::IStream in(&buffer);
    in.read_header();
    BonusInventory inventory;
    // An entry exists before the read, so the check below shows that a failed read leaves no
    // entries at all, not even earlier ones.
    inventory.add(CutBonus(), 1);
    inventory.read(in);
    EXPECT_FALSE(in);
    EXPECT_TRUE(inventory.items().empty());
}

TEST(BonusInventoryRecord, EntryWithoutABonusIsLeftOut)
{
    StreamPair streams;
    // A record of version 0 and count 2. "cut" with 0 and count 4 but a null object, then
    // "heal_all" with 0, count 1 and a real HealAllBonus.
    velto::io::write_pod32(streams.out, std::int32_t{0});
    velto::io::write_pod32(streams.out, std::int32_t{2});
    streams.out.write_string(std::string("cut"));
    velto::io::write_pod32(streams.out, std::int32_t{0});
    velto::io::write_pod32(streams.out, std::int32_t{4});
    // A null object written under CutBonus's class name.
    streams.out.write_object(nullptr, "class velto::petalines::CutBonus");
    streams.out.write_string(std::string("heal_all"));
    velto::io::write_pod32(streams.out, std::int32_t{0});
    velto::io::write_pod32(streams.out, std::int32_t{1});
    const HealAllBonus heal;
    streams.out.write_object(&heal);
    ASSERT_TRUE(streams.out);

    streams.start_reading();
    BonusInventory inventory;
    inventory.read(streams.in);
    // The null object leaves the stream good. Only that entry is dropped, and the next one still
    // reads.
    EXPECT_TRUE(streams.in);
    EXPECT_EQ(inventory.items().count("cut"), 0u);
    EXPECT_EQ(inventory.count("heal_all"), 1);
}

TEST(BonusInventoryRecord, ObjectOfAnotherClassFailsTheReadAndMakesNoEntry)
{
    StreamPair streams;
    velto::io::write_pod32(streams.out, std::int32_t{0});
    velto::io::write_pod32(streams.out, std::int32_t{1});
    streams.out.write_string(std::string("cut"));
    velto::io::write_pod32(streams.out, std::int32_t{0});
    velto::io::write_pod32(streams.out, std::int32_t{3});
    // A comb object written where the cut entry's bonus object belongs.
    const SmallComb comb(CellType(2), CombGameHandle());
    streams.out.write_object(&comb);
    ASSERT_TRUE(streams.out);

    streams.start_reading();
    BonusInventory inventory;
    inventory.read(streams.in);
    // Here the stream fails and the inventory ends up empty.
    EXPECT_FALSE(streams.in);
    EXPECT_TRUE(inventory.items().empty());
}

}  // namespace
