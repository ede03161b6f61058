/*
 * Feeds PositionsPath's stream reader hand-built records of 32-bit numbers whose point count is
 * broken. Each test checks that the stream ends up failed and the path keeps only what the bytes
 * actually held.
 */
#include "velto/kit/gui/paths/positions_path.h"

#include "velto/io/stream.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

using velto::kit::PositionsPath;
using Point = velto::math::Point2<int>;

TEST(PositionsPath, ADamagedCountFailsTheStreamWithoutReservingForIt)
{
    // After the leading 0, width 1 and height 1, the count claims far more points than follow. The
    // one pair present, (3, 4), is kept and the stream is left failed.
    const std::int32_t damaged[] = {0, 1, 1, 0x7FFFFFFF, 3, 4};
    std::stringbuf buffer(std::string(reinterpret_cast<const char*>(damaged), sizeof damaged));
    velto::io::IStream in(&buffer);
    PositionsPath path;
    in >> path;
    EXPECT_FALSE(in);
    ASSERT_EQ(path.size(), 1);
    EXPECT_EQ(path.position(0), (Point{3, 4}));
}

TEST(PositionsPath, ANegativeCountFailsTheStreamAndLeavesNoPoints)
{
    // -5 is negative but not the -2 long-form marker, so the read fails and even the point pushed
    // beforehand is gone.
    const std::int32_t damaged[] = {0, 1, 1, -5, 3, 4};
    std::stringbuf buffer(std::string(reinterpret_cast<const char*>(damaged), sizeof damaged));
    velto::io::IStream in(&buffer);
    PositionsPath path;
    path.push_back({9, 9});
    in >> path;
    EXPECT_FALSE(in);
    EXPECT_TRUE(path.is_empty());
}

}  // namespace
