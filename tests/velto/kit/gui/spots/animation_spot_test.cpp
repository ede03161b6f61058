// The animation spot: frame timing, runs that end or loop, play modes, alpha, float positions,
// drawing paths and copies. Frame tables come from the current skin: a grid of the image's
// columns, or an "_anim.dat" file beside the image.
#include "velto/kit/gui/spots/animation_spot.h"

#include "kit/raster/triangle_rasterizer.h"
#include "velto/errors/exception.h"
#include "velto/kit/gui/widget_test_support.h"
#include "velto/kit/resources/animation_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace velto::kit;
using gui_test::close_to;
using gui_test::pixel;
using gui_test::solid_image;

namespace {

class AnimationSpotTest : public ::testing::Test {
protected:
    AnimationSpotTest() : skin_files("<root/>", "<root/>")
    {
        // The skin is created before set_animation, which looks up the strip's frame data in the
        // current skin.
        skin_files.create();
        strip = solid_image(100, 10, 0xFFFF0000);
        strip->mNumCols = 10;  // ten frames of 10 x 10
        spot.set_animation(strip);
    }

    gui_test::SkinFixture skin_files;
    boost::shared_ptr<Kit::MemoryImage> strip;
    AnimationSpot spot;
};

TEST_F(AnimationSpotTest, FrameTiming)
{
    EXPECT_EQ(spot.get_frame_count(), 10);
    EXPECT_EQ(spot.get_dimensions(), (velto::math::Dimensions2<int>{10, 10}));
    // One second over ten frames gives 100 ms per frame.
    spot.set_play_time(1.0f);
    EXPECT_EQ(spot.get_frame_duration_ms(), 100);
    struct Case {
        float time;
        int frame;
    };
    // The frame index is the time divided by the frame duration, rounded down and held at the last
    // frame: 0.25 s / 0.1 s gives frame 2, while 1.0 s and 3.0 s both stay on frame 9. The frame
    // rectangle is that column of the strip, 10 pixels per frame.
    for (const Case& c : {Case{0, 0}, {0.099f, 0}, {0.1f, 1}, {0.25f, 2}, {0.999f, 9}, {1.0f, 9}, {3.0f, 9}}) {
        spot.set_time(c.time);
        EXPECT_EQ(spot.get_frame_index(), c.frame) << c.time;
        EXPECT_EQ(spot.get_frame_rect(), Kit::Rect(10 * c.frame, 0, 10, 10)) << c.time;
    }

    struct Duration {
        float play_time;
        int milliseconds;
    };
    // The duration is the play time over the ten frames, truncated: 0.333 s gives 33.3 ms, read as
    // 33. A play time of zero or below, or a result under one millisecond (0.004 s gives 0.4 ms),
    // falls back to 100 ms.
    for (const Duration& d : {Duration{0, 100}, {0.333f, 33}, {0.004f, 100}, {2.0f, 200}, {-1.0f, 100}}) {
        spot.set_play_time(d.play_time);
        EXPECT_EQ(spot.get_frame_duration_ms(), d.milliseconds) << d.play_time;
    }

    // A spot without an image reports no frames but still gives the 100 ms duration rather than
    // dividing by a frame count of zero.
    AnimationSpot without_table;
    without_table.set_play_time(1.0f);
    EXPECT_EQ(without_table.get_frame_duration_ms(), 100);
    EXPECT_EQ(without_table.get_frame_count(), 0);
}

TEST_F(AnimationSpotTest, ANonLoopingRunStopsAtFrameZeroAndReportsTheStep)
{
    spot.set_play_time(1.0f);
    spot.play();
    EXPECT_TRUE(spot.is_playing());
    // calculate returns true only when the step lands on a different frame: 0.5 s at 100 ms per
    // frame is frame 5.
    EXPECT_TRUE(spot.calculate(0.5f));  // a new frame
    EXPECT_EQ(spot.get_frame_index(), 5);
    EXPECT_FALSE(spot.calculate(0.01f));  // the same frame
    // The total is now 1.11 s, past the 1 s run. Without loop the spot stops, rewinds to frame 0
    // at time 0, and the change still counts as a new frame.
    EXPECT_TRUE(spot.calculate(0.6f));    // past the end: stopped
    EXPECT_FALSE(spot.is_playing());
    EXPECT_TRUE(spot.is_stopped());
    EXPECT_EQ(spot.get_frame_index(), 0);
    EXPECT_EQ(spot.get_time_ms(), 0);
    // A stopped spot does not advance, so the step reports nothing.
    EXPECT_FALSE(spot.calculate(0.5f));

    // A play time of 0 ends at the first positive step.
    spot.set_play_time(0);
    spot.play();
    // A step of zero does not end even a zero-length run.
    EXPECT_FALSE(spot.calculate(0));
    EXPECT_TRUE(spot.is_playing());
    EXPECT_TRUE(spot.calculate(0.001f));
    EXPECT_FALSE(spot.is_playing());

    // A negative play time counts as 0: the run ends instead of seeking its end for ever.
    spot.set_play_time(-1.0f);
    spot.play();
    EXPECT_TRUE(spot.calculate(0.001f));
    EXPECT_TRUE(spot.is_stopped());
}

TEST_F(AnimationSpotTest, LoopsPlayModesAndPause)
{
    spot.set_play_time(1.0f);
    spot.set_loop(true);
    spot.play();
    // A looping run that passes its end wraps to time 0. The 0.1 s overshoot is not carried over.
    spot.calculate(1.1f);
    EXPECT_TRUE(spot.is_playing());
    EXPECT_EQ(spot.get_time_ms(), 0);

    // Backward runs start at 0 too: without loop they end at once, with it they jump to the end.
    spot.set_play_mode(AnimationSpot::play_backward);
    spot.play();
    spot.calculate(0.01f);
    // With loop on, stepping back from 0 wraps to the end, 1000 ms, which maps to the last frame,
    // 9.
    EXPECT_EQ(spot.get_time_ms(), 1000);
    EXPECT_EQ(spot.get_frame_index(), 9);
    // 1000 ms minus 250 ms is 750 ms, so frame 7.
    spot.calculate(0.25f);
    EXPECT_EQ(spot.get_frame_index(), 7);
    spot.set_loop(false);
    spot.play();
    EXPECT_TRUE(spot.calculate(0.01f));
    EXPECT_TRUE(spot.is_stopped());

    spot.set_play_mode(AnimationSpot::play_forward);
    spot.play();
    // Pausing freezes the time: is_playing turns false and calculate neither advances the time nor
    // reports a frame.
    spot.pause();
    EXPECT_FALSE(spot.is_playing());
    EXPECT_FALSE(spot.calculate(0.5f));
    EXPECT_EQ(spot.get_time_ms(), 0);
    // resume continues from the paused time, here 0, so the next 0.5 s step reaches 500 ms.
    spot.resume();
    spot.calculate(0.5f);
    EXPECT_EQ(spot.get_time_ms(), 500);

    // Play mode 2 is not handled: calculate throws a velto::Exception reading "NOT IMPLEMENTED".
    spot.set_play_mode(2);
    try {
        spot.calculate(0.1f);
        ADD_FAILURE() << "no error";
    } catch (const velto::Exception& e) {
        EXPECT_STREQ(e.what(), "NOT IMPLEMENTED");
    }
}

TEST_F(AnimationSpotTest, AlphaIsClamped)
{
    struct Case {
        float given;
        int stored;
        float read;
    };
    // The stored alpha is the given value times 255, rounded and clamped to 0..255: 0.5 gives
    // 127.5 and is stored as 128. get_alpha reads it back as stored / 255. Huge values clamp
    // without overflow, and NaN is stored as 0.
    const Case cases[] = {{1.2f, 255, 1.0f},
                          {1.0f, 255, 1.0f},
                          {0.5f, 128, 128 / 255.0f},
                          {-0.1f, 0, 0.0f},
                          {1e30f, 255, 1.0f},
                          {-1e30f, 0, 0.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 0, 0.0f}};
    for (const Case& c : cases) {
        spot.set_alpha(c.given);
        EXPECT_EQ(spot.get_color().mAlpha, c.stored) << c.given;
        EXPECT_FLOAT_EQ(spot.get_alpha(), c.read) << c.given;
    }
}

TEST_F(AnimationSpotTest, FloatPositionsKeepTheirFractionUntilTheNextMove)
{
    // The whole-pixel part goes to the rectangle by truncation toward zero, so -3.5 becomes -3
    // with an offset of -0.5, not -4 with +0.5. The float position is the rectangle corner plus
    // that offset.
    spot.set_float_position(10.75f, -3.5f);
    EXPECT_EQ(spot.get_rect().left, 10);
    EXPECT_EQ(spot.get_rect().top, -3);
    EXPECT_FLOAT_EQ(spot.get_sub_pixel_offset().x, 0.75f);
    EXPECT_FLOAT_EQ(spot.get_sub_pixel_offset().y, -0.5f);
    EXPECT_FLOAT_EQ(spot.get_float_position().x, 10.75f);
    EXPECT_FLOAT_EQ(spot.get_float_position().y, -3.5f);
    spot.set_position({10, -3});  // even to the same place
    EXPECT_FLOAT_EQ(spot.get_sub_pixel_offset().x, 0);
    EXPECT_FLOAT_EQ(spot.get_sub_pixel_offset().y, 0);
}

class AnimationSpotDrawing : public AnimationSpotTest {
protected:
    // The transformed paths draw through the software triangle routines.
    AnimationSpotDrawing() { Kit::InitTriangleRasterizers(); }

    // The spot drawn into a new 40 x 20 target.
    std::unique_ptr<Kit::MemoryImage> draw()
    {
        // The tests read pixels the spot did not touch as alpha 0.
        auto target = std::make_unique<Kit::MemoryImage>();
        target->Create(40, 20);
        Kit::Graphics g(target.get());
        spot.draw(&g);
        return target;
    }
};

TEST_F(AnimationSpotDrawing, OnlyPlayingOrShownStoppedSpotsDraw)
{
    spot.set_position({5, 5});
    // A spot that was never played draws nothing at its frame, (5..14, 5..14).
    EXPECT_EQ(pixel(*draw(), 8, 8) >> 24, 0u);  // idle
    spot.play();
    EXPECT_PRED2(close_to, pixel(*draw(), 8, 8), 0xFFFF0000u);
    // A paused spot is still drawn.
    spot.pause();
    EXPECT_PRED2(close_to, pixel(*draw(), 8, 8), 0xFFFF0000u);
    // After stop the spot is hidden again, because hiding when stopped is on until it is switched
    // off.
    spot.stop();
    EXPECT_EQ(pixel(*draw(), 8, 8) >> 24, 0u);
    spot.set_hide_when_stopped(false);
    // With hiding off, a stopped spot draws its rewound frame 0.
    EXPECT_PRED2(close_to, pixel(*draw(), 8, 8), 0xFFFF0000u);
    EXPECT_EQ(spot.get_frame_index(), 0);
}

TEST_F(AnimationSpotDrawing, ASubPixelPositionTakesTheTransformedPath)
{
    // Frame 0's columns grow redder to the right, so a shift by a fraction of a pixel shows.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            strip->GetBits()[y * 100 + x] = 0xFF000000u | static_cast<std::uint32_t>(20 * x) << 16;
    strip->BitsChanged();
    spot.play();
    auto red = [](std::uint32_t argb) { return (argb >> 16) & 0xFF; };

    // At a whole x of 10, pixel 10 is texel 0 (red 0, opaque black), pixel 19 is texel 9 (red
    // 180), and pixel 20 lies past the 10-pixel frame.
    spot.set_float_position(10, 0);  // whole pixels: the plain path, texel for pixel
    auto plain = draw();
    EXPECT_EQ(pixel(*plain, 10, 5), 0xFF000000u);
    EXPECT_NEAR(red(pixel(*plain, 19, 5)), 180, 2);
    EXPECT_EQ(pixel(*plain, 20, 5) >> 24, 0u);

    // Three quarters of a pixel further, the frame is resampled: pixels mix neighbouring texels
    // and the frame reaches one column further.
    spot.set_float_position(10.75f, 0);
    auto shifted = draw();
    // The frame now starts at 10.75, so pixel 10 is left empty. Pixel 11 blends texels 0 and 1
    // (red between 0 and 20), and pixel 20 is now covered.
    EXPECT_EQ(pixel(*shifted, 10, 5) >> 24, 0u);
    EXPECT_EQ(pixel(*shifted, 11, 5) >> 24, 255u);
    EXPECT_GT(red(pixel(*shifted, 11, 5)), 0u);
    EXPECT_LT(red(pixel(*shifted, 11, 5)), 20u);
    EXPECT_EQ(pixel(*shifted, 20, 5) >> 24, 255u);
}

TEST_F(AnimationSpotDrawing, AMirroredTrimmedFrameIsPlacedFromTheRightOfItsBox)
{
    // A single frame whose image part is columns 0..4 and rows 0..9, placed 3 pixels into a 20 x
    // 10 box.
    AnimationOptimizedData table;
    AnimationFrame frame;
    frame.offset_x = 3;
    frame.right = 5;
    frame.bottom = 10;
    table.set_frames({frame}, {20, 10});
    // Saved as "trimmed_anim.dat" beside the image path "trimmed.png", so set_animation uses this
    // table instead of a grid of columns.
    ASSERT_TRUE(table.save(skin_files.dir.file("trimmed_anim.dat")));
    auto image = solid_image(5, 10, 0xFF00FF00);
    image->mFilePath = skin_files.dir.file("trimmed.png");
    spot.set_animation(image);
    // The spot takes the box size from the table, not the 5 x 10 size of the image.
    EXPECT_EQ(spot.get_dimensions(), (velto::math::Dimensions2<int>{20, 10}));
    spot.play();

    // Unmirrored, the 5 columns land at the offset, x 3..7.
    auto plain = draw();
    EXPECT_EQ(pixel(*plain, 2, 5) >> 24, 0u);
    EXPECT_PRED2(close_to, pixel(*plain, 3, 5), 0xFF00FF00u);
    EXPECT_PRED2(close_to, pixel(*plain, 7, 5), 0xFF00FF00u);
    EXPECT_EQ(pixel(*plain, 8, 5) >> 24, 0u);

    spot.set_mirror(true);
    auto mirrored = draw();  // at 20 - 5 - 3 = 12
    EXPECT_EQ(pixel(*mirrored, 11, 5) >> 24, 0u);
    EXPECT_PRED2(close_to, pixel(*mirrored, 12, 5), 0xFF00FF00u);
    EXPECT_PRED2(close_to, pixel(*mirrored, 16, 5), 0xFF00FF00u);
    EXPECT_EQ(pixel(*mirrored, 17, 5) >> 24, 0u);
}

TEST_F(AnimationSpotTest, CopiesTakeTheSettingsButNotTheColourOrMirror)
{
    spot.set_play_time(0.5f);
    spot.set_loop(true);
    spot.set_alpha(0.5f);
    // Keeps the alpha of 128 from set_alpha, so only the RGB part differs in the copy.
    spot.set_color(Kit::Color(1, 2, 3, spot.get_color().mAlpha));
    spot.set_mirror(true);
    spot.set_float_position(4.25f, 5);
    spot.set_scale(2);
    spot.play();
    // The clone is not playing and shares the same image. It keeps the play time (0.5 s / 10 = 50
    // ms), loop, alpha, float position and scale. Its RGB goes back to white and its mirror flag
    // is off.
    std::unique_ptr<AnimationSpot> copy(spot.clone());
    EXPECT_FALSE(copy->is_playing());
    EXPECT_EQ(copy->get_image(), strip);
    EXPECT_EQ(copy->get_frame_duration_ms(), 50);
    EXPECT_TRUE(copy->is_looping());
    EXPECT_EQ(copy->get_color(), Kit::Color(255, 255, 255, 128));
    EXPECT_FALSE(copy->is_mirrored());
    EXPECT_FLOAT_EQ(copy->get_float_position().x, 4.25f);
    EXPECT_FLOAT_EQ(copy->get_scale(), 2);
}

TEST_F(AnimationSpotTest, TransformedBoundsFollowTheFullTransform)
{
    spot.play();
    spot.set_position({20, 30});
    // At scale 1 the bounds are the 10 x 10 frame at the spot's position.
    Bounds2f bounds = spot.get_transformed_bounds();
    EXPECT_FLOAT_EQ(bounds.min_x, 20);
    EXPECT_FLOAT_EQ(bounds.min_y, 30);
    EXPECT_FLOAT_EQ(bounds.max_x, 30);
    EXPECT_FLOAT_EQ(bounds.max_y, 40);

    // The frame's centre is (25, 35). Doubling about it spreads x from 25 - 10 to 25 + 10.
    spot.set_scale(2);  // about the frame's centre
    bounds = spot.get_transformed_bounds();
    EXPECT_FLOAT_EQ(bounds.min_x, 15);
    EXPECT_FLOAT_EQ(bounds.max_x, 35);

    // A spot without an image gives bounds at zero.
    AnimationSpot empty;
    bounds = empty.get_transformed_bounds();
    EXPECT_FLOAT_EQ(bounds.max_x, 0);
}

}  // namespace

namespace {

TEST_F(AnimationSpotDrawing, AnExtraTransformDrawsTheFrameAsATransformedQuad)
{
    spot.play();
    spot.set_position({2, 3});
    velto::math::Matrix4 shift;
    shift.set_identity();
    shift.translate({5, 1, 0});
    // The matrix shift (5, 1) adds to the position (2, 3), so the 10 x 10 frame covers x 7..16 and
    // y 4..13. The checks test both edges.
    spot.set_transform(shift);
    auto target = draw();
    EXPECT_EQ(pixel(*target, 6, 5) >> 24, 0u);
    EXPECT_PRED2(close_to, pixel(*target, 7, 4), 0xFFFF0000u);
    EXPECT_PRED2(close_to, pixel(*target, 16, 13), 0xFFFF0000u);
    EXPECT_EQ(pixel(*target, 17, 13) >> 24, 0u);
    EXPECT_EQ(pixel(*target, 16, 14) >> 24, 0u);

    spot.set_transform(velto::math::Matrix4{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}});
    EXPECT_PRED2(close_to, pixel(*draw(), 2, 3), 0xFFFF0000u);  // the identity: the plain path again
}

TEST_F(AnimationSpotTest, LoadTakesTheImageResourceOfTheSkinPath)
{
    // A local fixture with the image registered before create, so the skin offers the resource at
    // load time.
    gui_test::SkinFixture skin_files("<root/>", "<root/>");
    auto image = solid_image(40, 10, 0xFFFF0000);
    image->mNumCols = 4;
    skin_files.resources.add_image("root/sparkle", image);
    skin_files.create();
    AnimationSpot loaded;
    // The resource id is the skin path itself, and the image's four columns become four frames.
    AnimationSpot::load(loaded, "root/sparkle");
    EXPECT_EQ(loaded.get_image(), image);
    EXPECT_EQ(loaded.get_frame_count(), 4);
    EXPECT_EQ(loaded.get_frame_duration_ms(), 100);  // no play time given
    EXPECT_FALSE(loaded.is_looping());

    try {
        // An unknown path throws std::runtime_error naming the path.
        AnimationSpot::load(loaded, "root/missing");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Image resource not found: root/missing");
    }
}

}  // namespace

namespace {

TEST_F(AnimationSpotDrawing, AdditiveAndColouredDrawsGiveTheGraphicsItsStateBack)
{
    spot.play();
    spot.set_additive(true);
    spot.set_color(Kit::Color(0, 0, 255, 255));
    Kit::MemoryImage target;
    target.Create(20, 20);
    // Fills all 400 pixels of the 20 x 20 target with opaque green.
    std::fill(target.GetBits(), target.GetBits() + 400, 0xFF00FF00u);
    target.BitsChanged();
    Kit::Graphics g(&target);
    // A sentinel colour, checked afterwards to see that the draw restores the graphics state.
    g.SetColor(Kit::Color(9, 9, 9, 9));
    spot.draw(&g);
    // After the additive, coloured draw, the draw mode, colour and colourise flag are all back as
    // before.
    EXPECT_EQ(g.GetDrawMode(), Kit::DRAWMODE_NORMAL);
    EXPECT_EQ(g.GetColor(), Kit::Color(9, 9, 9, 9));
    EXPECT_FALSE(g.GetColorizeImages());
    // Red times blue is black, added to the green background.
    EXPECT_PRED2(close_to, pixel(target, 5, 5), 0xFF00FF00u);
    // Pixel (15, 15) lies outside the 10 x 10 frame, so only the background is there.
    EXPECT_PRED2(close_to, pixel(target, 15, 15), 0xFF00FF00u);
}

}  // namespace
