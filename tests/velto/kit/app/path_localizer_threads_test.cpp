// The group manager's loader threads localise names at the same time as the main thread.
#include "velto/kit/app/path_localizer.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(PathLocalizerThreads, ManyThreadsLocaliseAtOnce)
{
    test_support::TempDir dir;
    const fs::path saved = fs::current_path();
    fs::current_path(dir.path());
    fs::create_directories("data/en");
    velto::kit::PathLocalizer localizer("en");
    // The working directory is restored right after construction, and localize() is still expected
    // to add the folder, so it does not look at the working directory again.
    fs::current_path(saved);

    std::vector<std::thread> threads;
    // Each thread counts mismatches only in its own slot, so no counter is written by two threads.
    // The counts are read only after every join.
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                // Each thread and iteration makes a unique name, and its expected result is built
                // the same way on the next line.
                const std::string name = "data/images/" + std::to_string(t) + "_" + std::to_string(i) + ".png";
                if (localizer.localize(name) !=
                    "data/en/images/" + std::to_string(t) + "_" + std::to_string(i) + ".png")
                    ++wrong[t];
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int count : wrong)
        EXPECT_EQ(count, 0);
}

}  // namespace
