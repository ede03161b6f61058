// The framework scroll bar: when it is enabled, the thumb's size and place, and the repeat
// timing of held arrows and of a held track.
#include "kit/widgets/scrollbar_widget.h"

#include "kit/widgets/drawn_pixel.h"
#include "kit/widgets/scrollbutton_widget.h"
#include "kit/widgets/widget_test_app.h"
#include "support/gui_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using test_support::GuiDriver;

// Records each report as "id:value" with the value cut to an int, so "3:1" is bar 3 at value 1.
class Positions : public Kit::ScrollListener {
public:
    void ScrollPositionChanged(int id, double position) override
    {
        values.push_back(std::to_string(id) + ":" + std::to_string(static_cast<int>(position)));
    }
    std::vector<std::string> values;
};

class ScrollbarTest : public ::testing::Test {
protected:
    ScrollbarTest()
    {
        // A vertical bar: arrows 20 x 20 at both ends, a track of 100 pixels from y = 20.
        bar.ResizeScrollbar(50, 0, 20, 140);
        manager.AddWidget(&bar);
    }
    ~ScrollbarTest() override { manager.RemoveWidget(&bar); }

    widget_test::WidgetTestApp app;
    Kit::WidgetManager& manager = *app.mWidgetManager;
    GuiDriver drive{manager};
    Positions listener;
    // This bar reports under id 3 to the recording listener.
    Kit::ScrollbarWidget bar{3, &listener};
};

// A maximum equal to the page (10 and 10) keeps the bar and its arrows disabled; 11 enables them.
// A thumb position of 20 is the first track pixel below the 20-pixel up arrow.
TEST_F(ScrollbarTest, ItIsEnabledOnlyWhileTheMaximumExceedsThePage)
{
    EXPECT_TRUE(bar.mDisabled);
    EXPECT_TRUE(bar.mDownButton->mDisabled);
    bar.SetMaxValue(10);
    bar.SetPageSize(10);
    EXPECT_TRUE(bar.mDisabled);
    EXPECT_EQ(bar.GetThumbPosition(), 20);
    bar.SetMaxValue(11);
    EXPECT_FALSE(bar.mDisabled);
    EXPECT_FALSE(bar.mUpButton->mDisabled);

    // The expected sequence is: hidden right after hiding is turned on, shown after SetValue(0),
    // and hidden again with its down arrow once the maximum of 5 drops below the page of 10.
    bar.SetHideWhenInactive(true);
    EXPECT_FALSE(bar.mVisible);
    bar.SetValue(0);
    EXPECT_TRUE(bar.mVisible);
    bar.SetMaxValue(5);
    EXPECT_FALSE(bar.mVisible);
    EXPECT_FALSE(bar.mDownButton->mVisible);
}

// The 100-pixel track gives a thumb of 100 × page / max: 100 × 10 / 1000 = 1, raised to 8, and 100
// × 50 / 100 = 50. In these cases the thumb starts 20 + value × 100 / max pixels down, so value 25
// of 100 gives 45.
TEST_F(ScrollbarTest, TheThumbIsAtLeastEightPixelsLong)
{
    const struct {
        double max, page, value;
        int size, position;
    } cases[] = {
        {1000, 10, 0, 8, 20},                          // 1 pixel computed, raised to 8
        {100, 50, 0, 50, 20},  {100, 50, 50, 50, 70},  // at the end
        {100, 50, 25, 50, 45}, {10, 20, 0, 0, 20},     // everything fits: no thumb
    };
    for (const auto& c : cases) {
        bar.SetMaxValue(c.max);
        bar.SetPageSize(c.page);
        bar.SetValue(c.value);
        EXPECT_EQ(bar.GetTrackSize(), 100);
        EXPECT_EQ(bar.GetThumbSize(), c.size) << c.max << " " << c.page;
        EXPECT_EQ(bar.GetThumbPosition(), c.position) << c.max << " " << c.page << " " << c.value;
    }
}

TEST_F(ScrollbarTest, AHeldArrowStepsAtThePressThenEveryUpdateFromTheTwentyFifth)
{
    bar.SetMaxValue(100);
    bar.SetPageSize(10);
    listener.values.clear();
    // The press itself steps the value from 0 to 1 and reports it, which is the "3:1" checked at
    // the end.
    drive.press(60, 130);  // the down arrow
    EXPECT_EQ(bar.mValue, 1);
    std::vector<int> steps;
    for (int update = 1; update <= 28; ++update) {
        const double before = bar.mValue;
        drive.update();
        if (bar.mValue != before)
            steps.push_back(update);
    }
    // Updates 1 to 24 change nothing; from update 25 each update adds one, so the value is 1 + 4 =
    // 5 at release, and the three updates after release leave it there.
    EXPECT_EQ(steps, (std::vector<int>{25, 26, 27, 28}));
    drive.release(60, 130);
    drive.update(3);
    EXPECT_EQ(bar.mValue, 5);
    EXPECT_EQ(listener.values.front(), "3:1");
}

// The thumb spans y 20 to 30, so y 100 is below it: the press pages at once by the page size (0 to
// 10) and enters update mode 2.
TEST_F(ScrollbarTest, AHeldTrackPagesEveryFiveUpdatesAfterTheTwentyFifthUntilTheThumbReachesThePointer)
{
    bar.SetMaxValue(100);
    bar.SetPageSize(10);
    // The thumb is 10 pixels long; pages move it 10 pixels. Hold at y = 100 (track pixel 80).
    drive.press(60, 100);
    EXPECT_EQ(bar.mValue, 10);
    EXPECT_EQ(bar.mUpdateMode, 2);
    std::vector<int> steps;
    for (int update = 1; update <= 80; ++update) {
        const double before = bar.mValue;
        drive.update();
        if (bar.mValue != before)
            steps.push_back(update);
    }
    // The thumb covers track pixels [v, v + 10) of the value v; it reaches y = 100 at value 80.
    EXPECT_EQ(steps, (std::vector<int>{25, 30, 35, 40, 45, 50, 55}));
    EXPECT_EQ(bar.mValue, 80);
    EXPECT_EQ(bar.mUpdateMode, 0);
    drive.release(60, 100);
}

// The expected shades are 0xE8E8E8 for the plain track, 0xD4D4D4 for the thumb and 0x303030 for
// the held side.
TEST_F(ScrollbarTest, TheHeldSideOfTheTrackIsDrawnDark)
{
    bar.SetMaxValue(100);
    bar.SetPageSize(10);
    EXPECT_EQ(widget_test::drawn_at(bar, 10, 100), 0xE8E8E8u);
    EXPECT_EQ(widget_test::drawn_at(bar, 10, 25), 0xD4D4D4u);  // the thumb
    drive.press(60, 100);
    // After the press the value is 10, so the thumb spans y 30 to 40; y 110, beyond it on the
    // pressed side, is drawn dark.
    EXPECT_EQ(widget_test::drawn_at(bar, 10, 110), 0x303030u);
    EXPECT_EQ(widget_test::drawn_at(bar, 10, 25), 0xE8E8E8u);  // before the thumb, which moved on
    drive.release(60, 100);
    EXPECT_EQ(widget_test::drawn_at(bar, 10, 110), 0xE8E8E8u);
}

// The press lands 4 pixels into the thumb. The track is 100 pixels for a maximum of 100, so moving
// the pointer 45 pixels moves the value 45.
TEST_F(ScrollbarTest, DraggingTheThumbFollowsThePointer)
{
    bar.SetMaxValue(100);
    bar.SetPageSize(10);
    drive.press(60, 24);  // on the thumb at the top
    EXPECT_TRUE(bar.mPressedOnThumb);
    drive.move(60, 24 + 45);
    EXPECT_EQ(bar.mValue, 45);
    // Far past the end, the value stops at max minus page, 100 − 10 = 90.
    drive.move(60, 300);
    EXPECT_EQ(bar.mValue, 90);
    EXPECT_TRUE(bar.AtBottom());
    drive.release(60, 300);
    EXPECT_FALSE(bar.mPressedOnThumb);
}

// A new bar is disabled, as the first test shows, so the press starts no repeat mode and reports
// nothing.
TEST_F(ScrollbarTest, ADisabledBarIgnoresPresses)
{
    drive.press(60, 80);
    EXPECT_EQ(bar.mUpdateMode, 0);
    EXPECT_TRUE(listener.values.empty());
}

// In these cases, type 0 points forward only for id 1. Types 1 and 2 point backward and forward on
// a vertical bar, and types 3 and 4 do the same as horizontal arrows. Type 1 on a horizontal bar
// points forward as a horizontal arrow.
TEST(Scrollbutton, TheArrowPointsByIdAndType)
{
    const struct {
        int id, type;
        bool horizontal, forward, horizontalArrow;
    } cases[] = {
        {0, 0, false, false, false}, {1, 0, false, true, false}, {1, 1, false, false, false},
        {1, 2, false, true, false},  {1, 3, false, false, true}, {1, 4, false, true, true},
        {1, 1, true, true, true},
    };
    for (const auto& c : cases) {
        Kit::ScrollbuttonWidget button(c.id, nullptr, c.type);
        button.mHorizontal = c.horizontal;
        EXPECT_EQ(button.PointsForward(), c.forward) << c.id << " " << c.type;
        EXPECT_EQ(button.IsHorizontalArrow(), c.horizontalArrow) << c.id << " " << c.type;
    }
}

}  // namespace
