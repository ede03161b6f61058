// Tooltips shown by the screen system when the pointer rests on a control.
#include "../gui_test_support.h"
#include "../screen_test_support.h"
#include "kit/widgets/widget.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/tooltips/tooltip.h"

#include <boost/weak_ptr.hpp>
#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace velto::kit;
using velto::math::Dimensions2;
using velto::math::Point2;

class CountingTooltip : public Tooltip {
public:
    explicit CountingTooltip(Dimensions2<int> size) : Tooltip("root/nowhere", common_property_manager_id)
    {
        auto content = boost::make_shared<Control>();
        content->set_dimensions(size);
        set_target(content);
    }
    void on_hiding() override { ++hidings; }
    int hidings = 0;
};

// A control that makes a new tooltip each time it is asked, keeping none itself.
class FreshTooltipControl : public Control {
public:
    explicit FreshTooltipControl(Control* parent) : Control(parent, std::string(), lang_property_manager_id) {}
    boost::shared_ptr<Tooltip> get_tooltip() override
    {
        auto made = boost::make_shared<CountingTooltip>(Dimensions2<int>{40, 20});
        last = made;
        ++asked;
        return made;
    }
    boost::weak_ptr<CountingTooltip> last;
    int asked = 0;
};

class TooltipScreenTest : public ::testing::Test {
protected:
    TooltipScreenTest()
    {
        screen = fixture.push("menu");
        screen->control()->set_dimensions({800, 600});
        fixture.system.calculate();
        button = std::make_unique<gui_test::RecordingControl>(fixture.log, "button", screen->control());
        button->set_position({100, 100});
        button->set_dimensions({50, 20});
        button->set_tooltip(tooltip);
    }

    Kit::Widget* popup() const { return fixture.manager.mPopupCommandWidget; }
    Kit::Widget* widget_of(const Control& control) const { return static_cast<Kit::Widget*>(control.get_widget()); }

    gui_test::ScreenFixture fixture;
    boost::shared_ptr<gui_test::RecordingScreen> screen;
    boost::shared_ptr<CountingTooltip> tooltip = boost::make_shared<CountingTooltip>(Dimensions2<int>{60, 30});
    std::unique_ptr<gui_test::RecordingControl> button;
};

TEST_F(TooltipScreenTest, RestingOnAControlShowsItsTooltipAboveThePointer)
{
    tooltip->set_offset({5, 4});
    fixture.system.on_hover(120, 110);
    EXPECT_EQ(popup(), widget_of(*tooltip));
    EXPECT_TRUE(tooltip->is_shown());
    EXPECT_EQ(fixture.system.current_tooltip(), tooltip);
    // Centred on x, its bottom two pixels below y, less the offset.
    EXPECT_EQ(tooltip->get_position(), (Point2<int>{120 - 30 - 5, 110 - 30 + 2 - 4}));

    // Near the right edge it stays inside the application.
    fixture.system.hide_tooltip();
    button->set_position({770, 100});
    fixture.system.on_hover(795, 110);
    EXPECT_EQ(tooltip->get_position(), (Point2<int>{800 - 60 - 5, 82 - 4}));
}

TEST_F(TooltipScreenTest, TheShownTooltipStaysWhileThePointerIsOnIt)
{
    fixture.system.on_hover(120, 110);
    const Point2<int> on_tooltip = tooltip->get_position() + Point2<int>{2, 2};
    ASSERT_FALSE(button->hit_test(on_tooltip));
    fixture.system.on_hover(on_tooltip.x, on_tooltip.y);
    fixture.system.on_cursor_move(on_tooltip.x, on_tooltip.y);
    EXPECT_TRUE(tooltip->is_shown());
    EXPECT_EQ(tooltip->hidings, 0);

    // Leaving it closes it, once.
    fixture.system.on_cursor_move(400, 400);
    EXPECT_FALSE(tooltip->is_shown());
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(tooltip->hidings, 1);
    EXPECT_FALSE(fixture.system.current_tooltip());
    fixture.system.on_cursor_move(410, 400);
    EXPECT_EQ(tooltip->hidings, 1);
}

TEST_F(TooltipScreenTest, RestingWhereNoControlHasATooltipClosesTheShownOne)
{
    fixture.system.on_hover(120, 110);
    fixture.system.on_hover(400, 400);
    EXPECT_FALSE(tooltip->is_shown());
    EXPECT_EQ(tooltip->hidings, 1);
}

TEST_F(TooltipScreenTest, HiddenDisabledAndCoveredControlsShowNoTooltip)
{
    button->set_visible(false);
    fixture.system.on_hover(120, 110);
    EXPECT_FALSE(tooltip->is_shown());
    button->set_visible(true);
    button->disable();
    fixture.system.on_hover(120, 110);
    EXPECT_FALSE(tooltip->is_shown());
    button->set_enabled(true);

    // Under an overlay only the overlay and what lies in front of it count.
    auto dialog = fixture.push("dialog", true);
    dialog->control()->set_dimensions({100, 100});
    fixture.system.calculate();
    fixture.system.on_hover(120, 110);
    EXPECT_FALSE(tooltip->is_shown());
}

TEST_F(TooltipScreenTest, ATooltipRemovedElsewhereIsForgottenOnTheNextHover)
{
    fixture.system.on_hover(120, 110);
    fixture.manager.RemoveRootWidget();
    fixture.system.on_hover(400, 400);
    EXPECT_FALSE(fixture.system.current_tooltip());
    EXPECT_EQ(tooltip->hidings, 0);
    // A tooltip that dies while shown leaves nothing behind.
    fixture.system.on_hover(120, 110);
    button->set_tooltip({});
    tooltip.reset();
    EXPECT_EQ(popup(), nullptr);
    EXPECT_FALSE(fixture.system.current_tooltip());
}

// A tooltip made for the hover has no other owner: it lives while it shows, and goes when the
// pointer leaves it or the next one replaces it.
TEST_F(TooltipScreenTest, ATooltipMadeForTheHoverLivesWhileItShows)
{
    FreshTooltipControl tile(screen->control());
    tile.set_position({300, 300});
    tile.set_dimensions({80, 60});
    fixture.system.on_hover(340, 330);
    const boost::weak_ptr<CountingTooltip> first = tile.last;
    ASSERT_FALSE(first.expired());
    EXPECT_TRUE(first.lock()->is_shown());
    EXPECT_EQ(popup(), widget_of(*first.lock()));
    EXPECT_EQ(fixture.system.current_tooltip(), first.lock());

    // Resting on it keeps it; resting elsewhere on the control replaces it.
    const Point2<int> on_tooltip = first.lock()->get_position() + Point2<int>{1, 1};
    fixture.system.on_hover(on_tooltip.x, on_tooltip.y);
    EXPECT_EQ(tile.asked, 1);
    fixture.system.on_hover(370, 355);
    EXPECT_TRUE(first.expired());
    const boost::weak_ptr<CountingTooltip> second = tile.last;
    ASSERT_FALSE(second.expired());
    EXPECT_EQ(popup(), widget_of(*second.lock()));

    // Leaving it lets it go.
    fixture.system.on_cursor_move(50, 500);
    EXPECT_TRUE(second.expired());
    EXPECT_EQ(popup(), nullptr);
    EXPECT_FALSE(fixture.system.current_tooltip());
}

// A screen pushed over the control, or the control's screen popped, takes its tooltip away, also
// while the pointer rests where the tooltip was.
TEST_F(TooltipScreenTest, AChangeOfTheScreensClosesTheShownTooltip)
{
    fixture.system.on_hover(120, 110);
    ASSERT_TRUE(tooltip->is_shown());
    auto dialog = fixture.push("dialog", true);
    dialog->control()->set_dimensions({100, 100});
    fixture.system.calculate();
    EXPECT_FALSE(tooltip->is_shown());
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(tooltip->hidings, 1);

    auto helper = std::make_unique<gui_test::RecordingControl>(fixture.log, "helper", dialog->control());
    helper->set_dimensions({50, 50});
    auto own = boost::make_shared<CountingTooltip>(Dimensions2<int>{30, 20});
    helper->set_tooltip(own);
    const Point2<int> on_helper = helper->get_absolute_position() + Point2<int>{10, 10};
    fixture.system.on_hover(on_helper.x, on_helper.y);
    ASSERT_TRUE(own->is_shown());
    fixture.system.pop();
    fixture.system.calculate();
    EXPECT_FALSE(own->is_shown());
    EXPECT_EQ(popup(), nullptr);
}

}  // namespace
