// The user list's scroll bar: a 20-pixel up button, a track 12 pixels short of the bottom and the
// thumb placed by the up button's height.
#include "petalines/ui/list_box_control.h"

#include "kit/widgets/list_widget.h"
#include "kit/widgets/scrollbutton_widget.h"
#include "petalines/ui/scroll_bar_control.h"
#include "velto/kit/gui/widgets/widgets_test_support.h"

#include <gtest/gtest.h>

using velto::petalines::ListBoxControl;
using velto::petalines::ScrollBarControl;

namespace {

// A bar of 12 x 100 whose skin arrows are 12 x 12, a thumb of 20.
const char* const list_skin_xml =
    "<r><list position=\"50; 40\" dimensions=\"120; 200\"><scrollbar dimensions=\"12; 100\">"
    "<thumb dimensions=\"12; 20\"/></scrollbar></list></r>";

class ScrollBarControlTest : public widgets_test::SkinnedWidgetTest {
protected:
    ScrollBarControlTest() : SkinnedWidgetTest(list_skin_xml)
    {
        resources.put_font("r/list/font", font);
        list.Resize(50, 40, 120, 200);  // 12 lines a page
        manager->AddWidget(&list);
    }
    ~ScrollBarControlTest() override { manager->RemoveWidget(&list); }

    Kit::ListWidget list{7, font, nullptr};
};

TEST_F(ScrollBarControlTest, TrackAndThumbFollowTheTallerUpButton)
{
    for (int i = 0; i < 30; ++i)
        list.AddLine(L"line", false);
    ScrollBarControl bar("r/list/scrollbar");
    bar.attach(&list);
    EXPECT_EQ(bar.mUpButton->mHeight, 20);
    EXPECT_EQ(bar.GetTrackSize(), 100 - 20 - 12);
    EXPECT_EQ(bar.GetThumbSize(), 20);

    struct Case {
        double value;
        int position;
    };
    // Track 68 less the thumb's 20 leaves 48 over the value range 30 - 12 = 18.
    for (const Case& c : {Case{0, 20}, Case{9, 20 + 24}, Case{5, 20 + 13}, Case{18, 20 + 48}}) {
        bar.SetValue(c.value);
        EXPECT_EQ(bar.GetThumbPosition(), c.position) << c.value;
    }
}

TEST_F(ScrollBarControlTest, AListThatFitsKeepsTheThumbRightUnderTheUpButton)
{
    for (int lines : {5, 12}) {
        list.RemoveAll();
        for (int i = 0; i < lines; ++i)
            list.AddLine(L"line", false);
        ScrollBarControl bar("r/list/scrollbar");
        bar.attach(&list);
        EXPECT_EQ(bar.GetThumbPosition(), 20) << lines << " lines";
    }
}

TEST_F(ScrollBarControlTest, TheListBoxMakesTheGamesScrollBar)
{
    ListBoxControl box(manager, "r/list");
    std::unique_ptr<velto::kit::ScrollBar> bar(box.create_scroll_bar());
    EXPECT_NE(dynamic_cast<ScrollBarControl*>(bar.get()), nullptr);
    for (int i = 0; i < 30; ++i)
        box.add_line(L"line");
    ASSERT_NE(box.scroll_bar(), nullptr);
    EXPECT_NE(dynamic_cast<ScrollBarControl*>(box.scroll_bar()), nullptr);
    EXPECT_EQ(box.scroll_bar()->mUpButton->mHeight, 20);
}

}  // namespace
