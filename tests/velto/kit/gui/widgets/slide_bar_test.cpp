// The skinned slide bar: building it from the skin or from two images, its value in percent,
// and the reports of the player's moves through its call-back.
#include "velto/kit/gui/widgets/slide_bar.h"

#include "support/gui_driver.h"
#include "velto/kit/gui/widgets/widgets_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

using velto::kit::Slidebar;
using widgets_test::solid_image;

namespace {

// A horizontal slider of 120 pixels with a thumb of 20: 100 pixels of travel.
const char* const kSlideBarSkin = "<r><volume position=\"20; 30\" dimensions=\"120; 16\"/>"
                                  "<thumbless position=\"0; 0\" dimensions=\"120; 16\"/></r>";

class SlidebarTest : public widgets_test::SkinnedWidgetTest {
protected:
    SlidebarTest() : SkinnedWidgetTest(kSlideBarSkin)
    {
        resources.put_image("r/volume/thumb", thumb);
        resources.put_image("r/volume/track", track);
        resources.put_image("r/thumbless/track", track);
    }

    Kit::ImagePtr thumb = solid_image(20, 16, 0xAA0000), track = solid_image(30, 16, 0x00AA00);
};

TEST_F(SlidebarTest, TheSkinGivesThePlaceAndTheImages)
{
    Slidebar bar(manager, "r/volume");
    EXPECT_EQ(bar.GetRect(), Kit::Rect(20, 30, 120, 16));
    EXPECT_EQ(bar.mThumbImage, thumb);
    EXPECT_EQ(bar.mTrackImage, track);
    EXPECT_EQ(bar.skin_path(), "r/volume");
    EXPECT_TRUE(manager->HasWidget(&bar));
    EXPECT_EQ(bar.get_percent(), 0);
}

TEST_F(SlidebarTest, AMissingThumbFailsAndBuildsNothing)
{
    Kit::Widget parent;
    try {
        Slidebar bar(&parent, "r/thumbless");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Image resource not found: r/thumbless/thumb");
    }
    EXPECT_TRUE(parent.mWidgets.empty());
}

TEST_F(SlidebarTest, ThePlayersMovesReachTheCallBackInPercent)
{
    Slidebar bar(manager, "r/volume");
    std::vector<double> reports;
    bar.set_on_change([&](double percent) { reports.push_back(percent); });

    // Dragging the thumb by 50 of its 100 pixels, then letting go.
    drive.drag(25, 35, 75, 35, 2);
    EXPECT_EQ(reports, (std::vector<double>{25, 50, 50}));
    EXPECT_EQ(bar.get_percent(), 50);

    // A click on the track jumps there and reports on the release only.
    reports.clear();
    drive.press(110, 35);
    EXPECT_TRUE(reports.empty());
    drive.release(110, 35);
    EXPECT_EQ(reports, std::vector<double>{75});

    // Values set by the program are not reported.
    reports.clear();
    bar.set_percent(10);
    bar.set_value(0.2f);
    EXPECT_TRUE(reports.empty());

    // The shared listener reports the framework's value times 100 and ignores unknown ids.
    bar.mListener->SliderValueChanged(bar.mId, 0.5);
    auto gone = std::make_unique<Slidebar>(manager, "r/volume");
    const int gone_id = gone->mId;
    EXPECT_EQ(gone_id, bar.mId + 1);
    gone.reset();
    bar.mListener->SliderValueChanged(gone_id, 0.25);
    EXPECT_EQ(reports, std::vector<double>{50});
}

TEST_F(SlidebarTest, PercentagesAreClampedAndReadBackTruncated)
{
    Slidebar bar(manager, track, thumb);
    EXPECT_EQ(bar.skin_path(), "");
    const struct {
        int set;
        int read;
    } percents[] = {{150, 100}, {-5, 0}, {0, 0}, {100, 100}};
    for (const auto& p : percents) {
        bar.set_percent(p.set);
        EXPECT_EQ(bar.get_percent(), p.read) << p.set;
    }
    // Every whole percent reads back as itself.
    for (int n = 0; n <= 100; ++n) {
        bar.set_percent(n);
        EXPECT_EQ(bar.get_percent(), n);
    }
    bar.set_value(0.996f);
    EXPECT_EQ(bar.get_percent(), 99);
    bar.set_value(1.5f);
    EXPECT_EQ(bar.mVal, 1);
}

TEST_F(SlidebarTest, DestructionLeavesTheParent)
{
    Kit::Widget parent;
    {
        Slidebar from_skin(&parent, "r/volume");
        Slidebar from_images(&parent, track, thumb);
        EXPECT_EQ(parent.mWidgets.size(), 2u);
    }
    EXPECT_TRUE(parent.mWidgets.empty());
}

}  // namespace
