/*
 * Checks the version-information calls. The test executable carries a record whose ProductVersion
 * under one StringFileInfo key equals build_product_version(). Another key, a buffer one byte
 * short, and files other than this executable all yield nothing.
 */
#include "platform/win32/process/version_info.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

std::string own_path()
{
    char buffer[4096];
    // readlink does not add a terminator and returns -1 on failure. The string is built from the
    // count n, and failure gives an empty path.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
}

TEST(VersionInfo, OurExecutableReportsTheBuildsProductVersion)
{
    const std::string path = own_path();
    // The handle starts nonzero so the test can see that the call set it to 0.
    DWORD handle = 7;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
    ASSERT_GT(size, 0u);
    EXPECT_EQ(handle, 0u);
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, block.data()));

    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\StringFileInfo\\040904B0\\ProductVersion", &value, &length));
    EXPECT_STREQ(static_cast<const char*>(value), platform::build_product_version());
    // The reported length counts the terminating null.
    EXPECT_EQ(length, std::string(platform::build_product_version()).size() + 1);
    EXPECT_FALSE(VerQueryValueA(block.data(), "\\StringFileInfo\\040904E4\\ProductVersion", &value, &length));
    // A buffer one byte smaller than the size reported above is refused.
    EXPECT_FALSE(GetFileVersionInfoA(path.c_str(), 0, size - 1, block.data()));
}

TEST(VersionInfo, OtherFilesHaveNoRecord)
{
    EXPECT_EQ(GetFileVersionInfoSizeA("/bin/sh", nullptr), 0u);
    EXPECT_EQ(GetFileVersionInfoSizeA("/no/such/file", nullptr), 0u);
    EXPECT_EQ(GetFileVersionInfoSizeA(nullptr, nullptr), 0u);
    char buffer[64];
    EXPECT_FALSE(GetFileVersionInfoA("/bin/sh", 0, sizeof buffer, buffer));
}

}  // namespace
