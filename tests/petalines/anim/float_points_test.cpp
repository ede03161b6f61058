// Score pop-ups: their rise and removal, points of one frame merged per cell, the order in which
// the cells' pop-ups are made, and drawing in creation order.
#include "petalines/anim/float_points.h"

#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace velto::petalines;
using velto::math::Point2;

// Builds an image of the given size filled with one color, used as a pop-up picture.
boost::shared_ptr<Kit::MemoryImage> solid_image(int width, int height, const Kit::Color& color)
{
    auto image = boost::make_shared<Kit::MemoryImage>();
    image->Create(width, height);
    image->FillRect(Kit::Rect(0, 0, width, height), color, Kit::DRAWMODE_NORMAL);
    return image;
}

// Renders a 40 x 20 image and remembers what it was asked for.
struct RecordingRenderer {
    std::vector<std::int32_t> asked;
    // The lambda captures `this`, so the renderer must outlive the returned function.
    DefferedAddFloatPoints::Renderer renderer()
    {
        return [this](std::int32_t points) {
            asked.push_back(points);
            return Kit::ImagePtr(solid_image(40, 20, Kit::Color(255, 255, 255)));
        };
    }
};

TEST(FloatPointsController, RisesAHundredPixelsInASecondThenLeaves)
{
    FloatPointsController popups;
    int dirty = 0;
    popups.set_control([&] { ++dirty; });
    EXPECT_TRUE(popups.is_empty());
    popups.add_popup(solid_image(40, 20, Kit::Color(255, 255, 255)), {280, 190});
    const FloatPointsController::popup& shown = popups.popups().front();
    EXPECT_EQ(shown.current_x, 280.0f);
    EXPECT_EQ(shown.current_y, 190.0f);

    // At 100 px per second, 0.3 s steps give 30, 60 and 90 px; the fourth step stops at 100 rather
    // than 120.
    for (float expected_rise : {30.0f, 60.0f, 90.0f, 100.0f}) {
        popups.update(0.3f);
        ASSERT_FALSE(popups.is_empty());
        EXPECT_EQ(shown.current_x, 280.0f);
        EXPECT_FLOAT_EQ(190.0f - shown.current_y, expected_rise);
    }
    EXPECT_EQ(shown.current_y, 90.0f);
    // The fifth update removes the pop-up; each update that had a pop-up marked the control once,
    // five in all.
    popups.update(0.3f);
    EXPECT_TRUE(popups.is_empty());
    EXPECT_EQ(dirty, 5);
    popups.update(0.3f);
    EXPECT_EQ(dirty, 5) << "nothing to mark once the pop-ups are gone";
    // The controller itself never reports finished, even when empty.
    EXPECT_FALSE(popups.is_finished());
}

TEST(FloatPointsController, WithoutAControlPopUpsStillMove)
{
    FloatPointsController popups;
    // A null image is accepted; after 0.5 s the pop-up has risen 50 px, to −50.
    popups.add_popup(nullptr, {0, 0});
    popups.update(0.5f);
    EXPECT_EQ(popups.popups().front().current_y, -50.0f);
}

class DefferedAddFloatPointsTest : public ::testing::Test {
protected:
    FloatPointsController popups;
    RecordingRenderer font;
    // `font` is declared first, so it exists before `deferred` takes its renderer.
    DefferedAddFloatPoints deferred{popups, font.renderer()};
};

TEST_F(DefferedAddFloatPointsTest, OneFramesPointsForACellMakeOnePopUp)
{
    deferred.add(10, {300, 200}, {2, 2});
    // Both additions go to cell (2, 2) in the same frame and are merged: 10 + 25 = 35.
    deferred.add(25, {310, 210}, {2, 2});
    EXPECT_TRUE(popups.is_empty()) << "nothing is shown before the first update";
    deferred.update(0.032f);
    EXPECT_TRUE(deferred.is_finished());
    EXPECT_EQ(font.asked, std::vector<std::int32_t>{35});
    ASSERT_EQ(popups.popups().size(), 1u);
    // A 40 x 20 image centred on the first addition's point.
    EXPECT_EQ(popups.popups().front().start_x, 280.0f);
    // (300, 200) minus half of 40 × 20 gives (280, 190).
    EXPECT_EQ(popups.popups().front().start_y, 190.0f);
}

TEST_F(DefferedAddFloatPointsTest, PopUpsAreMadeColumnByColumn)
{
    deferred.add(1, {0, 0}, {2, 0});
    deferred.add(2, {0, 0}, {1, 3});
    deferred.add(3, {0, 0}, {1, 1});
    deferred.update(0.032f);
    // The cells (1, 1), (1, 3) and (2, 0) are taken by column, then by row, which asks for 3, 2,
    // 1.
    EXPECT_EQ(font.asked, (std::vector<std::int32_t>{3, 2, 1}));
    EXPECT_EQ(popups.popups().size(), 3u);
}

TEST(FloatPointsController, LaterPopUpsAreDrawnOverEarlierOnes)
{
    FloatPointsController popups;
    // Red covers x 0 to 3 and blue x 2 to 5; x 3 lies in both.
    popups.add_popup(solid_image(4, 4, Kit::Color(255, 0, 0)), {0, 0});
    popups.add_popup(solid_image(4, 4, Kit::Color(0, 0, 255)), {2, 0});
    Kit::MemoryImage target;
    target.Create(8, 4);
    Kit::Graphics graphics(&target);
    popups.draw(graphics);
    // The float blit may round a channel down a little.
    const Kit::Color first = target.GetPixel(1, 1), overlap = target.GetPixel(3, 1);
    EXPECT_GT(first.mRed, 240);
    EXPECT_EQ(first.mBlue, 0);
    EXPECT_GT(overlap.mBlue, 240) << "the later pop-up is on top";
    EXPECT_EQ(overlap.mRed, 0);
    // Column 7 is outside both images, so it stays transparent.
    EXPECT_EQ(target.GetPixel(7, 1).mAlpha, 0);
}

}  // namespace
