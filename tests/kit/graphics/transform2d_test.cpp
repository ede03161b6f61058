/*
 * Tests that Transform2D keeps scales, rotations and translations as separate parts for as long as
 * they can be combined there, and sets mComplex and works on a full matrix once they cannot. The
 * matrix itself is built lazily: mNeedCalc stays set until GetMatrix computes it. Each check maps
 * a point through that matrix and compares it with coordinates worked out by hand.
 */
#include "kit/graphics/transform2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace {

constexpr float kHalfPi = 1.57079632679f;

std::pair<float, float> Apply(const Kit::Matrix3& m, float x, float y)
{
    // Applies only the top two rows as an affine map, x' = m00·x + m01·y + m02 and y' = m10·x +
    // m11·y + m12; the bottom row is never read.
    return {m.m[0][0] * x + m.m[0][1] * y + m.m[0][2], m.m[1][0] * x + m.m[1][1] * y + m.m[1][2]};
}

void ExpectMaps(Kit::Transform2D& t, float x, float y, float ex, float ey)
{
    // Calls GetMatrix, so it also clears mNeedCalc as a side effect.
    auto [px, py] = Apply(t.GetMatrix(), x, y);
    EXPECT_NEAR(px, ex, 1e-5f) << "(" << x << ", " << y << ")";
    EXPECT_NEAR(py, ey, 1e-5f) << "(" << x << ", " << y << ")";
}

TEST(Transform2D, NewTransformIsIdentityInPartForm)
{
    Kit::Transform2D t;
    EXPECT_TRUE(t.mNeedCalc);
    EXPECT_FALSE(t.mComplex || t.mHaveRot || t.mHaveScale);
    EXPECT_EQ(t.mScaleX, 1.0f);
    EXPECT_EQ(t.mScaleY, 1.0f);
    ExpectMaps(t, 3, -4, 3, -4);
    EXPECT_FALSE(t.mNeedCalc);
}

TEST(Transform2D, ScalesMultiplyInPartForm)
{
    Kit::Transform2D t;
    t.Scale(2, 3);
    t.Scale(0.5f, 1);
    EXPECT_FALSE(t.mComplex);
    EXPECT_TRUE(t.mHaveScale);
    // Factors multiply per axis: x is 2 × 0.5 = 1 and y is 3 × 1 = 3, so (2, 2) maps to (2, 6).
    EXPECT_EQ(t.mScaleX, 1.0f);
    EXPECT_EQ(t.mScaleY, 3.0f);
    ExpectMaps(t, 2, 2, 2, 6);
}

TEST(Transform2D, OneHorizontalFlipStaysInPartForm)
{
    Kit::Transform2D t;
    t.Scale(-1, 1);
    EXPECT_FALSE(t.mComplex);
    EXPECT_EQ(t.mScaleX, -1.0f);
    ExpectMaps(t, 2, 5, -2, 5);
    // Even though the two flips cancel out, a second horizontal flip switches to the matrix.
    t.Scale(-1, 1);
    EXPECT_TRUE(t.mComplex);
    ExpectMaps(t, 2, 5, 2, 5);

    Kit::Transform2D v;
    v.Scale(1, -1);  // a vertical flip needs the matrix
    EXPECT_TRUE(v.mComplex);
    ExpectMaps(v, 2, 5, 2, -5);
}

TEST(Transform2D, RotationsAddInPartForm)
{
    Kit::Transform2D t;
    t.Rotate(0.5f);
    t.Rotate(0.5f);
    EXPECT_FALSE(t.mComplex);
    EXPECT_TRUE(t.mHaveRot);
    EXPECT_FLOAT_EQ(t.mRot, 1.0f);
    // A positive angle takes (1, 0) to (cos r, −sin r).
    ExpectMaps(t, 1, 0, std::cos(1.0f), -std::sin(1.0f));
}

TEST(Transform2D, MixingScaleAndRotationSwitchesToTheMatrix)
{
    Kit::Transform2D scaledFirst;
    scaledFirst.Scale(2, 1);
    scaledFirst.Rotate(kHalfPi);
    EXPECT_TRUE(scaledFirst.mComplex);
    // (1, 0) is scaled to (2, 0), and a quarter turn then takes it to (0, −2).
    ExpectMaps(scaledFirst, 1, 0, 0, -2);  // scaled, then turned

    Kit::Transform2D rotatedFirst;
    rotatedFirst.Rotate(kHalfPi);
    rotatedFirst.Scale(2, 3);
    EXPECT_TRUE(rotatedFirst.mComplex);
    ExpectMaps(rotatedFirst, 1, 0, 0, -3);  // turned, then scaled

    // Once complex, every operation acts on the matrix.
    rotatedFirst.Scale(0.5f, 1);
    rotatedFirst.Translate(1, 1);
    // (0, −3) becomes (0, −3) after the half scale on x, and the translation then gives (1, −2).
    ExpectMaps(rotatedFirst, 1, 0, 1, -2);
}

TEST(Transform2D, TranslationsBeforeAndAfterTheParts)
{
    Kit::Transform2D t;
    t.Translate(3, 4);
    const Kit::Matrix3& m = t.GetMatrix();
    EXPECT_EQ(m.m[0][2], 3.0f);
    EXPECT_EQ(m.m[1][2], 4.0f);
    EXPECT_EQ(m.m[0][0], 1.0f);

    // A scale after a translation cannot stay lazy.
    Kit::Transform2D s;
    s.Translate(5, 0);
    s.Scale(2, 2);
    EXPECT_TRUE(s.mComplex);
    ExpectMaps(s, 0, 0, 10, 0);

    // After a rotation the translation is applied last: the turn is about -pre.
    Kit::Transform2D r;
    r.Translate(1, 0);
    r.Rotate(kHalfPi);
    r.Translate(10, 20);
    EXPECT_FALSE(r.mComplex);
    EXPECT_EQ(r.mTransX2, 10.0f);
    // (0, 0) is first moved to (1, 0), the quarter turn takes that to (0, −1), and adding (10, 20)
    // gives (10, 19).
    ExpectMaps(r, 0, 0, 10, 19);
}

}  // namespace
