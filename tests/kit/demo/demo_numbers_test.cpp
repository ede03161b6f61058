/*
 * Checks that FindDemoNumber returns the highest number among "<prefix><N>.dmo" files and, when
 * deletion is asked for and enough numbered files exist, removes the lowest-numbered one.
 */
#include "kit/demo/demo_numbers.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(FindDemoNumber, LargestNumberAndOldestDeletedWhenEnoughExist)
{
    test_support::TempDir dir;
    const std::string prefix = dir.file("run");
    // Only run3, run7 and run12 count as numbered demos; the others lack a number, the extension
    // or the prefix.
    for (const char* name : {"run3.dmo", "run12.dmo", "run7.dmo", "run.dmo", "runx.dmo", "run5.txt", "other9.dmo"})
        test_support::write_file(dir.file(name), "x");

    EXPECT_EQ(Kit::FindDemoNumber(prefix, 5, true), 12);  // 3 numbered files: fewer than 5, none deleted
    EXPECT_TRUE(std::filesystem::exists(dir.file("run3.dmo")));
    EXPECT_EQ(Kit::FindDemoNumber(prefix, 3, false), 12);
    EXPECT_TRUE(std::filesystem::exists(dir.file("run3.dmo")));

    // Three numbered files meet the limit of 3 with deletion on, so run3 goes while 12 is still
    // returned.
    EXPECT_EQ(Kit::FindDemoNumber(prefix, 3, true), 12);
    EXPECT_FALSE(std::filesystem::exists(dir.file("run3.dmo")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("run7.dmo")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("run.dmo")));

    // No matching files, or a missing folder, yields 0.
    EXPECT_EQ(Kit::FindDemoNumber(dir.file("none"), 1, true), 0);
    EXPECT_EQ(Kit::FindDemoNumber(dir.file("missing/run"), 1, true), 0);
}

}  // namespace
