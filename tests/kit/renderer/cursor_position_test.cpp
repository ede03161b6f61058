/*
 * Checks that Kit::CursorPosition's Get returns the pair last given to Set, int extremes included.
 * It also checks that a thread polling Get while another keeps calling Set never sees x and y from
 * two different writes.
 */
#include "kit/renderer/cursor_position.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(CursorPosition, KeepsSignedPairs)
{
    Kit::CursorPosition pos;
    // The last pair is INT_MAX and INT_MIN.
    const int cases[][2] = {{0, 0}, {-1, 5}, {800, -600}, {2147483647, -2147483647 - 1}};
    for (const auto& c : cases) {
        pos.Set(c[0], c[1]);
        int x = 1, y = 1;
        pos.Get(x, y);
        EXPECT_EQ(x, c[0]);
        EXPECT_EQ(y, c[1]);
    }
}

TEST(CursorPosition, AReaderNeverSeesHalfOfAWrite)
{
    // The writer only ever stores pairs with y == -x; a torn read would break that.
    Kit::CursorPosition pos;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 200000; ++i)
            pos.Set(i, -i);
        done = true;
    });
    int torn = 0;
    while (!done) {
        int x = 0, y = 0;
        pos.Get(x, y);
        torn += x != -y;
    }
    writer.join();
    EXPECT_EQ(torn, 0);
}

}  // namespace
