// Damaged combs records: a count the bytes cannot hold, a truncated comb, an object of another class
// or an empty reference in the list are refused without crashing, and nothing empty is listed.
#include "petalines/combs/combs_manager.h"

#include "petalines/combs/comb_boards.h"
#include "petalines/combs/comb_shapes.h"
#include "velto/io/stream_fixtures.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <string>

namespace {

using namespace velto::petalines;
using stream_fixtures::Bytes;

// What a read left behind: the stream's state, how many combs were listed, and whether any listed
// pointer was null.
struct ReadResult {
    bool stream_good;
    std::size_t listed;
    bool any_empty;
};

ReadResult read_manager(const std::string& bytes)
{
    std::stringbuf buffer(bytes, std::ios_base::in | std::ios_base::binary);
    velto::io::IStream in(&buffer);
    in.read_header();
    GameEventsListenerList listeners;
    CombsManager manager(listeners, 5);
    // The manager starts with one comb, so a listed count of 0 shows that the read replaced the
    // list rather than adding to it.
    manager.add_comb(boost::make_shared<SmallComb>(CellType(1), CombGameHandle()));
    manager.read(in);
    bool any_empty = false;
    for (const CombPtr& comb : manager.combs())
        any_empty = any_empty || !comb;
    return {static_cast<bool>(in), manager.combs().size(), any_empty};
}

// A whole record of one listed SmallComb and budget 3, as the manager writes it.
std::string whole_record()
{
    comb_boards::StreamPair streams;
    GameEventsListenerList listeners;
    // Budget 3 matches the i32(3) at the end of the hand-built records below, which have the same
    // layout: a 0, the count, the references, then the budget.
    CombsManager manager(listeners, 3);
    manager.add_comb(boost::make_shared<SmallComb>(CellType(4), CombGameHandle()));
    manager.write(streams.out);
    return streams.bytes();
}

TEST(CombsManagerRobustness, WholeRecordReads)
{
    const ReadResult result = read_manager(whole_record());
    EXPECT_TRUE(result.stream_good);
    EXPECT_EQ(result.listed, 1u);
}

TEST(CombsManagerRobustness, CountBeyondTheBytesFailsBeforeReading)
{
    // The count claims 0x10000000 entries, but only the budget follows, so the read must fail with
    // nothing listed.
    const ReadResult result = read_manager(Bytes().header().i32(0).u32(0x10000000).i32(3).str());
    EXPECT_FALSE(result.stream_good);
    EXPECT_EQ(result.listed, 0u);
}

TEST(CombsManagerRobustness, TruncatedRecordsFailWithoutEmptyEntries)
{
    const std::string record = whole_record();
    // Every prefix from 21 bytes up to one byte short of the whole record must leave the stream
    // failed and no null comb listed.
    for (std::size_t length = 21; length < record.size(); ++length) {
        const ReadResult result = read_manager(record.substr(0, length));
        EXPECT_FALSE(result.stream_good) << length;
        EXPECT_FALSE(result.any_empty) << length;
    }
}

TEST(CombsManagerRobustness, EmptyReferenceIsNotListed)
{
    // ref(0) is an empty reference: the read still succeeds, but nothing is listed for it.
    const ReadResult result = read_manager(Bytes().header().i32(0).u32(1).ref(0).i32(3).str());
    EXPECT_TRUE(result.stream_good);
    EXPECT_EQ(result.listed, 0u);
}

TEST(CombsManagerRobustness, ObjectOfAnotherClassIsRefused)
{
    comb_boards::StreamPair streams;
    velto::io::write_pod32(streams.out, std::int32_t{0});
    velto::io::write_pod32(streams.out, std::uint32_t{1});
    // A valid object of the wrong class in the list fails the stream, and nothing is listed.
    const stream_fixtures::Leaf leaf(7, "not a comb");
    streams.out.write_object(&leaf);
    velto::io::write_pod32(streams.out, std::int32_t{3});
    const ReadResult result = read_manager(streams.bytes());
    EXPECT_FALSE(result.stream_good);
    EXPECT_EQ(result.listed, 0u);
}

}  // namespace
