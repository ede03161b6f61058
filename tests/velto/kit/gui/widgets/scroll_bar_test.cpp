// The skinned scroll bar and its arrow buttons: sizes and images from the skin, attaching to a
// list, stepping by lines, the thumb's looks and the fallbacks for missing images.
#include "velto/kit/gui/widgets/scroll_bar.h"

#include "kit/widgets/list_widget.h"
#include "support/gui_driver.h"
#include "velto/kit/gui/widgets/scroll_bar_button.h"
#include "velto/kit/gui/widgets/widgets_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using velto::kit::ScrollBar;
using velto::kit::ScrollBarButton;
using widgets_test::CurrentSkin;
using widgets_test::solid_image;

namespace {

// A bar of 12 x 100: arrows of 12 x 12, a track of 76 pixels, a skin thumb of 20.
const char* const kScrollBarSkin = "<r>"
                                   "<bar dimensions=\"12; 100\"><thumb dimensions=\"12; 20\"/></bar>"
                                   "<plain dimensions=\"12; 100\"/>"
                                   "</r>";

const std::uint32_t kBackground = 0x101010, kNormal = 0x202020, kActive = 0x303030, kSelected = 0x404040;
const std::uint32_t kUpNormal = 0x505050, kUpActive = 0x606060, kUpSelected = 0x707070;

class ScrollBarTest : public widgets_test::SkinnedWidgetTest {
protected:
    ScrollBarTest() : SkinnedWidgetTest(kScrollBarSkin)
    {
        for (const std::string path : {"r/bar", "r/plain"}) {
            resources.put_image(path + "/thumb_normal", normal);
            resources.put_image(path + "/thumb_active", active);
            resources.put_image(path + "/thumb_selected", selected);
            resources.put_image(path + "/buttons/up/normal", up_normal);
            resources.put_image(path + "/buttons/up/active", up_active);
            resources.put_image(path + "/buttons/up/selected", up_selected);
        }
        resources.put_image("r/bar/background", solid_image(12, 100, kBackground));
        list.Resize(50, 40, 120, 200);  // (200 - 8) / 16: 12 lines a page
        for (int i = 0; i < 30; ++i)
            list.AddLine(L"line", false);
        manager->AddWidget(&list);
    }
    ~ScrollBarTest() override { manager->RemoveWidget(&list); }

    Kit::ImagePtr normal = solid_image(12, 20, kNormal), active = solid_image(12, 20, kActive),
                  selected = solid_image(12, 20, kSelected);
    Kit::ImagePtr up_normal = solid_image(12, 12, kUpNormal), up_active = solid_image(12, 12, kUpActive),
                  up_selected = solid_image(12, 12, kUpSelected);
    Kit::ListWidget list{7, font, nullptr};
};

TEST_F(ScrollBarTest, AttachingPlacesTheBarInsideTheListsRightEdgeAndFollowsItsLines)
{
    ScrollBar bar("r/bar");
    EXPECT_EQ(bar.mId, 0);
    EXPECT_EQ(bar.GetRect(), Kit::Rect(0, 0, 12, 100));
    EXPECT_EQ(bar.mParent, nullptr);
    bar.attach(&list);
    EXPECT_EQ(bar.GetRect(), Kit::Rect(108, 0, 12, 100));
    EXPECT_EQ(bar.mUpButton->GetRect(), Kit::Rect(0, 0, 12, 12));
    EXPECT_EQ(bar.mDownButton->GetRect(), Kit::Rect(0, 88, 12, 12));
    EXPECT_EQ(bar.mWidgets.size(), 2u);  // the skinned arrows only
    EXPECT_EQ(bar.mMaxValue, 30);
    EXPECT_EQ(bar.mPageSize, 12);
    EXPECT_EQ(list.mScrollbar, &bar);
    EXPECT_TRUE(list.HasWidget(&bar));
    EXPECT_FALSE(bar.mDisabled);

    // The bar moves the list, and the list's new lines reach the bar.
    bar.SetValue(5);
    EXPECT_EQ(list.mPosition, 5);
    list.AddLine(L"more", false);
    EXPECT_EQ(bar.mMaxValue, 31);
    manager->SetFocus(&list);  // the wheel goes to the focus
    drive.wheel(-120);
    EXPECT_EQ(list.mPosition, 10);

    // The skin's thumb length governs the thumb: 20 pixels wherever the value lies.
    EXPECT_EQ(bar.GetThumbSize(), 20);
    bar.SetValue(bar.mMaxValue);
    EXPECT_EQ(bar.GetThumbPosition(), 12 + 76 - 20);
    bar.set_thumb_size(-1);
    EXPECT_EQ(bar.GetThumbSize(), static_cast<int>(76 * 12 / 31.0 + 0.5));
}

TEST_F(ScrollBarTest, AttachingToAnotherListLeavesTheFirstAndDestructionLeavesTheLast)
{
    Kit::ListWidget other(8, boost::make_shared<widgets_test::FixedFont>(), nullptr);
    other.Resize(0, 0, 60, 40);
    {
        ScrollBar bar("r/bar");
        bar.attach(&list);
        bar.attach(&other);
        EXPECT_EQ(list.mScrollbar, nullptr);
        EXPECT_TRUE(list.mWidgets.empty());
        EXPECT_EQ(other.mScrollbar, &bar);
        EXPECT_EQ(bar.attached_list(), &other);
        EXPECT_EQ(bar.mX, 48);
        bar.SetValue(3);  // the first list no longer follows
        EXPECT_EQ(list.mPosition, 0);
    }
    EXPECT_EQ(other.mScrollbar, nullptr);
    EXPECT_TRUE(other.mWidgets.empty());
}

TEST_F(ScrollBarTest, ArrowsStepOneLinePerPressWithoutRepeatingAndStopAtTheEnds)
{
    ScrollBar bar("r/bar");
    bar.attach(&list);
    // The bar lies at (158, 40) in the window; the down arrow from y = 128, the up one at the top.
    drive.click(160, 130);
    drive.click(160, 130);
    EXPECT_EQ(bar.mValue, 2);
    drive.press(160, 130);
    drive.update(60);
    drive.release(160, 130);
    EXPECT_EQ(bar.mValue, 3);
    for (int i = 0; i < 5; ++i)
        drive.click(160, 45);
    EXPECT_EQ(bar.mValue, 0);
    EXPECT_EQ(list.mPosition, 0);

    bar.line_down();
    bar.line_down();
    bar.line_up();
    EXPECT_EQ(bar.mValue, 1);
    bar.SetValue(100);
    bar.line_down();
    EXPECT_EQ(bar.mValue, 18);  // 30 lines less a page of 12
}

TEST_F(ScrollBarTest, WithoutAListArrowsAndLineStepsDoNothing)
{
    ScrollBar bar("r/bar");
    bar.SetMaxValue(10);
    bar.SetPageSize(2);
    bar.line_down();
    bar.mDownButton->mButtonListener->ButtonPressed(2, 1);
    EXPECT_EQ(bar.mValue, 0);
}

TEST_F(ScrollBarTest, TheThumbLooksActiveUnderThePointerAndSelectedWhileDragged)
{
    ScrollBar bar("r/bar");
    bar.attach(&list);
    EXPECT_EQ(bar.current_thumb_image(), normal);
    // The thumb covers y 12 to 31 of the bar, at 52 to 71 in the window.
    drive.move(160, 60);
    EXPECT_EQ(bar.current_thumb_image(), active);
    drive.move(160, 80);
    EXPECT_EQ(bar.current_thumb_image(), normal);
    drive.move(160, 55);
    drive.press(160, 55);
    drive.update();
    EXPECT_EQ(bar.current_thumb_image(), selected);
    drive.move(160, 75);
    drive.release(160, 75);
    EXPECT_GT(bar.mValue, 0);
    EXPECT_EQ(bar.current_thumb_image(), active);  // released over the moved thumb
    drive.move(300, 280);
    EXPECT_EQ(bar.current_thumb_image(), normal);

    // Drawn over the background image.
    bar.SetValue(0);
    EXPECT_PRED2(widgets_test::nearly, widgets_test::drawn_at(bar, 5, 50), kBackground);
    EXPECT_PRED2(widgets_test::nearly, widgets_test::drawn_at(bar, 5, 20), kNormal);
}

TEST_F(ScrollBarTest, WithoutASkinThumbSizeTheThumbNeverLooksActive)
{
    ScrollBar bar("r/plain");
    bar.attach(&list);
    EXPECT_EQ(bar.GetThumbSize(), static_cast<int>(76 * 12 / 30.0 + 0.5));
    drive.move(160, 60);
    EXPECT_EQ(bar.current_thumb_image(), normal);
    // No background image: the framework's track, with the normal thumb image.
    EXPECT_EQ(widgets_test::drawn_at(bar, 5, 80), 0xE8E8E8u);
    EXPECT_PRED2(widgets_test::nearly, widgets_test::drawn_at(bar, 5, 15), kNormal);
}

TEST_F(ScrollBarTest, MissingImagesFallBackToTheFrameworksDrawing)
{
    // Only the normal thumb: read, but no current image until the pointer moves over the bar.
    widgets_test::TestResources sparse;
    sparse.put_image("r/bar/thumb_normal", normal);
    CurrentSkin sparse_skin{sparse, kScrollBarSkin};
    ScrollBar bar("r/bar");
    bar.attach(&list);
    EXPECT_FALSE(bar.current_thumb_image());
    EXPECT_EQ(widgets_test::drawn_at(bar, 5, 15), 0xD4D4D4u);  // the bevelled thumb
    EXPECT_EQ(widgets_test::drawn_at(bar, 5, 80), 0xE8E8E8u);  // the framework's track
    drive.move(160, 90);
    EXPECT_EQ(bar.current_thumb_image(), normal);

    // Arrows without images draw as the framework's arrows.
    auto* up = static_cast<ScrollBarButton*>(bar.mUpButton);
    EXPECT_FALSE(up->current_image());
    EXPECT_EQ(widgets_test::drawn_at(*up, 2, 2), 0xD4D4D4u);
}

TEST_F(ScrollBarTest, ArrowButtonsShowTheirThreeLooks)
{
    ScrollBar bar("r/bar");
    bar.attach(&list);
    auto* up = static_cast<ScrollBarButton*>(bar.mUpButton);
    EXPECT_EQ(up->mId, 1);
    EXPECT_EQ(up->mType, 1);
    EXPECT_EQ(bar.mDownButton->mType, 2);
    EXPECT_EQ(up->current_image(), up_normal);
    drive.move(160, 45);
    EXPECT_EQ(up->current_image(), up_active);
    drive.press(160, 45);
    EXPECT_EQ(up->current_image(), up_selected);
    EXPECT_PRED2(widgets_test::nearly, widgets_test::drawn_at(*up, 5, 5), kUpSelected);
    drive.release(160, 45);
    EXPECT_EQ(up->current_image(), up_active);
    drive.move(300, 280);
    EXPECT_EQ(up->current_image(), up_normal);
    EXPECT_PRED2(widgets_test::nearly, widgets_test::drawn_at(*up, 5, 5), kUpNormal);
}

}  // namespace
