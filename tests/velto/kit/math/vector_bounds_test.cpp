/*
 * Tests the small 2D math helpers and the random-range functions. The helpers are the approximate
 * inverse square root, vector angles and rotation, and a box that grows as points are added, with
 * its half-open contains and strict intersects. The random functions are checked against the
 * framework generator's sequence: reseeding replays that sequence, so the test can predict their
 * results exactly and check their bounds.
 */
#include "kit/util/random.h"
#include "velto/kit/math/bounds2.h"
#include "velto/kit/math/random_range.h"
#include "velto/kit/math/vector2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

using namespace velto::kit;

constexpr float pi = std::numbers::pi_v<float>;

TEST(Vector2, InverseSquareRootIsCloseAcrossMagnitudes)
{
    EXPECT_NEAR(inv_sqrt_fast(4.0f), 0.5f, 0.002f);
    for (float x : {1e-6f, 0.01f, 0.5f, 1.0f, 2.0f, 10.0f, 12345.0f, 1e12f}) {
        const float exact = 1.0f / std::sqrt(x);
        // The ratio to the exact value is compared, so one relative tolerance of 0.2% covers
        // inputs from 1e-6 to 1e12.
        EXPECT_NEAR(inv_sqrt_fast(x) / exact, 1.0f, 0.002f) << x;
    }
}

TEST(Vector2, Angles)
{
    // With one vector the angle is taken from the positive x axis and is signed. Pointing down
    // gives -pi/2, and pointing left gives pi.
    EXPECT_NEAR(vector_angle({0.0f, 1.0f}), pi / 2, 1e-6f);
    EXPECT_NEAR(vector_angle({-1.0f, 0.0f}), pi, 1e-6f);
    EXPECT_NEAR(vector_angle({0.0f, -3.0f}), -pi / 2, 1e-6f);

    // Never negative. The approximate lengths are a few parts in a thousand off, which acos
    // turns into a few hundredths of a radian next to 0 and pi.
    const Vector2f x{1.0f, 0.0f};
    const struct {
        Vector2f w;
        float angle;
        float tolerance;
    } between[] = {{{0.0f, 2.0f}, pi / 2, 1e-6f},      {{0.0f, -5.0f}, pi / 2, 1e-6f}, {{4.0f, 4.0f}, pi / 4, 0.01f},
                   {{-1.0f, 1.0f}, 3 * pi / 4, 0.01f}, {{-3.0f, 0.0f}, pi, 0.1f},      {{0.3f, 0.0f}, 0.0f, 0.1f},
                   {{7.0f, 0.0f}, 0.0f, 0.1f},         {{123.0f, 0.0f}, 0.0f, 0.1f}};
    for (const auto& c : between) {
        // The second vector is passed by pointer. The NaN check matters because acos gives NaN
        // when its argument strays outside [-1, 1].
        const float angle = vector_angle(x, &c.w);
        EXPECT_FALSE(std::isnan(angle)) << c.w.x << "," << c.w.y;
        EXPECT_NEAR(angle, c.angle, c.tolerance) << c.w.x << "," << c.w.y;
    }
}

TEST(Vector2, Rotate)
{
    Vector2f v{1.0f, 0.0f};
    // Rotation is counter-clockwise in radians, so (1,0) turned by pi/2 becomes (0,1).
    v.rotate(pi / 2);
    EXPECT_NEAR(v.x, 0.0f, 1e-6f);
    EXPECT_NEAR(v.y, 1.0f, 1e-6f);
    Vector2f w{2.0f, 3.0f};
    w.rotate(pi);
    EXPECT_NEAR(w.x, -2.0f, 1e-5f);
    EXPECT_NEAR(w.y, -3.0f, 1e-5f);
}

TEST(Bounds2, GrowsByPoints)
{
    // A default box is empty. The first point sets both min and max to itself, and later points
    // can only widen the bounds.
    Bounds2f box;
    EXPECT_TRUE(box.empty);
    box.add(5.0f, -2.0f);
    EXPECT_FALSE(box.empty);
    EXPECT_EQ(box.min_x, 5.0f);
    EXPECT_EQ(box.max_x, 5.0f);
    EXPECT_EQ(box.min_y, -2.0f);
    EXPECT_EQ(box.max_y, -2.0f);
    box.add(-1.0f, 4.0f);
    box.add(2.0f, 0.0f);
    EXPECT_EQ(box.min_x, -1.0f);
    EXPECT_EQ(box.max_x, 5.0f);
    EXPECT_EQ(box.min_y, -2.0f);
    EXPECT_EQ(box.max_y, 4.0f);
}

TEST(Bounds2, ContainsIsHalfOpen)
{
    Bounds2f box;
    box.add(0.0f, 0.0f);
    box.add(10.0f, 10.0f);
    const struct {
        float x, y;
        bool inside;
    } cases[] = {{0, 0, true}, {9.99f, 9.99f, true}, {5, 5, true}, {10, 5, false}, {5, 10, false}, {-0.01f, 5, false}};
    for (const auto& c : cases)
        EXPECT_EQ(box.contains(c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST(Bounds2, BoxesThatOnlyTouchDoNotIntersect)
{
    auto box = [](float x0, float y0, float x1, float y1) {
        Bounds2f b;
        b.add(x0, y0);
        b.add(x1, y1);
        return b;
    };
    const Bounds2f a = box(0, 0, 10, 10);
    const struct {
        Bounds2f other;
        bool meets;
    } cases[] = {{box(5, 5, 15, 15), true},   {box(10, 0, 20, 10), false}, {box(0, 10, 10, 20), false},
                 {box(2, 2, 3, 3), true},     {box(-5, -5, 20, 20), true}, {box(11, 0, 12, 10), false},
                 {box(9.5f, 0, 12, 1), true}, {box(0, -3, 10, -1), false}};
    for (const auto& c : cases) {
        // Boxes that only share an edge, such as x=10, do not intersect, while an overlap of 0.5
        // does. Each case is tried in both orders to show the test is symmetric.
        EXPECT_EQ(a.intersects(c.other), c.meets) << c.other.min_x << "," << c.other.min_y;
        EXPECT_EQ(c.other.intersects(a), c.meets);
    }
}

TEST(RandomRange, FollowsTheFrameworkGenerator)
{
    Kit::SeedRand(1234);
    const int r1 = Kit::Rand();
    const int r2 = Kit::Rand();
    // Reseeding with 1234 replays r1 and r2 as the next two draws. random_float uses r1 % 32767
    // scaled into [2, 4), and random_int(-3, 3) uses r2 modulo 7, the number of values in the
    // range.
    Kit::SeedRand(1234);
    EXPECT_EQ(random_float(2.0f, 4.0f), 2.0f + 2.0f * (static_cast<float>(r1 % 32767) / 32767.0f));
    EXPECT_EQ(random_int(-3, 3), -3 + r2 % 7);
}

TEST(RandomRange, StaysInRange)
{
    Kit::SeedRand(99);
    bool low = false, high = false;
    for (int i = 0; i < 5000; ++i) {
        const float f = random_float(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LT(f, 1.0f);
        const int n = random_int(5, 8);
        EXPECT_GE(n, 5);
        EXPECT_LE(n, 8);
        low = low || n == 5;
        high = high || n == 8;
    }
    // Over 5000 draws both ends appear, which shows that random_int includes its upper bound 8,
    // while random_float stays below its upper bound.
    EXPECT_TRUE(low && high);
    // A range of one value always gives that value.
    EXPECT_EQ(random_int(7, 7), 7);
    // The widest range neither divides by zero nor leaves it.
    const int any = random_int(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    EXPECT_LE(any, std::numeric_limits<int>::max());
}

}  // namespace
