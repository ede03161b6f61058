#include "platform/process_memory.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>

namespace {

TEST(ProcessMemory, FiguresOfTheProcessAndMachineAreRead)
{
    std::uint64_t usage = 0, peak = 0, available = 0;
    ASSERT_TRUE(platform::process_memory(&usage, &peak));
    EXPECT_GT(usage, 0u);
    EXPECT_GE(peak, usage);
    ASSERT_TRUE(platform::available_memory(&available));
    EXPECT_GT(available, 0u);
}

// Once the heap keeps freed memory, a block of several megabytes (a default glibc would map it
// on its own and unmap it on free) comes from the heap, and freeing it hands nothing back.
TEST(ProcessMemory, LargeBlocksComeFromTheHeapAndStayWithTheProcess)
{
    ASSERT_TRUE(platform::keep_freed_heap_memory());
    const struct mallinfo2 before = mallinfo2();
    auto* block = static_cast<volatile char*>(std::malloc(8 << 20));
    ASSERT_NE(block, nullptr);
    block[0] = 1;
    block[(8 << 20) - 1] = 1;
    const struct mallinfo2 holding = mallinfo2();
    EXPECT_EQ(holding.hblkhd, before.hblkhd) << "the block was mapped on its own";
    EXPECT_GE(holding.arena, before.arena + (8 << 20));
    std::free(const_cast<char*>(block));
    const struct mallinfo2 after = mallinfo2();
    EXPECT_EQ(after.arena, holding.arena) << "the heap was trimmed";
}

// The pages kept that way go back to the system when asked.
TEST(ProcessMemory, FreePagesGoBackWhenAsked)
{
    ASSERT_TRUE(platform::keep_freed_heap_memory());
    auto* block = static_cast<volatile char*>(std::malloc(16 << 20));
    ASSERT_NE(block, nullptr);
    for (std::size_t at = 0; at < (16u << 20); at += 4096)
        block[at] = 1;
    std::free(const_cast<char*>(block));
    std::uint64_t kept = 0, peak = 0;
    ASSERT_TRUE(platform::process_memory(&kept, &peak));
    platform::return_free_heap_memory();
    std::uint64_t returned = 0;
    ASSERT_TRUE(platform::process_memory(&returned, &peak));
    EXPECT_LE(returned + (12u << 20), kept) << "resident before " << kept << ", after " << returned;
}

}  // namespace
