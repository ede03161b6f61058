// Requests of cached resources through the group resource manager from four threads at once,
// beside the plainest cache one could write (a map under a reader lock), alternately in each
// iteration.
#include "resources/group_resource_manager.h"
#include "side_by_side.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>
#include <boost/thread/shared_mutex.hpp>

#include <barrier>
#include <chrono>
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

// The baseline: a map from name to shared resource under a reader lock.
struct PlainCache {
    boost::shared_mutex lock;
    std::map<std::string, boost::shared_ptr<Resource>> map;
};

// Both, as one program's four threads see them.
struct Shared {
    Shared()
    {
        manager.set_threads_enabled(false);  // the requests' own cost
        manager.register_loader("kit::image", boost::make_shared<BenchLoader>());
        manager.start("", "", 0);
        manager.push_group_context("game_screen");
        for (const std::string& name : names) {
            manager.get("kit::image", name, "");
            plain.map[name] = boost::make_shared<Resource>(name, "");
        }
    }
    std::vector<std::string> names = files();
    GroupResourceManager manager;
    PlainCache plain;
};

constexpr int kThreads = 4;
constexpr int kBatch = 256;  // requests per timed side and thread

std::unique_ptr<Shared> g_shared;
std::barrier<> g_sync(kThreads);

// Every thread runs a batch of requests through the manager, then through the plain cache (or the
// other way round), meeting the others before each batch so that all four contend on one side at
// a time.
void BM_GroupManagerGet(benchmark::State& state)
{
    if (state.thread_index() == 0)
        g_shared = std::make_unique<Shared>();
    g_sync.arrive_and_wait();
    Shared& s = *g_shared;
    std::size_t i = static_cast<std::size_t>(state.thread_index()) * 37;
    bench::run_side_by_side(
        state,
        [&] {
            g_sync.arrive_and_wait();
            const auto start = std::chrono::steady_clock::now();
            for (int k = 0; k < kBatch; ++k, ++i)
                benchmark::DoNotOptimize(s.manager.get("kit::image", s.names[i % s.names.size()], ""));
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        },
        [&] {
            g_sync.arrive_and_wait();
            const auto start = std::chrono::steady_clock::now();
            for (int k = 0; k < kBatch; ++k, ++i) {
                boost::shared_lock<boost::shared_mutex> lock(s.plain.lock);
                benchmark::DoNotOptimize(s.plain.map.find(s.names[i % s.names.size()])->second);
            }
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        });
    state.SetItemsProcessed(state.iterations() * kBatch);
    g_sync.arrive_and_wait();
    if (state.thread_index() == 0)
        g_shared.reset();
}

BENCHMARK(BM_GroupManagerGet)->Threads(kThreads)->UseManualTime();
BENCH_BASELINE(BM_GroupManagerGet, "a map under a reader lock");

}  // namespace
