// The map's smooth scroll: the clamped target, the first steps and their rounding toward zero,
// the braking point, the scroll that rests short of its target, a target equal to the start, and
// the speed gained per update rather than per second.
#include "petalines/map/map_scroller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace velto::petalines;
using velto::math::Point2;

namespace {

// A map of 2000 x 1000 under an 800 x 600 view; records every position it is given.
struct FakeMap : ScrollableMap {
    Point2<int> map_position() const override { return position; }
    Point2<int> clamp_map_position(const Point2<int>& p) const override
    {
        return {std::clamp(p.x, 400, 1600), std::clamp(p.y, 300, 700)};
    }
    void set_map_position(const Point2<int>& p) override
    {
        position = clamp_map_position(p);
        trail.push_back(position);
    }

    Point2<int> position{400, 300};
    std::vector<Point2<int>> trail;
};

// Updates until the scroll ends or the limit; the number of updates run.
int run(MapScroller& scroller, float dt, int limit = 3000)
{
    for (int n = 1; n <= limit; ++n) {
        scroller.update(dt);
        if (!scroller.scroll())
            return n;
    }
    return limit;
}

TEST(MapScrollerTest, IdleUpdatesDoNothing)
{
    FakeMap map;
    MapScroller scroller(map);
    scroller.update(0.032f);
    EXPECT_TRUE(map.trail.empty());
}

TEST(MapScrollerTest, TheTargetIsClampedAndTheScrollReachesIt)
{
    FakeMap map;
    MapScroller scroller(map);
    scroller.scroll_to({1200, -50});
    ASSERT_NE(scroller.scroll(), nullptr);
    EXPECT_EQ(scroller.scroll()->target, (Point2<int>{1200, 300}));
    EXPECT_EQ(scroller.scroll()->start, (Point2<int>{400, 300}));
    EXPECT_FLOAT_EQ(scroller.scroll()->acceleration, 25.0f / 800.0f);

    EXPECT_EQ(run(scroller, 0.032f), 57);
    EXPECT_EQ(map.position, (Point2<int>{1200, 300}));
    // Speeds 1, 2, 3 ... times 25/800 per update: progress 0.001, 0.003, 0.006 of 800 pixels.
    ASSERT_GE(map.trail.size(), 3u);
    EXPECT_EQ(map.trail[0].x, 401);
    EXPECT_EQ(map.trail[1].x, 402);
    EXPECT_EQ(map.trail[2].x, 405);
    EXPECT_TRUE(std::is_sorted(map.trail.begin(), map.trail.end(),
                               [](const Point2<int>& a, const Point2<int>& b) { return a.x < b.x; }));
}

TEST(MapScrollerTest, NegativeStepsRoundTowardZero)
{
    FakeMap map;
    map.position = {1400, 300};
    MapScroller scroller(map);
    scroller.scroll_to({400, 300});
    scroller.update(0.032f);  // -0.8 + 0.5 cuts to 0
    scroller.update(0.032f);  // -2.4 + 0.5 cuts to -1
    scroller.update(0.032f);  // -4.8 + 0.5 cuts to -4
    EXPECT_EQ(map.trail, (std::vector<Point2<int>>{{1400, 300}, {1399, 300}, {1396, 300}}));
}

TEST(MapScrollerTest, BrakingStartsAtTheFirstUpdatePastHalfWay)
{
    FakeMap map;
    MapScroller scroller(map);
    scroller.scroll_to({1200, 300});
    float last_progress = 0;
    while (scroller.scroll() && scroller.scroll()->acceleration > 0) {
        last_progress = scroller.scroll()->progress;
        scroller.update(0.032f);
    }
    ASSERT_NE(scroller.scroll(), nullptr);
    EXPECT_LE(last_progress, 0.5f);
    EXPECT_GT(scroller.scroll()->progress, 0.5f);
    EXPECT_FLOAT_EQ(scroller.scroll()->acceleration, -25.0f / 800.0f);
}

TEST(MapScrollerTest, AScrollWhoseSpeedRunsOutRestsShortAndStaysCurrent)
{
    FakeMap map;
    MapScroller scroller(map);
    scroller.scroll_to({1400, 300});
    EXPECT_EQ(run(scroller, 0.032f, 500), 500);
    ASSERT_NE(scroller.scroll(), nullptr);
    EXPECT_EQ(scroller.scroll()->speed, 0.0f);
    EXPECT_EQ(map.position, (Point2<int>{1380, 300}));
    // Its updates keep writing the same place until a new scroll replaces it.
    map.trail.clear();
    scroller.update(0.032f);
    EXPECT_EQ(map.trail, (std::vector<Point2<int>>{{1380, 300}}));
    scroller.scroll_to({1380, 300});
    EXPECT_EQ(scroller.scroll()->speed, 0.0f);
    EXPECT_EQ(scroller.scroll()->start, (Point2<int>{1380, 300}));
}

TEST(MapScrollerTest, ATargetEqualToTheStartEndsAtTheNextUpdate)
{
    FakeMap map;
    map.position = {400, 300};
    MapScroller scroller(map);
    scroller.scroll_to({0, 0});  // clamps to where the map already is
    ASSERT_NE(scroller.scroll(), nullptr);
    scroller.update(0.0f);
    EXPECT_EQ(scroller.scroll(), nullptr);
    EXPECT_EQ(map.trail, (std::vector<Point2<int>>{{400, 300}}));
}

TEST(MapScrollerTest, TheSpeedGainIsPerUpdateSoShortFramesScrollInFewerSeconds)
{
    struct Case {
        float dt;
        int updates;
    };
    for (const Case c : {Case{0.032f, 57}, Case{0.016f, 83}}) {
        FakeMap map;
        MapScroller scroller(map);
        scroller.scroll_to({1200, 300});
        EXPECT_EQ(run(scroller, c.dt), c.updates) << c.dt;
        EXPECT_EQ(map.position.x, 1200);
    }
    EXPECT_LT(83 * 0.016f, 57 * 0.032f);
}

}  // namespace
