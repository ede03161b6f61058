/*
 * Checks the drawing value types against hand-worked expectations: how packed colours convert, how
 * rectangles intersect, the order in which a 3×3 matrix applies the steps it was built from, and
 * how an animation description fills in its frame map, delays, cel count and total time. Each
 * table pairs inputs with their expected result.
 */
#include "kit/graphics/color.h"
#include "kit/graphics/image_anim_info.h"
#include "kit/graphics/matrix3.h"
#include "kit/graphics/rect.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Color, PackedValuesRoundTripWithAnUnsignedAlpha)
{
    // As an int, 0x80FF0000 is negative, yet alpha still comes out as 128, so the top byte is read
    // unsigned.
    const Kit::Color c(static_cast<int>(0x80FF0000u));
    EXPECT_EQ(c, Kit::Color(255, 0, 0, 128));
    EXPECT_EQ(Kit::Color(1, 2, 3, 255).ToInt(), 0xFF010203u);
    EXPECT_EQ(Kit::Color(), Kit::Color(0, 0, 0, 255));
    // With the flag, alpha 6 is not kept: the result matches the three-component colour, whose
    // alpha is 255 as the default above shows.
    EXPECT_EQ(Kit::Color(Kit::Color(9, 8, 7, 6), true), Kit::Color(9, 8, 7));
    EXPECT_NE(Kit::Color(1, 2, 3, 4), Kit::Color(1, 2, 3, 5));
    // Components outside 0..255 are not masked: they spill into the neighbour.
    EXPECT_EQ(Kit::Color(0, 256, 0, 0).ToInt(), 0x00010000u);
}

TEST(Rect, IntersectionKeepsTouchingEdgesAndEmptiesDisjointOnes)
{
    struct Case {
        // Rects are x, y, width, height. The third case traces as: x runs -5..3 against 0..10,
        // giving 0 and width 3; y runs 3..103 against 0..10, giving 3 and height 7.
        Kit::Rect a, b, expected;
    } cases[] = {
        {{0, 0, 10, 10}, {20, 20, 5, 5}, {0, 0, 0, 0}},
        {{0, 0, 10, 10}, {10, 0, 5, 5}, {10, 0, 0, 5}},
        {{0, 0, 10, 10}, {-5, 3, 8, 100}, {0, 3, 3, 7}},
        {{2, 2, 4, 4}, {0, 0, 100, 100}, {2, 2, 4, 4}},
        // Edges far out of range do not wrap around.
        {{0, 0, 10, 10}, {2000000000, 0, 2000000000, 5}, {0, 0, 0, 0}},
        {{-2000000000, 0, 2100000000, 5}, {0, 0, 10, 10}, {0, 0, 10, 5}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.a.Intersection(c.b), c.expected) << c.b.mX << "," << c.b.mY;
    // x: 0.5..2.5 against 1..11 gives 1 and width 1.5; y: 0.5..2.5 against 0..1 gives 0.5 and
    // height 0.5.
    const Kit::RectD d = Kit::RectD(0.5, 0.5, 2, 2).Intersection(Kit::RectD(1, 0, 10, 1));
    EXPECT_EQ(d, Kit::RectD(1, 0.5, 1.5, 0.5));
}

TEST(Matrix3, PointsAndVectorsFollowTheBuildOrder)
{
    Kit::Matrix3 m;
    m.Rotate(1.57079632679f);
    Kit::FPoint p = m.TransformPoint(1, 0);
    EXPECT_NEAR(p.mX, 0, 1e-6);
    EXPECT_NEAR(p.mY, -1, 1e-6);

    Kit::Matrix3 t;
    t.Translate(5, 0);
    // The scale acts after the translation: (0,0) goes to (5,0), then to (10,0).
    t.Scale(2, 2);
    p = t.TransformPoint(0, 0);
    EXPECT_FLOAT_EQ(p.mX, 10);
    EXPECT_FLOAT_EQ(p.mY, 0);

    t.m[2][0] = 1;  // a third row is carried into the vector product only
    const Kit::Vector3 v = t.TransformVector(1, 2, 3);
    // x is 2·1 from the scale plus 10·3 from the translation times z.
    EXPECT_FLOAT_EQ(v.mX, 2 + 30);
    EXPECT_FLOAT_EQ(v.mY, 4);
    EXPECT_FLOAT_EQ(v.mZ, 1 + 3);
    // A point still ignores the third row: (1+5)·2 = 12.
    EXPECT_FLOAT_EQ(t.TransformPoint(1, 2).mX, 12);
}

TEST(ImageAnimInfo, ComputeCompletesTheDescription)
{
    struct Case {
        int type, frameDelay, cels, begin, end;
        std::vector<int> perFrame;
        std::vector<int> expectMap, expectDelays;
        int expectCels, expectTotal;
    } cases[] = {
        {Kit::AnimType_PingPong, 10, 4, 0, 0, {}, {0, 1, 2, 3, 2, 1}, {}, 6, 60},
        {Kit::AnimType_PingPong, 10, 1, 0, 0, {}, {}, {}, 1, 10},
        {Kit::AnimType_Loop, 10, 3, 100, 50, {}, {}, {100, 10, 50}, 3, 160},
        // Delays given for fewer frames than there are are extended with the frame delay.
        {Kit::AnimType_Loop, 7, 4, 0, 0, {3, 0}, {}, {3, 7, 7, 7}, 4, 24},
        // Nonsense counts and delays fall back to one.
        {Kit::AnimType_Once, -4, 0, 0, 0, {}, {}, {}, 1, 1},
        {Kit::AnimType_Once, 5, 3, 0, 9, {}, {}, {5, 5, 9}, 3, 19},
    };
    for (const Case& c : cases) {
        Kit::ImageAnimInfo info;
        info.mAnimType = c.type;
        info.mFrameDelay = c.frameDelay;
        info.mPerFrameDelay = c.perFrame;
        // Begin and end delays replace the first and last frame delays; a zero, as in {3, 0},
        // becomes the frame delay.
        info.Compute(c.cels, c.begin, c.end);
        EXPECT_EQ(info.mFrameMap, c.expectMap);
        EXPECT_EQ(info.mPerFrameDelay, c.expectDelays);
        EXPECT_EQ(info.mNumCels, c.expectCels);
        EXPECT_EQ(info.mTotalAnimTime, c.expectTotal);
    }
}

TEST(ImageAnimInfo, AGivenFrameMapSetsTheFrameCount)
{
    Kit::ImageAnimInfo info;
    info.mAnimType = Kit::AnimType_Loop;
    info.mFrameDelay = 2;
    info.mFrameMap = {0, 0, 1};
    // The three-entry map overrides the eight cels, so the total is 3 × 2 = 6.
    info.Compute(8, 0, 0);
    EXPECT_EQ(info.mNumCels, 3);
    EXPECT_EQ(info.mTotalAnimTime, 6);
    Kit::ImageAnimInfo copy(info);
    info.mFrameMap.clear();
    EXPECT_EQ(copy.mFrameMap, (std::vector<int>{0, 0, 1}));
}

}  // namespace
