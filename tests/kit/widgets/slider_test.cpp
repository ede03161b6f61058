// The framework slider: clicks on the track, dragging the thumb, and what the listener hears.
#include "kit/widgets/slider.h"

#include "kit/graphics/memory_image.h"
#include "kit/widgets/widget_test_app.h"
#include "support/gui_driver.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <vector>

namespace {

using test_support::GuiDriver;

// Collects every reported value in order.
class Values : public Kit::SliderListener {
public:
    void SliderValueChanged(int, double value) override { values.push_back(value); }
    std::vector<double> values;
};

// Makes a blank in-memory image of the given size, used here for the track and thumb pictures.
Kit::ImagePtr image(int width, int height)
{
    auto result = boost::make_shared<Kit::MemoryImage>(nullptr);
    result->Create(width, height);
    return result;
}

class SliderTest : public ::testing::Test {
protected:
    SliderTest()
    {
        // A 200-pixel track with a 20-pixel thumb: 180 pixels of travel.
        slider.Resize(0, 0, 200, 20);
        manager.AddWidget(&slider);
    }
    ~SliderTest() override { manager.RemoveWidget(&slider); }

    widget_test::WidgetTestApp app;
    Kit::WidgetManager& manager = *app.mWidgetManager;
    GuiDriver drive{manager};
    Values listener;
    Kit::Slider slider{image(30, 10), image(20, 20), 6, &listener};
};

// The press at x 50 misses the thumb, which sits at x 0 to 20 at value 0. It sets the value at
// once but starts no drag, and the listener hears nothing until the release.
TEST_F(SliderTest, AClickOnTheTrackSetsTheValueAndOnlyTheReleaseReportsIt)
{
    drive.press(50, 10);
    EXPECT_DOUBLE_EQ(slider.mVal, 0.25);
    EXPECT_TRUE(listener.values.empty());
    EXPECT_FALSE(slider.mDragging);
    drive.release(50, 10);
    EXPECT_EQ(listener.values, (std::vector<double>{0.25}));
}

TEST_F(SliderTest, DraggingTheThumbReportsOnlyChangesAndStopsAtTheEnd)
{
    // The press grabs the thumb 5 pixels from its left edge, and that offset holds while dragging.
    drive.press(5, 10);  // on the thumb at value 0, 5 pixels into it
    EXPECT_TRUE(slider.mDragging);
    EXPECT_EQ(app.GetCursorKind(), 2);
    // The thumb's left edge goes to x 90, and 90 of the 180 pixels of travel gives 0.5.
    drive.move(95, 10);
    drive.move(95, 12);  // the same value: no report
    // Past the end the value clamps to 1.0. The move to x 399 keeps 1.0 and adds no report, so the
    // last 1.0 comes from the release.
    drive.move(250, 10);
    drive.move(399, 10);
    drive.release(399, 10);
    EXPECT_EQ(listener.values, (std::vector<double>{0.5, 1.0, 1.0}));
    EXPECT_EQ(slider.mVal, 1.0);
    EXPECT_EQ(app.GetCursorKind(), 0);
}

// SetValue clamps into the range 0 to 1 and never calls the listener.
TEST(Slider, SetValueClampsWithoutReporting)
{
    Values listener;
    Kit::Slider slider(image(30, 10), image(20, 20), 6, &listener);
    slider.SetValue(1.5);
    EXPECT_EQ(slider.mVal, 1.0);
    slider.SetValue(-2);
    EXPECT_EQ(slider.mVal, 0.0);
    EXPECT_TRUE(listener.values.empty());
    EXPECT_TRUE(slider.HasTransparentParts());
}

}  // namespace
