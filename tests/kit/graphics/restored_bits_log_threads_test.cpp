// Each thread's own log of the pictures it restored: begun by its first use, kept for the
// thread's life, blind to what other threads restore.
#include "kit/graphics/memory_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace {

TEST(RestoredBitsLog, AThreadsOwnLogNotesOnlyItsRestoresFromItsFirstUseForTheThreadsLife)
{
    std::vector<std::uint32_t> pixels(64 * 64, 0xFF336699u);
    Kit::MemoryImage before, first, second;
    for (Kit::MemoryImage* picture : {&before, &first, &second}) {
        picture->SetBits(pixels.data(), 64, 64, true);
        picture->PurgeBits();
    }
    std::thread([&] {
        before.GetBits();  // before the log began
        Kit::RestoredBitsLog& log = Kit::RestoredBitsLog::ThisThread();
        first.GetBits();
        std::thread([&] { second.GetBits(); }).join();  // another thread's restore
        {
            Kit::RestoredBitsLog shorter;
            first.PurgeBits();
            first.GetBits();
        }
        second.PurgeBits();
        second.GetBits();
        EXPECT_EQ(&Kit::RestoredBitsLog::ThisThread(), &log);
        EXPECT_EQ(log.images(), (std::vector<Kit::MemoryImage*>{&first, &first, &second}));
    }).join();
    // A new thread begins a log of its own.
    std::thread([&] {
        second.PurgeBits();
        second.GetBits();
        EXPECT_TRUE(Kit::RestoredBitsLog::ThisThread().images().empty());
    }).join();
}

}  // namespace
