// Every file opened for reading, on the loaders' threads too, is looked up in the record of the
// names the game watches, while saves on the main thread begin and end those watches.
#include "platform/saved_files.h"

#include "platform/files.h"
#include "support/pipes_and_sockets.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

TEST(SavedFilesThreads, FilesAreReadOnOtherThreadsWhileSavesWatchTheirNames)
{
    test_support::TempDir dir;
    fs::create_directories(dir.file("profiles/0"));
    const std::string name = dir.file("profiles/0/user.dat");
    const std::string image = dir.file("image.png");
    test_support::write_file(image, "an image");
    platform::start_saved_file_record();
    std::atomic<bool> done{false};
    std::atomic<long> reads{0};
    std::thread loader([&] {
        std::string bytes;
        while (!done.load()) {
            platform::read_regular_file(name.c_str(), bytes, 1024);
            platform::read_regular_file(image.c_str(), bytes, 1024);
            ++reads;
        }
    });
    while (reads.load() == 0)
        std::this_thread::yield();
    for (int round = 0; round < 200; ++round) {
        fs::remove_all(name);
        test_support::make_pipe(name);
        EXPECT_FALSE(platform::replace_file(name, "saved"));
        platform::note_unwritten_file(name);
        fs::remove(name);
        // Put back: the loader may read it first, which makes it the game's.
        test_support::write_file(name, "the player's copy");
        platform::replace_file(name, "saved");
        fs::remove(name);
        EXPECT_TRUE(platform::replace_file(name, "saved"));
        platform::take_saved_file_troubles();
    }
    done = true;
    loader.join();
    EXPECT_EQ(test_support::read_file(name), "saved");
    platform::start_saved_file_record();
}

}  // namespace
