// The gathered-flower slots: places in the order of adding, drawing in kind order, completion,
// and the fill height to the nearest pixel.
#include "petalines/controls/level_kinds/gathered_slots.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace velto::petalines;

// Pairs each kind with its place, in the order slots() iterates. Kind 2 comes before kind 5 there,
// while the places still record adding order.
std::vector<std::pair<int, int>> kinds_and_places(const GatheredSlots& slots)
{
    std::vector<std::pair<int, int>> out;
    for (const auto& [kind, slot] : slots.slots())
        out.emplace_back(kind, slot.place);
    return out;
}

TEST(GatheredSlots, KindsTakePlacesInTheOrderAddedAndAreDrawnInKindOrder)
{
    GatheredSlots slots;
    slots.set_target(20);
    slots.add_kind(5);
    slots.add_kind(2);
    // Kind 5 was added first and holds place 0; kind 2 holds place 1.
    EXPECT_EQ(kinds_and_places(slots), (std::vector<std::pair<int, int>>{{2, 1}, {5, 0}}));
    slots.add_gathered(5, 4);
    // Re-adding kind 5 resets its count to 0 and moves it to place 1.
    slots.add_kind(5);
    EXPECT_EQ(slots.slots().at(5).gathered, 0) << "adding again resets the count";
    EXPECT_EQ(slots.slots().at(5).place, 1) << "and takes the last place";
}

TEST(GatheredSlots, ReachingTheTargetRemovesTheSlotForGood)
{
    struct Case {
        int before, added;
        GatheredSlots::Added result;
    };
    // 19 + 1 = 20 completes the slot, and so does the overshoot 19 + 3 = 22. 18 + 1 = 19 and 0 + 0
    // only count.
    for (const Case& c : {Case{19, 1, GatheredSlots::Added::completed}, Case{19, 3, GatheredSlots::Added::completed},
                          Case{18, 1, GatheredSlots::Added::counted}, Case{0, 0, GatheredSlots::Added::counted}}) {
        GatheredSlots slots;
        slots.set_target(20);
        slots.add_kind(3);
        slots.add_kind(4);
        slots.add_gathered(3, c.before);
        EXPECT_EQ(slots.add_gathered(3, c.added), c.result) << c.before << "+" << c.added;
        const bool done = c.result == GatheredSlots::Added::completed;
        EXPECT_EQ(slots.lacks_kind(3), done);
        if (done) {
            EXPECT_EQ(slots.add_gathered(3, 1), GatheredSlots::Added::no_slot);
        }
        EXPECT_FALSE(slots.is_complete()) << "kind 4 is still wanted";
        // Kind 4 keeps place 1 after kind 3's slot goes, so places are not closed up.
        EXPECT_EQ(slots.slots().at(4).place, 1) << "the others keep their places";
    }
}

TEST(GatheredSlots, NoSlotLeftIsComplete)
{
    GatheredSlots slots;
    slots.set_target(0);
    // With no slots at all, the slots already count as complete.
    EXPECT_TRUE(slots.is_complete());
    slots.add_kind(1);
    EXPECT_TRUE(slots.lacks_kind(2)) << "never added";
    // A count of 0 already meets a target of 0, so even adding 0 completes the slot.
    EXPECT_EQ(slots.add_gathered(1, 0), GatheredSlots::Added::completed) << "a target of 0 is met at once";
    EXPECT_TRUE(slots.is_complete());
}

TEST(GatheredSlots, FillHeightIsRoundedToTheNearestPixel)
{
    struct Case {
        int gathered, target, box, height;
    };
    // 1/3 of 100 is 33.3, giving 33. 2/3 of 100 is 66.7, giving 67. 1/8 of 20 is exactly 2.5, and
    // the half rounds up to 3. A full 20/20 fills all 64.
    for (const Case& c :
         {Case{1, 3, 100, 33}, Case{2, 3, 100, 67}, Case{0, 20, 100, 0}, Case{20, 20, 64, 64}, Case{1, 8, 20, 3}}) {
        EXPECT_EQ(gathered_fill_height(c.gathered, c.target, c.box), c.height)
            << c.gathered << " of " << c.target << " in " << c.box;
    }
}

}  // namespace
