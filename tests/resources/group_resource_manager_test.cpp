/*
 * Checks the group resource manager: a cache that keys each resource by type, file and options,
 * group contexts that record requests, and group requests that a ruler pass turns into background
 * jobs. It also covers urgent wait groups, which load one job per load_step with progress
 * reporting, and the reports it logs. Each test drives the manager through the shared fixture and
 * the FakeLoader, then reads back the loads in order, the group contents and the captured log
 * text. Log checks compare exact text, so the report formats are part of what is tested.
 */
#include "resources/manager_fixture.h"
#include "velto/log_capture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace resources_test;
using velto::resources::MissingLoaderError;
using velto::resources::UrgentLoadInfo;

using Cache = ManagerTest;

// The same type, file and options give the cached object without a new load; other options make
// another id and a second load. A type with no loader throws MissingLoaderError.
TEST_F(Cache, TheSameRequestGivesTheSameObjectAndOtherOptionsAnother)
{
    const auto a = get("a");
    EXPECT_EQ(get("a"), a);
    EXPECT_NE(grm.get("t", "a", "x"), a);
    EXPECT_EQ(loader->loads().size(), 2u);
    EXPECT_TRUE(grm.is_loaded(id_of("a")));
    EXPECT_EQ(grm.get_loaded(id_of("a")), a);
    EXPECT_FALSE(grm.get_loaded(id_of("b")));
    EXPECT_THROW(grm.get("kit::movie", "a", ""), MissingLoaderError);
}

// Each request goes into the current group and into "#not_load#". Popping past the default group
// leaves no current group, and a later request is then recorded only in "#not_load#".
TEST_F(Cache, RequestsEnterTheCurrentGroupAndNotLoad)
{
    ASSERT_TRUE(grm.current_group());
    EXPECT_EQ(grm.current_group()->name(), "");  // the default group
    get("a");
    grm.push_group_context("menu");
    get("b");
    EXPECT_EQ(files_of(""), (std::vector<std::string>{"a"}));
    EXPECT_EQ(files_of("menu"), (std::vector<std::string>{"b"}));
    EXPECT_EQ(files_of("#not_load#"), (std::vector<std::string>{"a", "b"}));
    grm.pop_group_context();
    EXPECT_EQ(grm.current_group()->name(), "");
    grm.pop_group_context();
    EXPECT_FALSE(grm.current_group());
    EXPECT_DEBUG_DEATH(grm.pop_group_context(), "pop_group_context");  // ignored in release builds
    get("c");                                                          // no current group: only "#not_load#" records it
    EXPECT_EQ(files_of("#not_load#").size(), 3u);
}

// The hook makes loading "scene" request "texture". A request made during a load is a dependency,
// so "texture" enters "#not_load#" but not "menu".
TEST_F(Cache, RequestsMadeDuringALoadAreDependencies)
{
    loader->on_load = [this](const std::string& path) {
        if (path == "scene")
            grm.get("t", "texture", "");
    };
    grm.push_group_context("menu");
    const auto scene = get("scene");
    EXPECT_EQ(files_of("menu"), (std::vector<std::string>{"scene"}));
    EXPECT_EQ(files_of("#not_load#"), (std::vector<std::string>{"scene", "texture"}));
    const auto texture = grm.get_loaded(id_of("texture"));
    ASSERT_TRUE(texture);

    // The shut-down report names resources held elsewhere, but not dependencies.
    DefaultLogCapture log;
    grm.shutdown();
    // "scene" has a ref count of 2, the test and the cache. "texture" is also held by the test,
    // yet as a dependency it is left out, while the per-type tally still counts both objects.
    EXPECT_NE(log.text().find("scene ref counter: 2, size: 1"), std::string::npos) << log.text();
    EXPECT_EQ(log.text().find("texture"), std::string::npos) << log.text();
    EXPECT_NE(log.text().find("resources_test::FakeResource:2"), std::string::npos) << log.text();
    EXPECT_FALSE(grm.is_loaded(id_of("scene")));
}

TEST_F(Cache, InUseResourcesAreReportedAndCountInMemoryInfo)
{
    loader->sizes = {{"a", 100}, {"b", 20}, {"c", 3}};
    const auto a = get("a");
    auto b = boost::static_pointer_cast<FakeResource>(get("b"));
    b->in_use = true;
    boost::weak_ptr<Resource> c = get("c");
    velto::resources::MemoryInfo info;
    grm.memory_info(info);
    // The total is 100 + 20 + 3 = 123, and in_use is 100 + 20 = 120: "a" has a holder besides the
    // cache, "b" flags itself in use, and "c" is held outside the cache only weakly.
    EXPECT_EQ(info.total, 123u);
    EXPECT_EQ(info.in_use, 120u);  // a held here, b in use, c held by the cache alone
    DefaultLogCapture log;
    grm.log_resources();
    EXPECT_NE(log.text().find("b data still using, size: 20"), std::string::npos) << log.text();
    EXPECT_NE(log.text().find("b ref counter: 2, size: 20"), std::string::npos);
    EXPECT_NE(log.text().find("a ref counter: 2, size: 100"), std::string::npos);
    EXPECT_EQ(log.text().find("c ref"), std::string::npos);
}

// An empty result stays cached, so the second get does not load. check_and_reload calls
// check_file_changed on each loaded resource and drops the empty "gone". The "a_alpha" request
// made inside that check is not added to "menu".
TEST_F(Cache, CheckAndReloadDropsEmptyResourcesAndReloadsMakeDependencies)
{
    loader->empty_files = {"gone"};
    EXPECT_TRUE(get("gone")->is_empty());
    EXPECT_TRUE(get("gone")->is_empty());
    EXPECT_EQ(loader->loads().size(), 1u);  // a failed load stays cached until checked

    grm.push_group_context("menu");
    auto a = boost::static_pointer_cast<FakeResource>(get("a"));
    a->on_check = [this] { grm.get("t", "a_alpha", ""); };
    grm.check_and_reload();
    EXPECT_EQ(a->checks.load(), 1);
    EXPECT_FALSE(grm.is_loaded(id_of("gone")));
    EXPECT_EQ(files_of("menu"), (std::vector<std::string>{"a"}));  // the reload's request is not the screen's
    get("gone");
    // The loads are "gone", "a", "a_alpha" during the check, then "gone" again, which makes 4.
    EXPECT_EQ(loader->loads().size(), 4u);
    get("b");  // after the check the thread requests for its screen again
    EXPECT_EQ(files_of("menu"), (std::vector<std::string>{"a", "b", "gone"}));
}

using Requests = ManagerTest;

// Each request or release logs the group name and its resource count, so adding "c" turns 2 into
// 3. A repeated request at the same priority does not rebuild the jobs, so only "a" and "b" load.
TEST_F(Requests, EachRequestIsLoggedAndAGroupHoldsOneRequest)
{
    const auto g = grm.get_or_create_group("g");
    g->add_resource("t", "a", "");
    g->add_resource("t", "b", "");
    DefaultLogCapture log;
    grm.request_group("g", 2);
    grm.ruler_pass();
    g->add_resource("t", "c", "");
    grm.request_group("g", 2);  // unchanged: the jobs are not rebuilt, so "c" is not queued
    grm.ruler_pass();
    EXPECT_EQ(run_loader_steps(), (std::vector<std::string>{"a", "b"}));
    grm.release_group("g");
    EXPECT_EQ(log.text(), "load: g, 2\nload: g, 3\nunload: g, 3\n");
}

TEST_F(Requests, BackgroundJobsRunByPriorityLatestRequestFirstAndEachResourceOnce)
{
    auto add = [this](const std::string& group, std::vector<std::string> files) {
        for (const std::string& f : files)
            grm.get_or_create_group(group)->add_resource("t", f, "");
    };
    add("g1", {"c", "d"});
    add("g2", {"b"});
    add("g3", {"e", "a", "b"});
    add("dropped", {"z"});
    get("d");  // cached already
    grm.request_group("g1", 1);
    grm.request_group("g2", 2);
    grm.request_group("g3", 2);
    grm.request_group("dropped", 3);
    grm.release_group("dropped");
    grm.ruler_pass();
    // Priority 2 comes before 1, and g3, the latest priority-2 request, comes before g2. g3's
    // files come out in name order, and g2's "b" is not queued twice. "c" of g1 follows, while the
    // cached "d" and the released group's "z" get no job.
    EXPECT_EQ(run_loader_steps(), (std::vector<std::string>{"a", "b", "e", "c"}));
}

TEST_F(Requests, ALoadRequestAfterAReleaseBeforeTheRulerRunsQueuesTheGroup)
{
    grm.get_or_create_group("g")->add_resource("t", "a", "");
    // Only the state at the ruler pass counts, and the priority-1 request made after the
    // priority-0 one queues "a".
    grm.request_group("g", 0);
    grm.request_group("g", 1);
    grm.ruler_pass();
    EXPECT_EQ(run_loader_steps(), (std::vector<std::string>{"a"}));
}

TEST_F(Requests, PriorityTwoThenThreeLeavesOneRequestOfThree)
{
    grm.get_or_create_group("h")->add_resource("t", "h", "");
    grm.get_or_create_group("g")->add_resource("t", "g", "");
    grm.request_group("g", 2);
    grm.request_group("h", 3);
    grm.request_group("g", 3);  // now the latest request of priority 3
    grm.ruler_pass();
    // g keeps only its latest request, so both groups stand at priority 3, and g, requested last,
    // loads first.
    EXPECT_EQ(run_loader_steps(), (std::vector<std::string>{"g", "h"}));
}

TEST_F(Requests, IsGroupLoadedOnAnUnknownNameIsFalseAndCreatesNothing)
{
    // Asking about an unknown name creates no group. A group counts as loaded only once its
    // resources are cached.
    EXPECT_FALSE(grm.is_group_loaded("nowhere"));
    EXPECT_FALSE(grm.find_group("nowhere"));
    grm.get_or_create_group("g")->add_resource("t", "a", "");
    EXPECT_FALSE(grm.is_group_loaded("g"));
    get("a");
    EXPECT_TRUE(grm.is_group_loaded("g"));
}

using Urgent = ManagerTest;

TEST_F(Urgent, WaitGroupsAreQueuedOnceEachAndTurnIntoRequestsOfThree)
{
    grm.get_or_create_group("w1")->add_resource("t", "a", "");
    grm.get_or_create_group("w1")->add_resource("t", "shared", "");
    grm.get_or_create_group("w2")->add_resource("t", "shared", "");
    grm.get_or_create_group("w2")->add_resource("t", "b", "");
    get("b");
    // "b" is cached, so only "a" and "shared" need jobs, and "shared" is queued once for both
    // groups. That gives 2 jobs at an estimated 1 ms each, and progress moves 0 → 0.5 → 1 as
    // load_step runs them.
    EXPECT_FLOAT_EQ(grm.get_progress(), 1.0f);  // nothing queued

    DefaultLogCapture log;
    grm.add_wait_group("w1");
    grm.add_wait_group("w2");
    EXPECT_FALSE(grm.are_urgent_jobs_done());
    UrgentLoadInfo info;
    grm.queue_urgent_groups(&info);
    EXPECT_TRUE(info.has_jobs);
    EXPECT_EQ(info.job_count, 2);
    EXPECT_EQ(info.estimated_time, 2u);  // unknown load times count 1 ms each, one loader
    EXPECT_FLOAT_EQ(grm.get_progress(), 0.0f);
    EXPECT_FALSE(grm.are_urgent_jobs_done());
    EXPECT_TRUE(grm.load_step());
    EXPECT_FLOAT_EQ(grm.get_progress(), 0.5f);
    EXPECT_TRUE(grm.load_step());
    EXPECT_FLOAT_EQ(grm.get_progress(), 1.0f);
    EXPECT_TRUE(grm.are_urgent_jobs_done());
    EXPECT_EQ(loader->loads(), (std::vector<std::string>{"b", "a", "shared"}));
    // add_wait_group logs "wait" lines, and queueing then logs one "load" request per group with
    // its resource count.
    EXPECT_EQ(log.text(), "wait: w1, 2\nwait: w2, 2\nload: w1, 2\nload: w2, 2\n");
}

TEST_F(Urgent, WithEverythingCachedThereAreNoJobsButTheRequestsStillCome)
{
    grm.get_or_create_group("w")->add_resource("t", "a", "");
    get("a");
    grm.add_wait_group("w");
    DefaultLogCapture log;
    // The fields are pre-filled so the checks show that queue_urgent_groups overwrites each of
    // them.
    UrgentLoadInfo info{true, 99, 99};
    grm.queue_urgent_groups(&info);
    EXPECT_FALSE(info.has_jobs);
    EXPECT_EQ(info.estimated_time, 0u);
    EXPECT_EQ(info.job_count, 0);
    EXPECT_TRUE(grm.are_urgent_jobs_done());
    EXPECT_FLOAT_EQ(grm.get_progress(), 1.0f);
    EXPECT_EQ(log.text(), "load: w, 1\n");
}

// A throwing loader and a type no loader serves are each logged as "cannot load <id>: <reason>"
// and cached as empty resources, yet a later get of a type with no loader still throws.
TEST_F(Urgent, AThrowingLoadIsLoggedAndCachedEmpty)
{
    loader->on_load = [](const std::string& path) {
        if (path == "bad")
            throw std::runtime_error("broken file");
    };
    grm.get_or_create_group("w")->add_resource("t", "bad", "");
    grm.get_or_create_group("w")->add_resource("nope", "x", "");  // a type no loader serves
    grm.add_wait_group("w");
    grm.queue_urgent_groups(nullptr);
    DefaultLogCapture log;
    EXPECT_TRUE(grm.load_step());
    EXPECT_TRUE(grm.load_step());
    EXPECT_TRUE(grm.are_urgent_jobs_done());
    EXPECT_TRUE(grm.get_loaded(id_of("bad"))->is_empty());
    EXPECT_TRUE(grm.get_loaded("nope_f?_x_o?_")->is_empty());
    EXPECT_NE(log.text().find("cannot load nope_f?_x_o?_: no loader for typenope"), std::string::npos) << log.text();
    EXPECT_NE(log.text().find("cannot load t_f?_bad_o?_: broken file"), std::string::npos);
    // A request on the main thread still sees the failure.
    EXPECT_THROW(grm.get("nope", "y", ""), MissingLoaderError);
}

// delay is the 40 ms between the stopwatch restart and the requests. mem is left out for size 0
// and for the empty "gone", and "later" is listed though it never loaded.
TEST_F(Urgent, TheLoadReportListsEveryGroupButNotLoad)
{
    loader->sizes = {{"a", 5}, {"b", 0}};
    loader->empty_files = {"gone"};
    grm.get_or_create_group("menu")->restart_stopwatch();
    grm.push_group_context("menu");
    clock.advance_ms(40);
    get("a");
    get("b");
    get("gone");
    grm.get_or_create_group("menu")->add_resource("t", "later", "");
    DefaultLogCapture log;
    grm.log_load_report();
    // The fake clock did not move during the loads: their measured time is 0, and the report
    // shows expected times, unknown here, as 1.
    EXPECT_EQ(log.text(), "\n"
                          "menu\n"
                          "  t: a, delay:40, load_time: 1, mem: 5\n"
                          "  t: b, delay:40, load_time: 1\n"
                          "  t: later, delay:40, load_time: 1\n");
}

}  // namespace
