// Requests of cached resources through the group resource manager from four threads at once,
// beside the plainest cache one could write (a map under a reader lock) measured in the same
// run; the ratio of the two rates is printed at the end.
#include "resources/group_resource_manager.h"

#include "rate_reporter.h"

#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>
#include <boost/thread/shared_mutex.hpp>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using velto::resources::GroupResourceManager;
using velto::resources::Resource;

constexpr int kResources = 256;

class BenchLoader : public velto::resources::ResourceLoader {
public:
    boost::shared_ptr<Resource> load(const std::string& path, const std::string& options) override
    {
        return boost::make_shared<Resource>(path, options);
    }
};

std::vector<std::string> files()
{
    std::vector<std::string> names;
    for (int i = 0; i < kResources; ++i)
        names.push_back("data/images/sprite_" + std::to_string(i) + ".png");
    return names;
}

// The manager as a game runs it: started, with a current group, every resource cached. Its
// threads stay off so the figure is the requests' own cost.
std::unique_ptr<GroupResourceManager> g_manager;

void BM_GroupManagerGet(benchmark::State& state)
{
    const std::vector<std::string> names = files();
    if (state.thread_index() == 0) {
        g_manager = std::make_unique<GroupResourceManager>();
        g_manager->set_threads_enabled(false);
        g_manager->register_loader("kit::image", boost::make_shared<BenchLoader>());
        g_manager->start("", "", 0);
        g_manager->push_group_context("game_screen");
        for (const std::string& name : names)
            g_manager->get("kit::image", name, "");
    }
    std::size_t i = static_cast<std::size_t>(state.thread_index()) * 37;
    for (auto _ : state) {
        benchmark::DoNotOptimize(g_manager->get("kit::image", names[i % names.size()], ""));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
    if (state.thread_index() == 0)
        g_manager.reset();
}

// The baseline: a map from name to shared resource under a reader lock.
struct PlainCache {
    boost::shared_mutex lock;
    std::map<std::string, boost::shared_ptr<Resource>> map;
};
std::unique_ptr<PlainCache> g_plain;

void BM_PlainLockedMapGet(benchmark::State& state)
{
    const std::vector<std::string> names = files();
    if (state.thread_index() == 0) {
        g_plain = std::make_unique<PlainCache>();
        for (const std::string& name : names)
            g_plain->map[name] = boost::make_shared<Resource>(name, "");
    }
    std::size_t i = static_cast<std::size_t>(state.thread_index()) * 37;
    for (auto _ : state) {
        boost::shared_lock<boost::shared_mutex> lock(g_plain->lock);
        benchmark::DoNotOptimize(g_plain->map.find(names[i % names.size()])->second);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
    if (state.thread_index() == 0)
        g_plain.reset();
}

BENCHMARK(BM_GroupManagerGet)->Threads(4)->UseRealTime();
BENCHMARK(BM_PlainLockedMapGet)->Threads(4)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::RateReporter reporter("items_per_second");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double grm = reporter.rates["BM_GroupManagerGet/real_time/threads:4"];
    const double plain = reporter.rates["BM_PlainLockedMapGet/real_time/threads:4"];
    if (grm > 0 && plain > 0)
        std::printf("cached get from 4 threads: %.0f per second, %.3f x the plain locked map (%.0f per second)\n", grm,
                    grm / plain, plain);
    benchmark::Shutdown();
    return 0;
}
