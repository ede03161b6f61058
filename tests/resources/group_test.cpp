/*
 * Checks how a Group records, per resource id, the time from its last restart_stopwatch to each
 * add_resource, read from an injected FakeClock. The shortest time since a restart is kept, a
 * group never restarted records zero, and ids never added report Group::unknown_request_time.
 * Descriptors are kept once per id, in id order, and clearing them leaves the recorded times in
 * place.
 */
#include "resources/group.h"

#include "resources/fakes.h"

#include <gtest/gtest.h>

namespace {

using namespace resources_test;
using velto::resources::Group;

TEST(Group, TheEarliestRequestTimeAfterTheScreenWasEnabledIsKept)
{
    FakeClock clock;
    Group group("menu", &clock);
    group.restart_stopwatch();
    clock.advance_ms(500);
    group.add_resource("t", "a", "");
    EXPECT_EQ(group.request_time(id_of("a")), 500u);

    // Restarting sets the stopwatch back to zero, so the add below measures 200 ms and not 700.
    group.restart_stopwatch();
    clock.advance_ms(200);
    group.add_resource("t", "a", "");
    EXPECT_EQ(group.request_time(id_of("a")), 200u);  // shorter replaces longer
    clock.advance_ms(700);
    group.add_resource("t", "a", "");
    EXPECT_EQ(group.request_time(id_of("a")), 200u);  // longer keeps shorter
    EXPECT_EQ(group.resource_count(), 1u);
}

TEST(Group, AGroupWhoseScreenWasNeverEnabledRecordsZero)
{
    FakeClock clock;
    Group group("logo", &clock);
    clock.advance_ms(1500);
    group.add_resource("t", "a", "");
    EXPECT_EQ(group.request_time(id_of("a")), 0u);
    EXPECT_EQ(group.request_time(id_of("never")), Group::unknown_request_time);
    EXPECT_EQ(Group::unknown_request_time, 3600000u);
}

TEST(Group, ClearingKeepsTheRequestTimesAndTheFirstDescriptorOfAnIdStays)
{
    Group group("g");
    group.add_resource("t", "b", "");
    group.add_resource("t", "a", "");
    // A second descriptor whose id is already present is refused, and the one added first stays.
    EXPECT_FALSE(group.insert_resource(ResourceDesc("t", "a", "")));
    const std::vector<ResourceDesc> resources = group.resources();
    ASSERT_EQ(resources.size(), 2u);
    EXPECT_EQ(resources[0].file, "a");  // in id order
    EXPECT_EQ(resources[1].file, "b");

    group.clear_resources();
    EXPECT_EQ(group.resource_count(), 0u);
    EXPECT_EQ(group.request_times().size(), 2u);
    EXPECT_EQ(group.request_time(id_of("a")), 0u);
}

}  // namespace
