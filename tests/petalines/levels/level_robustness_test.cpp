// Damaged level records: every truncation fails the stream and every flipped byte ends quietly,
// and a record that stops early hands no buyers over.
#include "petalines/effects/effect_layers.h"
#include "petalines/fixture/damaged_records.h"
#include "petalines/fixture/stream_pair.h"
#include "petalines/levels/level_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace level_fixture;

TEST(LevelRobustness, EveryTruncationAndFlippedByteOfALevelRecordEndsQuietly)
{
    // The saved level has buyers and an ill cell, so its record ends with a buyers byte of 1
    // followed by the buyers' bytes.
    Fixture saved(Fixture::default_desc(1));
    saved.level->build_screen(saved.root);
    saved.parts().bouquets->buyer_present = true;
    saved.cell(1, 1).set_health(cell_ill);
    petalines_fixture::StreamPair stream;
    saved.level->save(stream.out);
    // The damage runs over the record after the stream's first 21 bytes, and the check below
    // confirms that this record ends with the buyers.
    const std::string whole = stream.bytes().substr(21);
    ASSERT_EQ(whole.substr(whole.size() - 7), std::string("\1BUYERS"));

    Fixture f(Fixture::default_desc(1));
    petalines_fixture::expect_damage_handled(
        whole, [&](velto::io::IStream& in) { f.level->load(in); },
        [&](velto::io::IStream& in) {
            // Only a load that leaves the stream failed must hold no buyers. A flipped byte that
            // still reads through may hold them.
            if (!in) {
                EXPECT_EQ(f.level->saved_buyers(), nullptr) << "no buyers from a record that failed";
            }
        });
}

TEST(LevelRobustness, ABuyersByteOtherThanOneReadsNoBuyers)
{
    Fixture saved;
    petalines_fixture::StreamPair stream;
    saved.level->save(stream.out);
    std::string bytes = stream.bytes();
    // The last byte of a buyer-less record is its buyers byte. Setting it to 2 and appending buyer
    // bytes shows that only the value 1 makes the load read buyers. The load still succeeds and
    // leaves the appended bytes unread.
    bytes.back() = '\x02';
    std::stringbuf buffer(bytes + "BUYERS", std::ios_base::in | std::ios_base::binary);
    velto::io::IStream in(&buffer);
    in.read_header();
    Fixture f;
    f.level->load(in);
    EXPECT_TRUE(in);
    EXPECT_EQ(f.level->saved_buyers(), nullptr);
}

}  // namespace
