#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(Clock, CountersAgreeAndNeverGoBack)
{
    LARGE_INTEGER frequency{}, first{}, second{};
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(frequency.QuadPart, 1000000000);
    QueryPerformanceCounter(&first);
    DWORD ms_before = GetTickCount();
    Sleep(1);
    QueryPerformanceCounter(&second);
    DWORD ms_after = timeGetTime();
    // The sleep lasts at least its time on the same clock.
    EXPECT_GE(second.QuadPart - first.QuadPart, 1000000);
    EXPECT_GE(static_cast<std::uint32_t>(ms_after - ms_before), 1u);
    // The millisecond counter is the performance counter scaled.
    std::int64_t ns = platform::performance_counter();
    std::uint32_t ms = platform::tick_count_ms();
    EXPECT_LE(static_cast<std::uint32_t>(ms - static_cast<std::uint32_t>(ns / 1000000)), 1u);
}

}  // namespace
