// The manager with its real ruler and loader threads. CI runs these under ThreadSanitizer too.
#include "resources/fakes.h"
#include "velto/log_capture.h"

#include <boost/thread/thread.hpp>
#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace resources_test;
using velto::resources::UrgentLoadInfo;

// Fixture over a real GroupResourceManager with the FakeLoader under type "t". Tests add resources
// to groups first, and start sets the loader thread count and registers the loader before
// grm.start.
class LoaderThreads : public ::testing::Test {
protected:
    void start(int loaders)
    {
        grm.set_loader_count(loaders);
        grm.register_loader("t", loader);
        grm.start("", "", 0);
    }
    void add(const std::string& group, const std::vector<std::string>& files)
    {
        for (const std::string& f : files)
            grm.get_or_create_group(group)->add_resource("t", f, "");
    }

    // The test and the manager both hold the loader, so the test can set on_load and read loads().
    boost::shared_ptr<FakeLoader> loader = boost::make_shared<FakeLoader>();
    GroupResourceManager grm;
};

TEST_F(LoaderThreads, RequestedGroupsAreLoadedInTheBackground)
{
    std::vector<std::string> files;
    for (int i = 0; i < 40; ++i)
        files.push_back("f" + std::to_string(i));
    add("level", files);
    start(4);
    grm.request_group("level", 1);
    // Loading runs on other threads, so the test polls with eventually; the loader's load count
    // must then equal the 40 files.
    EXPECT_TRUE(eventually([&] { return grm.is_group_loaded("level"); }));
    EXPECT_EQ(loader->loads().size(), files.size());
}

TEST_F(LoaderThreads, AnUrgentJobThatABackgroundLoaderIsLoadingIsWaitedFor)
{
    Gate gate;
    // The background load of "slow" blocks at the gate, so it is still under way when the screen
    // asks for the same resource.
    loader->on_load = [&](const std::string& path) {
        if (path == "slow")
            gate.arrive_and_wait();
    };
    add("background", {"slow"});
    add("screen", {"slow"});
    start(2);
    grm.request_group("background", 1);
    // Waits until one loader thread is inside the load of "slow" before the urgent request is
    // queued.
    ASSERT_TRUE(gate.wait_for_arrivals(1));

    grm.add_wait_group("screen");
    UrgentLoadInfo info;
    // The screen group's single resource becomes one urgent job, as job_count shows.
    grm.queue_urgent_groups(&info);
    EXPECT_EQ(info.job_count, 1);
    // The other loader takes the job, finds it being loaded and marks the loading thread urgent.
    ASSERT_TRUE(eventually([&] { return grm.get_progress() == 1.0f; }));
    // Progress is already complete because the job was handed to the busy thread, yet the urgent
    // work is not done while that thread is still blocked at the gate.
    EXPECT_FALSE(grm.are_urgent_jobs_done());
    gate.open();
    EXPECT_TRUE(eventually([&] { return grm.are_urgent_jobs_done(); }));
    EXPECT_TRUE(grm.is_loaded(id_of("slow")));
    // One load only: the urgent request did not start a second load of "slow".
    EXPECT_EQ(loader->loads(), (std::vector<std::string>{"slow"}));
}

TEST_F(LoaderThreads, AThreadStaysUrgentUntilItsOuterLoadEndsAfterItsDependencies)
{
    Gate gate;
    loader->on_load = [&](const std::string& path) {
        if (path != "scene")
            return;
        // A nested get inside the scene's load loads the texture on the same thread before the
        // scene load returns.
        grm.get("t", "texture", "");
        gate.arrive_and_wait();
    };
    add("screen", {"scene"});
    start(1);
    grm.add_wait_group("screen");
    // A null info pointer is accepted when no job count is needed.
    grm.queue_urgent_groups(nullptr);
    ASSERT_TRUE(gate.wait_for_arrivals(1));
    EXPECT_TRUE(grm.is_loaded(id_of("texture")));
    EXPECT_FALSE(grm.are_urgent_jobs_done());  // the scene itself is still loading
    gate.open();
    EXPECT_TRUE(eventually([&] { return grm.are_urgent_jobs_done(); }));
    EXPECT_TRUE(grm.is_loaded(id_of("scene")));
}

TEST_F(LoaderThreads, AThrowingLoaderOnALoaderThreadLetsTheWaitingScreenFinish)
{
    // "bad" throws on a loader thread, and "kit::movie" below has no registered loader, so both
    // ways a load can fail are covered.
    loader->on_load = [](const std::string& path) {
        if (path == "bad")
            throw std::runtime_error("broken file");
    };
    add("screen", {"bad", "good"});
    grm.get_or_create_group("screen")->add_resource("kit::movie", "intro", "");
    // The capture is set up before start, so messages from the loader threads are recorded.
    DefaultLogCapture log;
    start(2);
    grm.add_wait_group("screen");
    grm.queue_urgent_groups(nullptr);
    ASSERT_TRUE(eventually([&] { return grm.are_urgent_jobs_done(); }));
    // Both failures leave an empty resource in the cache rather than none, while "good" loads as
    // usual.
    EXPECT_TRUE(grm.get_loaded(id_of("bad"))->is_empty());
    EXPECT_TRUE(grm.get_loaded("kit::movie_f?_intro_o?_")->is_empty());
    EXPECT_FALSE(grm.get_loaded(id_of("good"))->is_empty());
    EXPECT_NE(log.text().find("no loader for typekit::movie"), std::string::npos);
    EXPECT_NE(log.text().find("broken file"), std::string::npos);
    // The loaders live on.
    add("more", {"later"});
    // A request after the failures shows that the loader threads still take work.
    grm.request_group("more", 2);
    EXPECT_TRUE(eventually([&] { return grm.is_group_loaded("more"); }));
}

TEST_F(LoaderThreads, ShutDownWaitsForTheLoadUnderWayAndNoMore)
{
    Gate gate;
    loader->on_load = [&](const std::string& path) {
        if (path != "a_slow")
            return;
        gate.arrive_and_wait();
        // Finish only once the stop was asked for, so the stop meets a load under way.
        eventually([] { return boost::this_thread::interruption_requested(); });
    };
    add("level", {"a_slow", "b_next"});
    start(1);
    // In id order "a_slow" comes before "b_next", so with one loader the stop arrives while the
    // first is loading.
    grm.request_group("level", 1);
    ASSERT_TRUE(gate.wait_for_arrivals(1));
    gate.open();
    // shutdown asks the thread to stop; the blocked load sees interruption_requested and returns,
    // and "b_next" is never started.
    grm.shutdown();
    EXPECT_EQ(loader->loads(), (std::vector<std::string>{"a_slow"}));
}

TEST_F(LoaderThreads, ConcurrentRequestsForOneResourceGetOneObject)
{
    start(4);
    grm.request_group("#not_load#", 0);
    std::vector<boost::shared_ptr<Resource>> results(8);
    std::vector<std::thread> threads;
    Gate gate;
    for (std::size_t i = 0; i < results.size(); ++i) {
        threads.emplace_back([&, i] {
            // All eight threads wait at the gate, so their load_resource calls start together.
            gate.arrive_and_wait();
            results[i] = grm.load_resource(ResourceDesc("t", "shared", ""));
        });
    }
    // The gate opens only once all eight have arrived.
    gate.wait_for_arrivals(static_cast<int>(results.size()));
    gate.open();
    for (std::thread& t : threads)
        t.join();
    for (const auto& r : results)
        EXPECT_EQ(r, grm.get_loaded(id_of("shared")));
}

// The main thread's screen traffic against the loaders and the ruler, with the memory rule
// releasing as it goes: a workout for the locks.
TEST_F(LoaderThreads, ScreensComeAndGoWhileLoadersAndTheRulerWork)
{
    // Each "sceneS_I" load fetches "textureS_I" from inside it: "scene0_3".substr(5) is "0_3",
    // giving "texture0_3".
    loader->on_load = [&](const std::string& path) {
        if (path.rfind("scene", 0) == 0)
            grm.get("t", "texture" + path.substr(5), "");
    };
    for (int s = 0; s < 6; ++s) {
        std::vector<std::string> files;
        for (int i = 0; i < 8; ++i) {
            // Files with i equal to 0, 3 or 6 are scenes and the rest are images; the 48 named
            // files at 30 MiB each come to 1440 MiB, not counting textures.
            const std::string name = (i % 3 == 0 ? "scene" : "img") + std::to_string(s) + "_" + std::to_string(i);
            loader->sizes[name] = 30 * MiB;
            files.push_back(name);
        }
        add("screen" + std::to_string(s), files);
    }
    start(4);
    // Each round makes one screen urgent and waits for it, touches one image, requests the next
    // screen at priority 1 to 3, checks for reloads every fourth round, reads memory info, then
    // releases the screen so the rule may drop it.
    for (int round = 0; round < 30; ++round) {
        const std::string screen = "screen" + std::to_string(round % 6);
        grm.push_group_context(screen);
        grm.add_wait_group(screen);
        grm.queue_urgent_groups(nullptr);
        ASSERT_TRUE(eventually([&] { return grm.are_urgent_jobs_done(); }));
        grm.get("t", "img" + std::to_string(round % 6) + "_1", "");
        grm.request_group("screen" + std::to_string((round + 1) % 6), 1 + round % 3);
        if (round % 4 == 0)
            grm.check_and_reload();
        velto::resources::MemoryInfo info;
        grm.memory_info(info);
        grm.pop_group_context();
        grm.release_group(screen);
    }
    // Once the loaders are idle, the rule has brought the cache within the highest level.
    EXPECT_TRUE(eventually([&] {
        velto::resources::MemoryInfo info;
        grm.memory_info(info);
        // The total is polled, since releases go on while the ruler runs on its own thread.
        return info.total <= static_cast<std::uint64_t>(GroupResourceManager::memory_levels[3]);
    }));
    grm.shutdown();
}

}  // namespace
