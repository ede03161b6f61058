// The drawing context's state: defaults, the begin/end bracket on the target, copies, the state
// stack and the clip rectangle.
#include "kit/graphics/graphics.h"
#include "kit/graphics/recording_image.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

namespace {

using Kit::Color;
using Kit::Graphics;
using Kit::Rect;
using kit_test::ExpectRect;
using kit_test::RecordingImage;

// A new context takes its clip and viewport from the target's size, starts with opaque black as
// both drawing and fog colour, and registers itself as the target's current context.
TEST(GraphicsState, NewContextStartsWithTheDocumentedState)
{
    RecordingImage target(40, 30);
    Graphics g(&target);
    EXPECT_EQ(g.mDestImage, &target);
    EXPECT_EQ(g.mSecondTexture, nullptr);
    EXPECT_EQ(g.mTransX, 0.0f);
    EXPECT_EQ(g.mTransY, 0.0f);
    EXPECT_EQ(g.mScaleX, 1.0f);
    EXPECT_EQ(g.mScaleY, 1.0f);
    ExpectRect(g.mClipRect, 0, 0, 40, 30);
    EXPECT_EQ(g.GetColor(), Color(0, 0, 0, 255));
    EXPECT_EQ(g.GetFogColor(), Color(0, 0, 0, 255));
    EXPECT_FALSE(g.GetFont());
    EXPECT_EQ(g.GetDrawMode(), 0);
    EXPECT_FALSE(g.GetColorizeImages());
    EXPECT_FALSE(g.mFastStretch);
    EXPECT_TRUE(g.mWriteColoredString);
    EXPECT_TRUE(g.mLinearBlend);
    EXPECT_FALSE(g.mIs3D);
    EXPECT_EQ(g.GetColorOp(), 4);
    EXPECT_EQ(g.GetAlphaOp(), 4);
    EXPECT_EQ(g.GetSrcBlend(), 5);
    EXPECT_EQ(g.GetDestBlend(), 6);
    EXPECT_TRUE(g.GetTwoSided());
    EXPECT_FALSE(g.GetFogEnabled());
    EXPECT_FALSE(g.GetWrapU() || g.GetWrapV() || g.GetWrapU2() || g.GetWrapV2());
    EXPECT_FALSE(g.GetAlphaTestEnabled());
    EXPECT_EQ(g.GetViewportRect().mX, 0.0f);
    EXPECT_EQ(g.GetViewportRect().mWidth, 40.0f);
    EXPECT_EQ(g.GetViewportRect().mHeight, 30.0f);
    EXPECT_EQ(g.GetWorldMatrix().m[3][3], 1.0f);
    EXPECT_EQ(target.GetCurrentGraphics(), &g);
}

// Only the constructor begins drawing. A copy, or one made by Create, begins nothing, although the
// copy becomes the target's current context, and destroying either ends nothing. BeginDraw while
// drawing, and a second EndDraw, leave the counts alone. The second block shows this: end rises 1
// to 2 over both EndDraw calls, BeginDraw brings begin to 3, and the destructor brings end to 3.
TEST(GraphicsState, ContextBeginsOnceAndEndsOnceWhileCopiesDoNeither)
{
    RecordingImage target(10, 10);
    {
        Graphics g(&target);
        EXPECT_EQ(target.beginCount, 1);
        {
            Graphics copy(g);
            EXPECT_EQ(target.GetCurrentGraphics(), &copy);
            Graphics* heapCopy = g.Create();
            EXPECT_EQ(heapCopy->mDestImage, &target);
            delete heapCopy;
        }
        EXPECT_EQ(target.beginCount, 1);
        EXPECT_EQ(target.endCount, 0);
        g.BeginDraw();  // already drawing
        EXPECT_EQ(target.beginCount, 1);
    }
    EXPECT_EQ(target.endCount, 1);

    {
        Graphics g(&target);
        g.EndDraw();
        g.EndDraw();
        EXPECT_EQ(target.endCount, 2);
        g.BeginDraw();
        EXPECT_EQ(target.beginCount, 3);
    }
    EXPECT_EQ(target.endCount, 3);
}

// Destroying the copy clears the target's current context to null rather than handing it back to
// g. g can still draw, and its calls are recorded as its own.
TEST(GraphicsState, DestroyedContextIsNoLongerTheTargetsCurrentOne)
{
    RecordingImage target(10, 10);
    Graphics g(&target);
    {
        Graphics copy(g);
        copy.FillRect(0, 0, 1, 1);
        EXPECT_EQ(target.GetCurrentGraphics(), &copy);
    }
    EXPECT_EQ(target.GetCurrentGraphics(), nullptr);
    g.FillRect(0, 0, 1, 1);
    EXPECT_EQ(target.calls.back().graphics, &g);
}

TEST(GraphicsState, ContextWithoutImageDrawsNothing)
{
    Graphics g(nullptr);
    ASSERT_NE(g.mDestImage, nullptr);
    EXPECT_EQ(g.mDestImage->GetWidth(), 0);
    ExpectRect(g.mClipRect, 0, 0, 0, 0);
    EXPECT_FALSE(g.mIs3D);
    g.SetColor(Color(255, 0, 0));
    g.FillRect(0, 0, 10, 10);
    g.DrawRect(0, 0, 10, 10);
    RecordingImage source(4, 4);
    g.DrawImage(&source, 0, 0);
    g.DrawImageBox(Rect(0, 0, 20, 20), &source);
    ExpectRect(g.mClipRect, 0, 0, 0, 0);
}

// Every field changed after PushState must come back on PopState, including the target image and
// the font. The use counts show the pushed state holding a reference to otherFont only until the
// pop.
TEST(GraphicsState, PopRestoresEveryFieldPushed)
{
    RecordingImage target(40, 30), other(8, 8), texture(2, 2);
    Kit::FontPtr font = boost::make_shared<Kit::Font>();
    Kit::FontPtr otherFont = boost::make_shared<Kit::Font>();
    Graphics g(&target);
    g.SetFont(font);
    g.PushState();

    g.Translate(3, 4);
    g.TranslateF(0.5f, 0.25f);
    g.mScaleX = 2;
    g.mScaleY = 3;
    g.mScaleOrigX = 7;
    g.mScaleOrigY = 8;
    g.SetFogDensity(0.5f);
    g.ClipRect(1, 1, 5, 5);
    g.SetColor(Color(1, 2, 3, 4));
    g.SetFogColor(Color(5, 6, 7, 8));
    g.SetFont(otherFont);
    g.SetDrawMode(1);
    g.SetColorizeImages(true);
    g.SetFastStretch(true);
    g.mWriteColoredString = false;
    g.SetLinearBlend(false);
    g.SetSecondTexture(&texture);
    g.SetTwoSided(false);
    g.SetFogEnabled(true);
    g.SetWrapU(true);
    g.SetWrapV(true);
    g.SetWrapU2(true);
    g.SetWrapV2(true);
    g.SetViewportRect(Kit::ViewportRect{1, 2, 3, 4});
    velto::math::Matrix4 m;
    m.set_identity();
    m.m[3][0] = 9;
    g.SetViewMatrix(m);
    g.SetProjectionMatrix(m);
    g.SetWorldMatrix(m);
    g.SetTextureMatrix0(m);
    g.SetTextureMatrix1(m);
    g.mDestImage = &other;
    EXPECT_EQ(otherFont.use_count(), 2);

    g.PopState();
    EXPECT_TRUE(g.mStateStack.empty());
    EXPECT_EQ(g.mDestImage, &target);
    EXPECT_EQ(g.mTransX, 0.0f);
    EXPECT_EQ(g.mTransY, 0.0f);
    EXPECT_EQ(g.mScaleX, 1.0f);
    EXPECT_EQ(g.mScaleY, 1.0f);
    EXPECT_EQ(g.mScaleOrigX, 0.0f);
    EXPECT_EQ(g.mScaleOrigY, 0.0f);
    EXPECT_EQ(g.GetFogDensity(), 0.0f);
    ExpectRect(g.mClipRect, 0, 0, 40, 30);
    EXPECT_EQ(g.GetColor(), Color(0, 0, 0, 255));
    EXPECT_EQ(g.GetFogColor(), Color(0, 0, 0, 255));
    EXPECT_EQ(g.GetFont(), font);
    EXPECT_EQ(otherFont.use_count(), 1);
    EXPECT_EQ(g.GetDrawMode(), 0);
    EXPECT_FALSE(g.GetColorizeImages());
    EXPECT_FALSE(g.mFastStretch);
    EXPECT_TRUE(g.mWriteColoredString);
    EXPECT_TRUE(g.mLinearBlend);
    EXPECT_EQ(g.mSecondTexture, nullptr);
    EXPECT_TRUE(g.GetTwoSided());
    EXPECT_FALSE(g.GetFogEnabled());
    EXPECT_FALSE(g.GetWrapU() || g.GetWrapV() || g.GetWrapU2() || g.GetWrapV2());
    EXPECT_EQ(g.GetViewportRect().mX, 0.0f);
    EXPECT_EQ(g.GetViewportRect().mWidth, 40.0f);
    for (const velto::math::Matrix4* restored : {&g.GetViewMatrix(), &g.GetProjectionMatrix(), &g.GetWorldMatrix(),
                                                 &g.GetTextureMatrix0(), &g.GetTextureMatrix1()})
        EXPECT_EQ(restored->m[3][0], 0.0f);
}

// Popping with nothing pushed changes nothing. Two pushes then come back in reverse order, and a
// third pop finds the stack empty again.
TEST(GraphicsState, StackIsLastInFirstOutAndPopOnEmptyChangesNothing)
{
    RecordingImage target(10, 10);
    Graphics g(&target);
    g.PopState();
    EXPECT_EQ(g.GetColor(), Color(0, 0, 0, 255));

    g.SetColor(Color(1, 1, 1));
    g.PushState();
    g.SetColor(Color(2, 2, 2));
    g.PushState();
    g.SetColor(Color(3, 3, 3));
    g.PopState();
    EXPECT_EQ(g.GetColor(), Color(2, 2, 2));
    g.PopState();
    EXPECT_EQ(g.GetColor(), Color(1, 1, 1));
    g.PopState();
    EXPECT_EQ(g.GetColor(), Color(1, 1, 1));
}

// In the first case, 10 + 0.7 = 10.7 gives 10 and 10 - 0.7 = 9.3 gives 9. In the second, 1 - 0.6 =
// 0.4 gives 0. A clip larger than the target is cut to (0, 0, 40, 30), and a disjoint one becomes
// (0, 0, 0, 0).
TEST(GraphicsState, ClipRectTruncatesTheTranslatedCornerAndOnlyShrinks)
{
    struct Case {
        float tx, ty;
        Rect clip;
        Rect expected;
    } cases[] = {
        {0.7f, -0.7f, Rect(10, 10, 5, 5), Rect(10, 9, 5, 5)},  // toward zero on both sides
        {-0.6f, 0.0f, Rect(1, 0, 3, 3), Rect(0, 0, 3, 3)},
        {2.0f, 3.0f, Rect(-10, -10, 100, 100), Rect(0, 0, 40, 30)},  // wider than the clip
        {0.0f, 0.0f, Rect(50, 50, 5, 5), Rect(0, 0, 0, 0)},          // disjoint
    };
    for (const Case& c : cases) {
        RecordingImage target(40, 30);
        Graphics g(&target);
        g.TranslateF(c.tx, c.ty);
        g.ClipRect(c.clip.mX, c.clip.mY, c.clip.mWidth, c.clip.mHeight);
        ExpectRect(g.mClipRect, c.expected.mX, c.expected.mY, c.expected.mWidth, c.expected.mHeight);
    }
}

// ClipRect only intersects with the current clip, so an empty clip stays empty. Only ClearClipRect
// brings back the whole target.
TEST(GraphicsState, EmptyClipDropsDrawsUntilCleared)
{
    RecordingImage target(40, 30), source(4, 4);
    Graphics g(&target);
    g.ClipRect(50, 50, 5, 5);
    g.DrawImage(&source, 0, 0);
    EXPECT_TRUE(target.calls.empty());
    g.ClipRect(0, 0, 40, 30);  // cannot grow back
    g.DrawImage(&source, 0, 0);
    EXPECT_TRUE(target.calls.empty());
    g.ClearClipRect();
    ExpectRect(g.mClipRect, 0, 0, 40, 30);
    g.DrawImage(&source, 0, 0);
    ASSERT_EQ(target.calls.size(), 1u);
    EXPECT_EQ(target.calls[0].op, "Blt");
}

}  // namespace
