// The manager's containers are shared between threads: sets registered, looked up and removed,
// holders coming and going, and saves, all at once.
#include "properties/kit_property_manager.h"
#include "properties/property_holder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

using namespace velto::properties;

namespace {

// The counters are atomic because holders are created and ended on several worker threads at once.
class CountingListener : public PropertyManagerEvents {
public:
    std::atomic<int> holders_added{0};
    std::atomic<int> holders_removed{0};
    void on_holder_added(PropertyHolder*) override { ++holders_added; }
    void on_holder_removed(PropertyHolder*) override { ++holders_removed; }
};

// Each of 4 workers makes 200 short-lived holders over 7 paths of its own and removes the set
// every third round, while a saver thread marks the manager modified and saves in a loop. The
// listener is removed before the manager ends, so the counts read afterward must be 4 × 200 = 800
// each.
TEST(PropertyManagerThreads, RegistrationLookupRemovalAndSavesRunTogether)
{
    test_support::TempDir dir;
    CountingListener listener;
    constexpr int workers = 4;
    constexpr int rounds = 200;
    {
        velto::kit::KitPropertyManager manager;
        manager.load(dir.file("properties.xml"));
        manager.add_listener(&listener);
        std::atomic<bool> done{false};
        std::vector<std::thread> threads;
        for (int t = 0; t < workers; ++t)
            threads.emplace_back([&manager, t] {
                for (int i = 0; i < rounds; ++i) {
                    const std::string path = "thread" + std::to_string(t) + "/set" + std::to_string(i % 7);
                    {
                        PropertyHolder holder(&manager, path);
                        // Only this worker uses this path, so no other thread can remove the set
                        // between the holder's creation and the lookup.
                        EXPECT_EQ(holder.properties(), manager.properties(path));
                    }
                    if (i % 3 == 0)
                        manager.remove_properties(path);
                }
            });
        std::thread saver([&manager, &done] {
            while (!done) {
                manager.mark_modified();
                manager.save();
                (void)manager.property_sets().size();
            }
        });
        for (std::thread& thread : threads)
            thread.join();
        done = true;
        saver.join();
        // Once every worker has joined, each holder has ended, so none may still be counted.
        EXPECT_EQ(manager.holder_count(), 0u);
        manager.remove_listener(&listener);
    }
    EXPECT_EQ(listener.holders_added.load(), workers * rounds);
    EXPECT_EQ(listener.holders_removed.load(), workers * rounds);
}

// Holders made at once over one path share one set: finding and creating is one step.
TEST(PropertyManagerThreads, HoldersOfOnePathShareOneSet)
{
    // Four threads spin until all have started and then build holders on one path at once; each
    // must get the same set, the one the manager has registered, and the set outlives the holders.
    PropertyManager manager;
    constexpr int workers = 4;
    std::vector<Properties*> seen(workers);
    std::vector<std::thread> threads;
    std::atomic<int> ready{0};
    for (int t = 0; t < workers; ++t)
        threads.emplace_back([&, t] {
            ++ready;
            while (ready < workers) {
            }
            PropertyHolder holder(&manager, "shared/path");
            seen[t] = holder.properties();
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(std::set<Properties*>(seen.begin(), seen.end()).size(), 1u);
    EXPECT_EQ(seen.front(), manager.properties("shared/path"));
}

}  // namespace
