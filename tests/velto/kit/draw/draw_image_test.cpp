// The GUI layer's image draws: what they hand to the target, with their own colour, opacity,
// draw mode and rounding, leaving the Graphics as it was.
#include "velto/kit/draw/draw_image.h"

#include "kit/graphics/graphics.h"
#include "kit/graphics/recording_image.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

namespace {

using Kit::Color;
using Kit::Graphics;
using Kit::Rect;
using kit_test::DrawCall;
using kit_test::ExpectRect;
using kit_test::RecordingImage;

// Fixture for the draw helpers, which are checked through the calls a 20x20 recording target
// receives from a 10x10 source image. SetUp gives the Graphics state that no expected value below
// matches. TearDown checks that colour, colourise flag and draw mode survive, and that every call
// came through this Graphics.
class DrawImage : public ::testing::Test {
protected:
    // Colour 9,9,9,9 and draw mode 2 differ from anything a helper is asked to use, so a helper
    // that picked them up would show in a recorded call. The fast-stretch flag and mScaleX 3 are
    // set here but not checked in TearDown; no expected position or size below is multiplied by 3.
    void SetUp() override
    {
        // State the helpers must ignore and leave alone.
        g.SetColor(Color(9, 9, 9, 9));
        g.SetColorizeImages(true);
        g.SetDrawMode(2);
        g.SetFastStretch(true);
        g.mScaleX = 3;
    }
    void TearDown() override
    {
        EXPECT_EQ(g.GetColor(), Color(9, 9, 9, 9));
        EXPECT_TRUE(g.GetColorizeImages());
        EXPECT_EQ(g.GetDrawMode(), 2);
        // Each recorded call keeps the Graphics pointer it was drawn with, so a helper that drew
        // through a copy or a second Graphics fails here.
        for (const DrawCall& c : target.calls)
            EXPECT_EQ(c.graphics, &g);
    }

    // target is declared before g, so it is already constructed when g's initialiser takes its
    // address; the members are built in declaration order.
    RecordingImage target{20, 20};
    RecordingImage image{10, 10};
    Graphics g{&target};
};

// Opacity is scaled to 0..255 and rounded: 0.5 gives 127.5, which becomes 128, and 2.0 is limited
// to 255. Only an opacity of zero or below skips the draw, so 0.001 still draws, with alpha 0
// (0.255 rounds down).
TEST_F(DrawImage, OpacityBecomesTheAlphaOfWhite)
{
    struct Case {
        float opacity;
        int alpha;  // -1: nothing drawn
    } cases[] = {{0.0f, -1}, {-1.0f, -1}, {0.5f, 128}, {1.0f, 255}, {2.0f, 255}, {0.001f, 0}};
    for (const Case& c : cases) {
        // Cleared for each case so that the size check counts only that case's call.
        target.calls.clear();
        velto::kit::draw_image_alpha(&image, &g, 0, 0, c.opacity, 1);
        if (c.alpha < 0) {
            EXPECT_TRUE(target.calls.empty()) << c.opacity;
            continue;
        }
        ASSERT_EQ(target.calls.size(), 1u) << c.opacity;
        EXPECT_EQ(target.calls[0].op, "Blt");
        EXPECT_EQ(target.calls[0].color, Color(255, 255, 255, c.alpha)) << c.opacity;
        // The mode comes from the last argument, not from the Graphics' own mode 2.
        EXPECT_EQ(target.calls[0].mode, 1);
    }
    target.calls.clear();
    // The shared-pointer overload draws opaque white in mode 0.
    velto::kit::draw_image(boost::make_shared<RecordingImage>(2, 2), &g, 1, 1);
    ASSERT_EQ(target.calls.size(), 1u);
    EXPECT_EQ(target.calls[0].color, Color(255, 255, 255, 255));
    EXPECT_EQ(target.calls[0].mode, 0);
}

TEST_F(DrawImage, ColouredDrawRoundsToNearestPixelAndCutsAtTargetAndClip)
{
    // With a translation of 0.5 and a position of 0, the image lands on pixel 1 on each axis:
    // positions are rounded to the nearest pixel, not truncated.
    g.TranslateF(0.5f, 0.5f);
    velto::kit::draw_image_colored(&image, &g, 0, 0, Color(1, 2, 3, 4), 0);
    ASSERT_EQ(target.calls.size(), 1u);
    EXPECT_EQ(target.calls[0].x, 1);
    EXPECT_EQ(target.calls[0].y, 1);
    ExpectRect(target.calls[0].srcRect, 0, 0, 10, 10);
    EXPECT_EQ(target.calls[0].color, Color(1, 2, 3, 4));
    EXPECT_EQ(target.calls[0].mode, 0);

    // Partly off the right edge: cut at the target even under a larger clip.
    target.calls.clear();
    // With x 15 + 1 = 16 and y -3 + 1 = -2 on a 20x20 target, 4 columns fit and the top 2 rows are
    // cut: the source rect is (0, 2, 4, 8) and the draw starts at y 0. The clip is wider than the
    // target, so the target's own edges do the cutting.
    g.mClipRect = Rect(-50, -50, 200, 200);
    velto::kit::draw_image_colored(&image, &g, 15, -3, Color(1, 2, 3, 4), 0);
    ASSERT_EQ(target.calls.size(), 1u);
    EXPECT_EQ(target.calls[0].x, 16);
    EXPECT_EQ(target.calls[0].y, 0);
    ExpectRect(target.calls[0].srcRect, 0, 2, 4, 8);

    // And by the clip on the left; nothing when nothing is left.
    target.calls.clear();
    // The clip covers x 4 to 14. The first image spans 1 to 11, so it starts at 4 with source x 3
    // and width 11 - 4 = 7. The second starts at 15, past the clip, so only one call is recorded.
    g.mClipRect = Rect(4, 0, 10, 20);
    velto::kit::draw_image_colored(&image, &g, 0, 0, Color(1, 2, 3, 4), 0);
    velto::kit::draw_image_colored(&image, &g, 14, 0, Color(1, 2, 3, 4), 0);
    ASSERT_EQ(target.calls.size(), 1u);
    EXPECT_EQ(target.calls[0].x, 4);
    ExpectRect(target.calls[0].srcRect, 3, 0, 7, 10);
}

// Five calls give three draws: scale 0 and opacity 0 draw nothing, and scale 1 becomes a plain
// Blt.
TEST_F(DrawImage, ScaledDrawStretchesToRoundedSizeOrDrawsPlainAtScaleOne)
{
    velto::kit::draw_image_colored_scaled(&image, &g, 2, 3, Color(1, 2, 3), 0.5f, 1);
    velto::kit::draw_image_colored_scaled(&image, &g, 2, 3, Color(1, 2, 3), 1.0f, 1);
    velto::kit::draw_image_colored_scaled(&image, &g, 2, 3, Color(1, 2, 3), 0.0f, 1);
    velto::kit::draw_image_alpha_scaled(&image, &g, 2, 3, 0.0f, 2.0f, 1);
    velto::kit::draw_image_alpha_scaled(&image, &g, 2, 3, 0.5f, 1.25f, 1);
    ASSERT_EQ(target.calls.size(), 3u);
    EXPECT_EQ(target.calls[0].op, "StretchBlt");
    ExpectRect(target.calls[0].rect, 2, 3, 5, 5);  // trunc(5.5)
    ExpectRect(target.calls[0].srcRect, 0, 0, 10, 10);
    // The scaled draw records this flag false, although the fixture set fast stretch on the
    // Graphics; the stretched draw below records the Graphics' own value.
    EXPECT_FALSE(target.calls[0].flag);
    EXPECT_EQ(target.calls[0].mode, 1);
    EXPECT_EQ(target.calls[1].op, "Blt");
    EXPECT_EQ(target.calls[1].mode, 1);
    EXPECT_EQ(target.calls[2].op, "StretchBlt");
    // Size is 10 * 1.25 + 0.5 = 13.0 before truncation, the same round-to-nearest as 10 * 0.5 +
    // 0.5 = 5.5 giving 5 above.
    ExpectRect(target.calls[2].rect, 2, 3, 13, 13);  // trunc(13.0)
    EXPECT_EQ(target.calls[2].color, Color(255, 255, 255, 128));
}

// The stretched draw has no colour or mode arguments, so it records the fixture's colour 9,9,9,9,
// draw mode 2 and fast-stretch flag. A zero width draws nothing.
TEST_F(DrawImage, StretchedDrawUsesTheGraphicsOwnState)
{
    velto::kit::draw_image_stretched(&image, &g, 1, 2, 0, 5);
    EXPECT_TRUE(target.calls.empty());
    velto::kit::draw_image_stretched(&image, &g, 1, 2, 7, 5);
    ASSERT_EQ(target.calls.size(), 1u);
    EXPECT_EQ(target.calls[0].op, "StretchBlt");
    ExpectRect(target.calls[0].rect, 1, 2, 7, 5);
    EXPECT_EQ(target.calls[0].color, Color(9, 9, 9, 9));
    EXPECT_EQ(target.calls[0].mode, 2);
    EXPECT_TRUE(target.calls[0].flag);
}

// The float draws add the translation without rounding: 0.5 + 1.25 = 1.75. The rotated draws
// record the negated angle. The centred variant uses the image's middle (5, 5) as centre and the
// target's bounds as clip. The last call, with opacity 0, records nothing, leaving three calls.
TEST_F(DrawImage, FloatAndRotatedDrawsTranslateThePositionAndNegateTheAngle)
{
    g.TranslateF(1.25f, 2.0f);
    velto::kit::draw_image_colored_f(&image, &g, 0.5f, 0.5f, Color(1, 2, 3), 1);
    velto::kit::draw_image_rotated(&image, &g, 0.5f, 0.5f, Color(1, 2, 3), 0.75f, 2.0f, 3.0f, 1);
    velto::kit::draw_image_rotated_centered_alpha(&image, &g, 0, 0, 0.5f, 0.75f, 0);
    velto::kit::draw_image_rotated_alpha(&image, &g, 0, 0, 0.0f, 0.75f, 0, 0, 0);
    ASSERT_EQ(target.calls.size(), 3u);
    EXPECT_EQ(target.calls[0].op, "BltF");
    EXPECT_FLOAT_EQ(target.calls[0].x, 1.75f);
    EXPECT_FLOAT_EQ(target.calls[0].y, 2.5f);
    EXPECT_EQ(target.calls[1].op, "BltRotated");
    EXPECT_FLOAT_EQ(static_cast<float>(target.calls[1].angle), -0.75f);
    EXPECT_EQ(target.calls[1].cx, 2.0f);
    EXPECT_EQ(target.calls[1].cy, 3.0f);
    EXPECT_EQ(target.calls[1].color, Color(1, 2, 3));
    EXPECT_EQ(target.calls[2].cx, 5.0f);
    EXPECT_EQ(target.calls[2].cy, 5.0f);
    EXPECT_EQ(target.calls[2].color, Color(255, 255, 255, 128));
    ExpectRect(target.calls[2].clip, 0, 0, 20, 20);
}

// Two triangles are recorded: corners 1, 2, 3 and then corners 1, 4, 3, each with the matching
// image corner as u,v in 0..1. The colour is packed as ARGB: alpha 40 = 0x28, red 10 = 0x0A, green
// 20 = 0x14, blue 30 = 0x1E.
TEST_F(DrawImage, QuadMapsImageCornersToThePointsInOrder)
{
    velto::kit::draw_image_quad(&image, &g, 1, 2, 11, 2, 11, 12, 1, 12, Color(10, 20, 30, 40), 1);
    ASSERT_EQ(target.calls.size(), 1u);
    EXPECT_EQ(target.calls[0].op, "BltTrianglesTex");
    // The recorded mode is the one in effect during the draw; TearDown then checks that the
    // Graphics is back at mode 2.
    EXPECT_EQ(target.calls[0].mode, 1);  // the given mode while drawing
    EXPECT_EQ(target.calls[0].count, 2);
    ASSERT_EQ(target.triangleVertices.size(), 6u);
    const float expected[6][4] = {{1, 2, 0, 0}, {11, 2, 1, 0}, {11, 12, 1, 1},
                                  {1, 2, 0, 0}, {1, 12, 0, 1}, {11, 12, 1, 1}};
    for (int i = 0; i < 6; ++i) {
        const Kit::TriangleVertex& v = target.triangleVertices[i];
        EXPECT_EQ(v.x, expected[i][0]);
        EXPECT_EQ(v.y, expected[i][1]);
        EXPECT_EQ(v.u, expected[i][2]);
        EXPECT_EQ(v.v, expected[i][3]);
        EXPECT_EQ(v.z, 0.0f);
        EXPECT_EQ(v.rhw, 1.0f);
        EXPECT_EQ(v.color, 0x280A141Eu);
    }
}

// Unlike the Blt helpers, the quad still records six vertices at opacity 0 or below, with alpha 0.
// Opacity 0.5 packs 0x80 and 2 packs 0xFF over white.
TEST_F(DrawImage, QuadOpacityKeepsAlphaInRange)
{
    // Without the limit an opacity of 2 packs alpha 510 and spills into the colour bits.
    struct Case {
        float opacity;
        std::uint32_t color;
    } cases[] = {{0.5f, 0x80FFFFFF}, {2.0f, 0xFFFFFFFF}, {-1.0f, 0x00FFFFFF}, {0.0f, 0x00FFFFFF}};
    for (const Case& c : cases) {
        target.triangleVertices.clear();
        velto::kit::draw_image_quad_alpha(&image, &g, 0, 0, 1, 0, 1, 1, 0, 1, c.opacity, 0);
        ASSERT_EQ(target.triangleVertices.size(), 6u);
        EXPECT_EQ(target.triangleVertices[0].color, c.color) << c.opacity;
    }
}

TEST_F(DrawImage, ScaledMatrixDrawPutsTheScaledTopLeftCornerAtThePosition)
{
    // The translation (3, 4) is recorded as the call's x and y; the matrix carries only the
    // position, scale and centring.
    g.TranslateF(3.0f, 4.0f);
    velto::kit::draw_image_scaled(&image, &g, 20.0f, 30.0f, 2.0f, 0.5f, Color(1, 2, 3, 4), 1);
    ASSERT_EQ(target.calls.size(), 1u);
    const DrawCall& c = target.calls[0];
    EXPECT_EQ(c.op, "BltMatrix");
    EXPECT_EQ(c.color, Color(1, 2, 3, 4));  // colourised with the given colour
    EXPECT_EQ(c.mode, 1);
    EXPECT_FLOAT_EQ(c.x, 3.0f);
    EXPECT_FLOAT_EQ(c.y, 4.0f);
    ExpectRect(c.srcRect, 0, 0, 10, 10);
    // The corners of the centred image go to (20, 30) and (20 + 20, 30 + 5).
    const Kit::Matrix3& m = c.matrix;
    // The matrix maps image coordinates centred on the origin, so the corners are (-5, -5) and (5,
    // 5). Scales 2 and 0.5 make the result 20 wide and 5 high, starting at (20, 30).
    EXPECT_FLOAT_EQ(m.m[0][0] * -5 + m.m[0][1] * -5 + m.m[0][2], 20.0f);
    EXPECT_FLOAT_EQ(m.m[1][0] * -5 + m.m[1][1] * -5 + m.m[1][2], 30.0f);
    EXPECT_FLOAT_EQ(m.m[0][0] * 5 + m.m[0][1] * 5 + m.m[0][2], 40.0f);
    EXPECT_FLOAT_EQ(m.m[1][0] * 5 + m.m[1][1] * 5 + m.m[1][2], 35.0f);
}

TEST_F(DrawImage, NullImageOrGraphicsDrawsNothing)
{
    // The cast picks the raw-pointer overload; a bare nullptr could also match the shared-pointer
    // one.
    velto::kit::draw_image(static_cast<Kit::Image*>(nullptr), &g, 0, 0);
    velto::kit::draw_image(&image, nullptr, 0, 0);
    velto::kit::draw_image_colored_scaled(nullptr, &g, 0, 0, Color(), 2.0f, 0);
    velto::kit::draw_image_rotated_centered(nullptr, &g, 0, 0, Color(), 1.0f, 0);
    velto::kit::draw_image_quad(&image, nullptr, 0, 0, 1, 0, 1, 1, 0, 1, Color(), 0);
    velto::kit::draw_image_scaled(nullptr, &g, 0, 0, 1, 1, Color(), 0);
    velto::kit::draw_image_stretched(nullptr, &g, 0, 0, 5, 5);
    EXPECT_TRUE(target.calls.empty());
}

}  // namespace
