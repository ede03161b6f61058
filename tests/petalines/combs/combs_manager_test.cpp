// The combs manager: the budget, identity of listed combs, the placements offered to resolution in
// priority order, and its record, in which a comb a buyer also holds reads back shared.
#include "petalines/combs/combs_manager.h"

#include "petalines/combs/comb_boards.h"
#include "petalines/combs/comb_shapes.h"
#include "petalines/io/record_io.h"
#include "velto/io/ref_ptr_io.h"
#include "velto/io/stream_fixtures.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace velto::petalines;
using namespace comb_boards;

// The manager only hears the board manager named, so a stand-in address serves.
BoardManager& some_manager()
{
    // Each call returns a reference at the same address, backed by function-local static bytes
    // aligned for any type, so tests can compare or pass it and get one identity every time; the
    // tests below only hand it to listener events.
    static char storage alignas(std::max_align_t)[64];
    return *reinterpret_cast<BoardManager*>(storage);
}

// Two calls with the same kind give two distinct objects that compare equal, which is what the
// identity test relies on.
CombPtr small(int kind) { return boost::make_shared<SmallComb>(CellType(kind), CombGameHandle()); }

// Copies the manager's combs into a vector so order and pointer identity can be compared with one
// EXPECT_EQ against a vector of CombPtr.
std::vector<CombPtr> listed(const CombsManager& manager) { return {manager.combs().begin(), manager.combs().end()}; }

TEST(CombsManager, RegistersWithTheGamesListenersForItsLifetime)
{
    GameEventsListenerList listeners;
    {
        // Construction adds the manager to the listener list; the enclosing braces end its
        // lifetime so the check after them shows the destructor takes it out again.
        CombsManager manager(listeners, 3);
        ASSERT_EQ(listeners.listeners().size(), 1u);
        EXPECT_EQ(listeners.listeners()[0], &manager);
        EXPECT_EQ(manager.combs_left(), 3);
        EXPECT_TRUE(manager.is_empty());
    }
    EXPECT_TRUE(listeners.listeners().empty());
}

TEST(CombsManager, BudgetBoundsTheList)
{
    GameEventsListenerList listeners;
    CombsManager manager(listeners, 2);
    const CombPtr first = small(1);
    const CombPtr second = small(2);
    manager.add_comb(first);
    EXPECT_TRUE(manager.can_add_comb());
    manager.add_comb(second);
    EXPECT_FALSE(manager.can_add_comb());
    // The list already holds two combs against a budget of two, so this third add is dropped
    // silently and the list keeps first and second.
    manager.add_comb(small(3));
    EXPECT_EQ(listed(manager), (std::vector<CombPtr>{first, second}));

    // A zero or a negative budget closes the list from the start; add_comb is ignored in both
    // rather than failing.
    for (int budget : {0, -1}) {
        CombsManager closed(listeners, budget);
        EXPECT_FALSE(closed.can_add_comb());
        closed.add_comb(small(1));
        EXPECT_TRUE(closed.is_empty());
    }
}

TEST(CombsManager, ListedCombsAreKnownByIdentity)
{
    GameEventsListenerList listeners;
    CombsManager manager(listeners, 5);
    const CombPtr first = small(1);
    const CombPtr second = small(2);
    const CombPtr equal_to_first = small(1);
    manager.add_comb(first);
    manager.add_comb(second);
    manager.add_comb(first);  // the same object moves to the end
    // Re-adding first removes its old entry and appends it, so the list still holds two combs, now
    // second then first.
    EXPECT_EQ(listed(manager), (std::vector<CombPtr>{second, first}));
    manager.add_comb(equal_to_first);  // an equal comb is another entry
    EXPECT_EQ(listed(manager), (std::vector<CombPtr>{second, first, equal_to_first}));

    // contains compares by value: a fresh SmallComb of kind 2 matches the listed second, while a
    // QuadroComb over the same cell type does not.
    EXPECT_TRUE(manager.contains(SmallComb(CellType(2), {})));
    EXPECT_FALSE(manager.contains(SmallComb(CellType(3), {})));
    EXPECT_FALSE(manager.contains(QuadroComb(CellType(1), CellType(1), {})));

    // remove_comb goes by pointer: the first call removes first, the second finds nothing, and a
    // fresh small(2) equal to second removes nothing either.
    EXPECT_TRUE(manager.remove_comb(first));
    EXPECT_FALSE(manager.remove_comb(first));
    EXPECT_FALSE(manager.remove_comb(small(2)));
    EXPECT_EQ(listed(manager), (std::vector<CombPtr>{second, equal_to_first}));
    EXPECT_TRUE(manager.contains(*first));  // its equal is still listed
}

TEST(CombsManager, SubmittedCombLowersTheBudgetAndStaysListed)
{
    GameEventsListenerList listeners;
    CombsManager manager(listeners, 2);
    const CombPtr comb = small(4);
    manager.add_comb(comb);
    manager.add_comb(small(5));
    // Only the submitted event touches the budget: it drops from 2 to 1, the comb stays listed,
    // and with two listed against one left the list is full.
    listeners.comb_submitted(some_manager(), comb, CellList{{1, 0}, {0, 1}, {1, 1}});
    EXPECT_EQ(manager.combs_left(), 1);
    EXPECT_EQ(manager.combs().size(), 2u);
    EXPECT_FALSE(manager.can_add_comb());
    // The other events leave it alone.
    listeners.chain_submitted(some_manager(), CellSet{{0, 0}});
    listeners.cell_removed(some_manager(), {0, 0});
    EXPECT_EQ(manager.combs_left(), 1);
}

// Combs in list order, each comb's placements in its search order; overlaps are all offered.
TEST(CombsManager, PlacementsComeInListOrder)
{
    GameEventsListenerList listeners;
    CombsManager manager(listeners, 3);
    const CellGrid grid = board({"0110",  //
                                 "1100",  //
                                 "0000"});
    const CombPtr zeros = small(0);
    const CombPtr ones = small(1);
    manager.add_comb(ones);
    manager.add_comb(zeros);
    manager.add_comb(small(6));  // nowhere on the board

    // The single entry placed here must not survive collect_placements, so the count of five below
    // shows the list is replaced.
    CombPlacementList placements{{{{5, 5}}, zeros}};  // replaced, not appended to
    manager.collect_placements(search_area(grid), placements);

    std::vector<CombPtr> combs;
    for (const CombPlacement& placement : placements)
        combs.push_back(placement.comb);
    ASSERT_EQ(combs.size(), 2u + 3u);
    // ones was added before zeros, so its two placements come first; small(6) matches no cell and
    // adds none.
    EXPECT_EQ(std::count(combs.begin(), combs.begin() + 2, ones), 2);
    EXPECT_EQ(std::count(combs.begin() + 2, combs.end(), zeros), 3);

    // The expected list is built by asking each comb directly, ones then zeros, so the check below
    // fixes both the comb order and each comb's own search order.
    CombPlacements expected;
    ones->find_placements(search_area(grid), expected);
    expected.splice(expected.end(), placements_of(*zeros, search_area(grid)));
    auto found = placements.begin();
    for (const CombCells& cells : expected)
        EXPECT_EQ((found++)->cells, cells);
    // On this grid (1,0), (0,1) and (1,1) are all 1, the first triangle the ones comb finds.
    EXPECT_EQ(placements.front().cells, (CombCells{{1, 0}, {0, 1}, {1, 1}}));
}

TEST(CombsManager, RecordHoldsVersionCombsAndBudget)
{
    GameEventsListenerList listeners;
    CombsManager manager(listeners, 4);
    manager.add_comb(small(3));
    StreamPair streams;
    // write appends to a stream that already holds bytes, so the start offset cuts the manager's
    // record out of them.
    const std::size_t start = streams.bytes().size();
    manager.write(streams.out);
    const std::string record = streams.bytes().substr(start);
    // The record opens with a 32-bit 0, then 32-bit 1 for the one listed comb, then a reference,
    // and its last four bytes are the budget of 4.
    const std::string head = stream_fixtures::Bytes().i32(0).u32(1).ref(2);
    EXPECT_EQ(stream_fixtures::hex(record.substr(0, head.size())), stream_fixtures::hex(head));
    EXPECT_EQ(stream_fixtures::hex(record.substr(record.size() - 4)),
              stream_fixtures::hex(stream_fixtures::Bytes().i32(4)));
}

// The list and a buyer hold one comb; written with the manager and again by the buyer, it reads
// back as one object, and the budget survives.
TEST(CombsManager, CombReferencedTwiceReadsBackShared)
{
    GameEventsListenerList listeners;
    CombsManager manager(listeners, 3);
    const CombPtr ordered = boost::make_shared<QuadroComb>(CellType(2), CellType(5), CombGameHandle());
    manager.add_comb(small(1));
    manager.add_comb(ordered);
    // Submitting the comb lowers the budget from 3 to 2; that lowered value is what must survive
    // the round trip.
    listeners.comb_submitted(some_manager(), ordered, {});

    StreamPair streams;
    manager.write(streams.out);
    streams.out.write_object(ordered.get());  // the buyer's reference
    ASSERT_TRUE(streams.out);

    streams.start_reading();
    // Budget 9 and comb 7 are there to show that read overwrites both the list and the budget
    // rather than merging.
    CombsManager read(listeners, 9);
    read.add_comb(small(7));  // reading replaces the list
    read.read(streams.in);
    CombPtr buyer_comb;
    velto::io::read_shared_object(streams.in, buyer_comb);
    ASSERT_TRUE(streams.in);

    EXPECT_EQ(read.combs_left(), 2);
    ASSERT_EQ(read.combs().size(), 2u);
    EXPECT_TRUE(read.combs().front()->equals(SmallComb(CellType(1), {})));
    EXPECT_TRUE(read.combs().back()->equals(*ordered));
    // The comb written twice comes back as one object, so removing the buyer's pointer by identity
    // takes it out of the list.
    EXPECT_EQ(read.combs().back(), buyer_comb) << "the buyer's comb is the listed one";
    EXPECT_TRUE(read.remove_comb(buyer_comb));
    EXPECT_EQ(read.combs().size(), 1u);
}

TEST(CombsManager, LongCountMarkerReadsTheSameList)
{
    GameEventsListenerList listeners;
    CombsManager manager(listeners, 3);
    manager.add_comb(small(1));
    manager.add_comb(boost::make_shared<LargeComb>(CellType(1), CellType(2), CellType(3), CombGameHandle()));

    StreamPair streams;
    manager.write(streams.out);
    std::string bytes = streams.bytes();
    const std::size_t count_at = 21 + 4;  // the header, then the version word
    const std::string marked = stream_fixtures::Bytes().u32(long_count_marker).u32(2);
    // The four count bytes after the version word become eight, the marker then the count 2, which
    // read must accept as the same list.
    bytes.replace(count_at, 4, marked);

    std::stringbuf buffer(bytes, std::ios_base::in | std::ios_base::binary);
    // The edited bytes are read from a new stream, so its header is consumed by hand before the
    // manager reads, as the stream pair did on writing.
    velto::io::IStream in(&buffer);
    in.read_header();
    CombsManager read(listeners, 0);
    read.read(in);
    ASSERT_TRUE(in);
    ASSERT_EQ(read.combs().size(), 2u);
    EXPECT_TRUE(read.combs().back()->equals(*manager.combs().back()));
    // The reading manager starts with budget 0; 3 comes from the record.
    EXPECT_EQ(read.combs_left(), 3);
}

}  // namespace
