// The texture cache from several loader threads at once: every caller gets its image, the cache
// ends with one entry per key, and clearing meanwhile is safe. Runs under ThreadSanitizer.
#include "velto/kit/a3d/render/texture_cache.h"

#include "velto/kit/a3d/a3d_fixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace velto::kit::a3d;
using namespace a3d_fixtures;

TEST(TextureCacheThreads, LoaderThreadsShareTheCache)
{
    CacheReset reset;
    CountingLoader loader;
    loader.known = {"t/0", "t/1", "t/2", "t/3"};
    std::atomic<int> missing{0};
    std::vector<std::thread> threads;
    for (int n = 0; n < 4; ++n) {
        threads.emplace_back([&, n] {
            for (int i = 0; i < 200; ++i) {
                const auto image = a3d_resource_cache_get(std::to_string((i + n) % 4), "T", loader,
                                                          missing_texture_silent);
                if (!image)
                    ++missing;
            }
        });
    }
    // The application may empty the cache while scenes still load.
    threads.emplace_back([] {
        for (int i = 0; i < 20; ++i)
            a3d_texture_cache_clear();
    });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(missing.load(), 0);
    EXPECT_LE(a3d_texture_cache_size(), 4u);
    a3d_texture_cache_clear();
    for (int k = 0; k < 4; ++k)
        a3d_resource_cache_get(std::to_string(k), "t", loader, missing_texture_silent);
    EXPECT_EQ(a3d_texture_cache_size(), 4u);
}
