// What each Graphics draw hands to its target image: which operation, after which rounding,
// clipping, scaling and sub-image substitution.
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image_test_support.h"
#include "kit/graphics/recording_image.h"
#include "kit/graphics/transform2d.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

namespace {

using Kit::Color;
using Kit::Graphics;
using Kit::Rect;
using kit_test::DrawCall;
using kit_test::ExpectRect;
using kit_test::RecordingImage;

using image_test::kWhite;

// Each test gets a fresh 100 x 80 recording target, a 10 x 10 source and a context bound to the
// target, then reads what reached the target from target.calls.
class GraphicsDraw : public ::testing::Test {
protected:
    RecordingImage target{100, 80};
    RecordingImage image{10, 10};
    Graphics g{&target};

    // Reports a failure unless exactly one call was recorded, with the given op, from this
    // context. When nothing was recorded it returns a static default DrawCall, so callers can
    // still read fields after the failure is reported.
    const DrawCall& Only(const char* op)
    {
        EXPECT_EQ(target.calls.size(), 1u);
        if (target.calls.empty()) {
            static DrawCall none;
            return none;
        }
        EXPECT_EQ(target.calls[0].op, op);
        EXPECT_EQ(target.calls[0].graphics, &g);
        return target.calls[0];
    }
};

// The translated corner is (1 - 0.6, 1 + 1.6) = (0.4, 2.6), which truncates to (0, 2). The right
// edge at 200 is cut to the target's width of 100, and the height of 5 fits.
TEST_F(GraphicsDraw, FillRectTruncatesTranslatedCornerAndClips)
{
    g.SetColor(Color(10, 20, 30, 200));
    g.SetDrawMode(1);
    g.TranslateF(-0.6f, 1.6f);
    g.FillRect(1, 1, 200, 5);
    const DrawCall& c = Only("FillRect");
    ExpectRect(c.rect, 0, 2, 100, 5);  // trunc(0.4), trunc(2.6), cut at the target's width
    EXPECT_EQ(c.color, Color(10, 20, 30, 200));
    EXPECT_EQ(c.mode, 1);
}

// A fill wholly outside the clip is still passed on, with an empty rectangle. A colour with zero
// alpha stops both the fill and the outline before they reach the target.
TEST_F(GraphicsDraw, FillRectOutsideClipStillReachesTargetButTransparentColourDoesNot)
{
    g.FillRect(500, 500, 4, 4);
    ExpectRect(Only("FillRect").rect, 0, 0, 0, 0);

    target.calls.clear();
    g.SetColor(Color(255, 255, 255, 0));
    g.FillRect(0, 0, 4, 4);
    g.DrawRect(0, 0, 4, 4);
    EXPECT_TRUE(target.calls.empty());
}

// The translation (2.9, 3.2) truncates to (2, 3). The outline covers one pixel more than its width
// and height, so a 10 x 5 clip forces the split into top, bottom, left and right fills.
TEST_F(GraphicsDraw, DrawRectInsideClipIsOneOutlineElseFourFills)
{
    g.TranslateF(2.9f, 3.2f);
    g.DrawRect(0, 0, 10, 5);
    ExpectRect(Only("DrawRect").rect, 2, 3, 10, 5);

    target.calls.clear();
    // Under the same translation this clip truncates to (2, 3, 10, 5), so it covers rows 3..7 and
    // columns 2..11.
    g.ClipRect(0, 0, 10, 5);  // one pixel short of the outline on the right and bottom
    g.DrawRect(0, 0, 10, 5);
    ASSERT_EQ(target.calls.size(), 4u);
    for (const DrawCall& c : target.calls)
        EXPECT_EQ(c.op, "FillRect");
    ExpectRect(target.calls[0].rect, 2, 3, 10, 1);  // 11 x 1, cut by the clip
    ExpectRect(target.calls[1].rect, 2, 8, 10, 0);  // bottom row lies just outside
    // The left column covers only rows 4..7, between the top and bottom rows.
    ExpectRect(target.calls[2].rect, 2, 4, 1, 4);
    ExpectRect(target.calls[3].rect, 12, 4, 0, 4);  // right column lies just outside
}

// Fills truncate corner plus translation, while image draws add the truncated translation to the
// position. With tx -0.6: the fill gives trunc(0.4) = 0, and the blit gives 1 + trunc(-0.6) = 1.
// With tx 1.5: the fill gives trunc(2.5) = 2, and the blit gives 1 + 1 = 2.
TEST_F(GraphicsDraw, PointDrawsAddTheTruncatedTranslationWhileFillsTruncateTheSum)
{
    struct Case {
        float tx, ty;
        int fillX, blitX;
    } cases[] = {{0.6f, 0.6f, 1, 1}, {-0.6f, 0.0f, 0, 1}, {1.5f, 0.0f, 2, 2}};
    for (const Case& k : cases) {
        // Each case needs its own target and context so that translations do not add up across
        // cases.
        RecordingImage t(100, 80);
        Graphics gc(&t);
        gc.TranslateF(k.tx, k.ty);
        gc.FillRect(1, 0, 2, 2);
        gc.DrawImage(&image, 1, 0);
        gc.DrawImage(&image, 1, 0, Rect(0, 0, 2, 2));
        ASSERT_EQ(t.calls.size(), 3u);
        EXPECT_EQ(t.calls[0].rect.mX, k.fillX);
        EXPECT_EQ(t.calls[1].x, k.blitX);
        EXPECT_EQ(t.calls[2].x, k.blitX);
    }
}

// The draw at (2, 3) starts 3 pixels left of and above the clip corner (5, 6). The destination
// moves to the corner, and the source loses 3 columns and 3 rows, giving (3, 3, 7, 7).
TEST_F(GraphicsDraw, PointDrawIsClippedAndItsSourceCutToMatch)
{
    g.ClipRect(5, 6, 50, 50);
    g.SetColor(Color(1, 2, 3, 4));
    g.DrawImage(&image, 2, 3);
    const DrawCall& c = Only("Blt");
    EXPECT_EQ(c.src, &image);
    EXPECT_EQ(c.x, 5);
    EXPECT_EQ(c.y, 6);
    ExpectRect(c.srcRect, 3, 3, 7, 7);
    EXPECT_EQ(c.color, kWhite);  // images are not colourised by default
}

// Point, float and stretched image draws all take the drawing colour while colourising is on. Once
// it is off, the colour reverts to white.
TEST_F(GraphicsDraw, ImageColourIsTheDrawingColourOnlyWhenColourising)
{
    g.SetColor(Color(1, 2, 3, 4));
    g.SetDrawMode(1);
    g.SetColorizeImages(true);
    g.DrawImage(&image, 0, 0);
    g.DrawImageF(&image, 0, 0);
    g.DrawImage(&image, 0, 0, 20, 20);
    g.SetColorizeImages(false);
    g.DrawImage(&image, 0, 0);
    ASSERT_EQ(target.calls.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(target.calls[i].color, Color(1, 2, 3, 4));
        EXPECT_EQ(target.calls[i].mode, 1);
    }
    EXPECT_EQ(target.calls[3].color, kWhite);
}

// (5, 0, 6, 2) ends at column 11 and (0, 9, 2, 2) ends at row 11, both past the 10-pixel image, so
// neither draws. (-2, 0, 4, 4) ends at 2, inside the image, and passes through uncut.
TEST_F(GraphicsDraw, SourceMustEndInsideTheImageButMayStartBeforeIt)
{
    g.DrawImage(&image, 0, 0, Rect(5, 0, 6, 2));
    g.DrawImage(&image, 0, 0, Rect(0, 9, 2, 2));
    EXPECT_TRUE(target.calls.empty());
    g.DrawImage(&image, 20, 20, Rect(-2, 0, 4, 4));
    ExpectRect(Only("Blt").srcRect, -2, 0, 4, 4);
}

// The sub-image sits at (4, 5) in its parent. Every listed draw goes to the parent with the source
// rectangle shifted by (4, 5): the whole image starts at (4, 5), and Rect(1, 1, ...) starts at (5,
// 6). That is why the expected y is the expected x plus one.
TEST_F(GraphicsDraw, SubImageIsDrawnFromItsParent)
{
    boost::shared_ptr<RecordingImage> parent = boost::make_shared<RecordingImage>(30, 30);
    RecordingImage sub(6, 6);
    sub.SetParentRegion(parent, 4, 5, 6, 6);

    g.DrawImage(&sub, 10, 10);
    g.DrawImage(&sub, 10, 10, Rect(1, 1, 2, 2));
    g.DrawImageF(&sub, 1.5f, 2.5f);
    g.DrawImage(&sub, 0, 0, 12, 12);
    g.DrawImageMirror(&sub, 0, 0, Rect(0, 0, 6, 6), true);
    g.DrawImageRotatedF(&sub, 0, 0, 1.0, 0, 0);
    ASSERT_EQ(target.calls.size(), 6u);
    const int expectedX[] = {4, 5, 4, 4, 4, 4};
    for (size_t i = 0; i < target.calls.size(); ++i) {
        EXPECT_EQ(target.calls[i].src, parent.get()) << target.calls[i].op;
        EXPECT_EQ(target.calls[i].srcRect.mX, expectedX[i]) << target.calls[i].op;
        EXPECT_EQ(target.calls[i].srcRect.mY, expectedX[i] + 1) << target.calls[i].op;
    }

    // The matrix draw leaves sub-images to the target.
    target.calls.clear();
    Kit::Matrix3 identity;
    g.DrawImageMatrix(&sub, identity, Rect(0, 0, 6, 6), 0, 0);
    EXPECT_EQ(Only("BltMatrix").src, &sub);
}

// Scaling by 2 about (100, 100) maps x = 90 to 100 + (90 - 100) * 2 = 80, and the 10-pixel size to
// 20. The clip travels in the call instead of cutting the rectangle.
TEST_F(GraphicsDraw, ScaleAboutOriginTurnsPointDrawsIntoStretches)
{
    g.mScaleX = 2;
    g.mScaleY = 2;
    g.mScaleOrigX = 100;
    g.mScaleOrigY = 100;
    g.SetFastStretch(true);
    g.ClipRect(0, 0, 90, 70);
    g.DrawImage(&image, 90, 90);
    const DrawCall& c = Only("StretchBlt");
    ExpectRect(c.rect, 80, 80, 20, 20);  // not pre-clipped
    ExpectRect(c.srcRect, 0, 0, 10, 10);
    ExpectRect(c.clip, 0, 0, 90, 70);
    // The flag is expected set here, after SetFastStretch(true).
    EXPECT_TRUE(c.flag);

    // Sizes round up and positions down.
    target.calls.clear();
    // Positions truncate: 3 * 1.5 = 4.5 gives 4, and 3 * 0.5 = 1.5 gives 1. Sizes round up: 3 *
    // 1.5 = 4.5 gives 5, and 5 * 0.5 = 2.5 gives 3.
    g.mScaleX = 1.5f;
    g.mScaleY = 0.5f;
    g.mScaleOrigX = 0;
    g.mScaleOrigY = 0;
    g.DrawImage(&image, 3, 3, Rect(0, 0, 3, 5));
    const DrawCall& d = Only("StretchBlt");
    ExpectRect(d.rect, 4, 1, 5, 3);
}

// The x scale of 3 changes neither draw. The stretched draw truncates 2 + 1.7 = 3.7 to 3. The
// float draw keeps 2.25 + 1.7 = 3.95 exact, and it receives the whole target as its clip.
TEST_F(GraphicsDraw, StretchedAndFloatDrawsIgnoreTheScale)
{
    g.mScaleX = 3;
    g.TranslateF(1.7f, 0.2f);
    g.DrawImage(&image, 2, 2, 30, 40);
    g.DrawImageF(&image, 2.25f, 2.0f);
    ASSERT_EQ(target.calls.size(), 2u);
    ExpectRect(target.calls[0].rect, 3, 2, 30, 40);
    ExpectRect(target.calls[0].srcRect, 0, 0, 10, 10);
    EXPECT_FLOAT_EQ(target.calls[1].x, 3.95f);
    EXPECT_FLOAT_EQ(target.calls[1].y, 2.2f);
    ExpectRect(target.calls[1].clip, 0, 0, 100, 80);
}

// Source columns 1..8 land mirrored on destination columns 0..7, column 0 showing source column 8.
// The clip removes destination columns 0..2, so source columns 8, 7 and 6 go, leaving 1..5.
TEST_F(GraphicsDraw, MirroredPointDrawCutsTheSourceFromTheOppositeSide)
{
    g.ClipRect(3, 0, 100, 100);
    g.DrawImageMirror(&image, 0, 0, Rect(1, 0, 8, 4), true);
    const DrawCall& c = Only("BltMirror");
    EXPECT_EQ(c.x, 3);
    // Destination columns 3..7 show source columns 5 down to 1.
    ExpectRect(c.srcRect, 1, 0, 5, 4);

    target.calls.clear();
    // Rect(5, 0, 8, 4) ends at column 13, past the 10-pixel image, so nothing is drawn.
    g.DrawImageMirror(&image, 0, 0, Rect(5, 0, 8, 4), true);
    EXPECT_TRUE(target.calls.empty());
}

// The destination corner stays at (2, 2) because trunc(2.5) = 2. A destination the size of the
// source gives a plain mirrored blit. A larger one gives a mirrored stretch, or a plain stretch
// when mirroring is off.
TEST_F(GraphicsDraw, MirroredRectangleDrawPicksPointMirrorStretchMirrorOrStretch)
{
    g.TranslateF(0.5f, 0.5f);
    g.DrawImageMirror(&image, Rect(2, 2, 10, 10), Rect(0, 0, 10, 10), true);
    g.DrawImageMirror(&image, Rect(2, 2, 20, 10), Rect(0, 0, 10, 10), true);
    g.DrawImageMirror(&image, Rect(2, 2, 20, 10), Rect(0, 0, 10, 10), false);
    ASSERT_EQ(target.calls.size(), 3u);
    EXPECT_EQ(target.calls[0].op, "BltMirror");
    EXPECT_EQ(target.calls[1].op, "StretchBltMirror");
    ExpectRect(target.calls[1].rect, 2, 2, 20, 10);
    EXPECT_EQ(target.calls[2].op, "StretchBlt");
}

// Rotated and matrix draws get the position plus the untruncated translation: 1 + 10.5 = 11.5,
// even for the integer rotated overload. Triangle draws instead receive the translation itself
// beside the untouched vertex array.
TEST_F(GraphicsDraw, RotatedMatrixAndTriangleDrawsPassTheTranslationOn)
{
    g.TranslateF(10.5f, 20.0f);
    g.SetLinearBlend(false);
    g.DrawImageRotatedF(&image, 1.0f, 2.0f, 0.5, 3.0f, 4.0f);
    g.DrawImageRotated(&image, 1, 2, 0.5, 3, 4, nullptr);
    Kit::Matrix3 m;
    m.Scale(2, 2);
    g.DrawImageMatrix(&image, m, Rect(1, 1, 5, 5), 1.0f, 1.0f);
    Kit::TriangleVertex v[3] = {};
    g.DrawTrianglesTex(&image, v, 1);
    g.DrawTrianglesTex3D(&image, v, 1);
    ASSERT_EQ(target.calls.size(), 5u);
    for (int i = 0; i < 2; ++i) {
        const DrawCall& c = target.calls[i];
        EXPECT_EQ(c.op, "BltRotated");
        EXPECT_FLOAT_EQ(c.x, 11.5f);
        EXPECT_FLOAT_EQ(c.y, 22.0f);
        EXPECT_EQ(c.angle, 0.5);
        EXPECT_EQ(c.cx, 3.0f);  // the centre is not translated
        EXPECT_EQ(c.cy, 4.0f);
        ExpectRect(c.srcRect, 0, 0, 10, 10);
    }
    EXPECT_EQ(target.calls[2].op, "BltMatrix");
    EXPECT_FLOAT_EQ(target.calls[2].x, 11.5f);
    EXPECT_EQ(target.calls[2].matrix.m[0][0], 2.0f);
    ExpectRect(target.calls[2].srcRect, 1, 1, 5, 5);
    EXPECT_FALSE(target.calls[2].flag);
    for (int i = 3; i < 5; ++i) {
        EXPECT_EQ(target.calls[i].vertices, v);
        EXPECT_EQ(target.calls[i].count, 1);
        EXPECT_FLOAT_EQ(target.calls[i].x, 10.5f);
        EXPECT_FLOAT_EQ(target.calls[i].y, 20.0f);
    }
    EXPECT_EQ(target.calls[4].op, "BltTrianglesTex3D");
}

// The transform is applied about the image's centre, which is 5 pixels in from each edge of the 10
// x 10 image. A pure translation gives a Blt at round(20.5 - 5 + 0.1) = 16 and round(30.4 - 5) =
// 25. The float variant keeps 16.1. A rotation, a mirror or a uniform scale picks the matching
// blit, and a combined transform falls back to the matrix blit.
TEST_F(GraphicsDraw, TransformDrawsChooseTheirPathFromTheTransform)
{
    Kit::Transform2D translated;
    translated.Translate(0.1f, 0.0f);
    g.DrawImageTransform(&image, translated, 20.5f, 30.4f);  // corner at 15.6, 25.4 -> rounded
    g.DrawImageTransformF(&image, translated, 20.5f, 30.4f);

    Kit::Transform2D rotated;
    rotated.Rotate(0.25f);
    g.DrawImageTransform(&image, rotated, 20.0f, 30.0f);

    Kit::Transform2D mirrored;
    mirrored.Scale(-1, 1);
    g.DrawImageTransform(&image, mirrored, 20.0f, 30.0f);

    Kit::Transform2D doubled;
    doubled.Scale(2, 2);
    g.DrawImageTransform(&image, doubled, 20.0f, 30.0f);

    Kit::Transform2D complex;
    complex.Translate(1, 1);
    complex.Scale(2, 2);
    g.DrawImageTransform(&image, complex, 20.0f, 30.0f);

    ASSERT_EQ(target.calls.size(), 6u);
    EXPECT_EQ(target.calls[0].op, "Blt");
    EXPECT_EQ(target.calls[0].x, 16);
    EXPECT_EQ(target.calls[0].y, 25);
    EXPECT_EQ(target.calls[1].op, "BltF");
    EXPECT_FLOAT_EQ(target.calls[1].x, 16.1f);
    EXPECT_EQ(target.calls[2].op, "BltRotated");
    EXPECT_EQ(target.calls[2].x, 15);  // trunc(20 - 5 + 0.5)
    EXPECT_EQ(target.calls[2].cx, 5);
    EXPECT_FLOAT_EQ(static_cast<float>(target.calls[2].angle), 0.25f);
    EXPECT_EQ(target.calls[3].op, "BltMirror");
    EXPECT_EQ(target.calls[3].x, 15);
    // Doubling about the centre gives a 20 x 20 rectangle at (20 - 10, 30 - 10).
    EXPECT_EQ(target.calls[4].op, "StretchBlt");
    ExpectRect(target.calls[4].rect, 10, 20, 20, 20);
    EXPECT_EQ(target.calls[5].op, "BltMatrix");
}

// For a 10-pixel source, the corners are 3 pixels and the middle tile is 10 - 6 = 4 pixels. The
// 100 x 40 destination leaves 94 x 34 between the corners, which takes 24 columns and 9 rows of
// tiles. The last column starts at 3 + 23 * 4 = 95, and the last row starts at 35.
TEST_F(GraphicsDraw, NinePatchDrawsCornersOnceAndTilesEdgesAndCentre)
{
    g.DrawImageBox(Rect(0, 0, 10, 10), Rect(0, 0, 100, 40), &image);
    // Corners 3 x 3, edge and centre tiles 4 x 4: 24 columns of tiles ((94 + 3) / 4) and
    // 9 rows ((34 + 3) / 4).
    ASSERT_EQ(target.calls.size(), 4u + 2 * 24 + 2 * 9 + 24 * 9);
    int corners = 0, cutColumns = 0, cutRows = 0;
    for (const DrawCall& c : target.calls) {
        ASSERT_EQ(c.op, "Blt");
        EXPECT_EQ(c.src, &image);
        if (c.srcRect.mWidth == 3 && c.srcRect.mHeight == 3)
            ++corners;
        if (c.x == 95) {
            EXPECT_EQ(c.srcRect.mWidth, 2);  // the last tile is cut at x = 97
            ++cutColumns;
        }
        if (c.y == 35 && c.srcRect.mHeight != 3) {
            EXPECT_EQ(c.srcRect.mHeight, 2);
            ++cutRows;
        }
        EXPECT_LE(c.x + c.srcRect.mWidth, 100);
        EXPECT_LE(c.y + c.srcRect.mHeight, 40);
    }
    EXPECT_EQ(corners, 4);
    EXPECT_EQ(cutColumns, 2 + 9);  // top, bottom and the centre's last column
    EXPECT_EQ(cutRows, 2 + 24);    // left, right and the centre's last row
}

// A source of zero width draws nothing. A 4-pixel-wide destination cannot hold two 3-pixel corners
// side by side, so only the 4 corners and the left and right edges are drawn, (50 - 6) / 4 = 11
// tiles each, with no top, bottom or centre tiles.
TEST_F(GraphicsDraw, NinePatchWithEmptySourceOrNarrowDestination)
{
    g.DrawImageBox(Rect(0, 0, 0, 10), Rect(0, 0, 50, 50), &image);
    EXPECT_TRUE(target.calls.empty());
    g.DrawImageBox(Rect(0, 0, 4, 50), &image);  // narrower than two corners: corners only
    EXPECT_EQ(target.calls.size(), 4u + 2 * 11);
    for (const DrawCall& c : target.calls)
        EXPECT_TRUE(c.srcRect.mX != 3 || c.srcRect.mY != 3) << "no centre tile";
}

// With a 9 x 9 source each piece is 3 pixels wide, and a 9 x 9 destination holds one tile per
// piece: 4 corners, 4 edges and 1 centre. Under a scale of 2, every piece becomes a stretch 6
// pixels wide.
TEST_F(GraphicsDraw, ScaledNinePatchStretchesEveryPiece)
{
    g.mScaleX = 2;
    g.mScaleY = 2;
    g.DrawImageBox(Rect(0, 0, 9, 9), Rect(0, 0, 9, 9), &image);
    ASSERT_EQ(target.calls.size(), 9u);
    for (const DrawCall& c : target.calls) {
        EXPECT_EQ(c.op, "StretchBlt");
        EXPECT_EQ(c.rect.mWidth, 6);
    }
}

}  // namespace
