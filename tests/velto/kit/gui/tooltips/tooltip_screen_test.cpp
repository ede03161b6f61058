// Tooltips shown by the screen system when the pointer rests on a control; those placed away from
// the pointer are kept only while it moves on their control and shown at once on the next
// controls it reaches.
#include "kit/widgets/widget.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/gui_test_support.h"
#include "velto/kit/gui/screen_test_support.h"
#include "velto/kit/gui/tooltips/tooltip.h"

#include <boost/weak_ptr.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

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

// Moving on its control, off the tooltip itself, keeps a tooltip of fixed position; leaving both
// closes it. One shown at the pointer closes as soon as the pointer leaves the tooltip.
TEST_F(TooltipScreenTest, AFixedTooltipStaysWhileThePointerMovesOnItsControl)
{
    tooltip->set_fixed_position({500, 20});
    fixture.system.on_hover(120, 110);
    ASSERT_TRUE(tooltip->is_shown());
    for (const Point2<int> p : {Point2<int>{145, 118}, Point2<int>{102, 119}, Point2<int>{120, 110}}) {
        fixture.system.on_cursor_move(p.x, p.y);
        EXPECT_TRUE(tooltip->is_shown()) << p.x << "," << p.y;
    }
    EXPECT_EQ(tooltip->hidings, 0);
    fixture.system.on_cursor_move(300, 300);
    EXPECT_FALSE(tooltip->is_shown());
    EXPECT_EQ(tooltip->hidings, 1);
}

TEST_F(TooltipScreenTest, ATooltipAtThePointerClosesWhenThePointerLeavesIt)
{
    fixture.system.on_hover(120, 110);
    ASSERT_TRUE(tooltip->is_shown());
    // The tooltip ends 2 pixels below the point it showed for; the button goes on to 120.
    ASSERT_FALSE(tooltip->hit_test({145, 118}));
    ASSERT_TRUE(button->hit_test({145, 118}));
    fixture.system.on_cursor_move(145, 118);
    EXPECT_FALSE(tooltip->is_shown());
    EXPECT_EQ(tooltip->hidings, 1);

    // Nor does the next control's show before the pointer rests on it.
    gui_test::RecordingControl other(fixture.log, "other", screen->control());
    other.set_position({300, 100});
    other.set_dimensions({50, 20});
    auto second = boost::make_shared<CountingTooltip>(Dimensions2<int>{40, 20});
    other.set_tooltip(second);
    fixture.system.on_hover(120, 110);
    fixture.system.on_cursor_move(320, 110);
    EXPECT_FALSE(second->is_shown());
    fixture.system.on_hover(320, 110);
    EXPECT_TRUE(second->is_shown());
}

// A tooltip placed away from the pointer explains its control alone. Once the pointer is on a
// neighbour, be it where the tooltip lies over it, or on a control in front of its own, or on the
// tooltip itself, the tooltip of the control there shows (a placed one at once, one at the pointer
// when the pointer rests) or none does. One at the pointer stays while the pointer is on it.
TEST_F(TooltipScreenTest, APlacedTooltipGivesWayToTheControlThePointerMovesOnto)
{
    // Below the button, its lower half under the button's placed tooltip; and a badge in front of
    // the button's top right corner.
    gui_test::RecordingControl neighbour(fixture.log, "neighbour", screen->control());
    neighbour.set_position({100, 130});
    neighbour.set_dimensions({50, 40});
    gui_test::RecordingControl badge(fixture.log, "badge", button.get());
    badge.set_position({40, 0});
    badge.set_dimensions({10, 10});
    auto badge_tooltip = boost::make_shared<CountingTooltip>(Dimensions2<int>{30, 20});
    badge_tooltip->set_fixed_position({600, 20});
    badge.set_tooltip(badge_tooltip);
    auto placed = boost::make_shared<CountingTooltip>(Dimensions2<int>{40, 20});
    placed->set_fixed_position({300, 300});
    auto at_pointer = boost::make_shared<CountingTooltip>(Dimensions2<int>{40, 20});
    const Point2<int> under_tooltip{120, 160}, beside_tooltip{120, 135}, tooltip_alone{120, 175}, on_badge{145, 105};

    Control* const none = nullptr;
    const struct {
        const char* name;
        bool placed;  // the button's tooltip
        boost::shared_ptr<Tooltip> neighbours;
        Point2<int> to;
        Control* after_move;  // whose tooltip shows when the pointer got there
        Control* after_rest;  // and once it rested there
    } cases[] = {
        {"a neighbour without one, under the tooltip", true, {}, under_tooltip, none, none},
        {"a neighbour without one, beside the tooltip", true, {}, beside_tooltip, none, none},
        {"a neighbour with a placed one, under the tooltip", true, placed, under_tooltip, &neighbour, &neighbour},
        {"a neighbour with a placed one, beside the tooltip", true, placed, beside_tooltip, &neighbour, &neighbour},
        {"a neighbour with one at the pointer, under the tooltip", true, at_pointer, under_tooltip, none, &neighbour},
        {"the tooltip where it lies over no control", true, placed, tooltip_alone, none, none},
        {"a control in front of the button", true, {}, on_badge, &badge, &badge},
        {"a control under the tooltip at the pointer", false, {}, on_badge, button.get(), button.get()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fixture.system.on_cursor_move(400, 400);
        fixture.system.on_hover(400, 400);
        ASSERT_FALSE(fixture.system.current_tooltip());
        neighbour.set_tooltip(c.neighbours);
        if (c.placed)
            tooltip->set_fixed_position({95, 150});
        else
            tooltip = boost::make_shared<CountingTooltip>(Dimensions2<int>{60, 30});
        button->set_tooltip(tooltip);
        // At the pointer it is shown above the point, over the badge.
        fixture.system.on_cursor_move(120, 119);
        fixture.system.on_hover(120, 119);
        ASSERT_TRUE(tooltip->is_shown());
        ASSERT_EQ(fixture.system.current_tooltip_control(), button.get());
        ASSERT_EQ(tooltip->hit_test(c.to), c.to.y >= 150 || !c.placed);

        const auto expect_explained = [&](Control* control) {
            EXPECT_EQ(fixture.system.current_tooltip_control(), control);
            EXPECT_EQ(tooltip->is_shown(), control == button.get());
            if (!control)
                EXPECT_EQ(popup(), nullptr);
            else
                EXPECT_EQ(popup(), widget_of(*control->get_tooltip()));
        };
        fixture.system.on_cursor_move(c.to.x, c.to.y);
        {
            SCOPED_TRACE("moved there");
            expect_explained(c.after_move);
        }
        fixture.system.on_hover(c.to.x, c.to.y);
        {
            SCOPED_TRACE("rested there");
            expect_explained(c.after_rest);
        }
    }
}

// Once a tooltip of fixed position showed, the pointer reaching another control with one shows
// that one at once, over empty places between them too; resting where none is, a click, or a
// change of the screens ends that, and the next tooltip waits for the pointer to rest again.
TEST_F(TooltipScreenTest, AfterAFixedTooltipShowedTheNextControlsTooltipShowsAtOnce)
{
    gui_test::RecordingControl other(fixture.log, "other", screen->control());
    other.set_position({300, 100});
    other.set_dimensions({50, 20});
    auto second = boost::make_shared<CountingTooltip>(Dimensions2<int>{40, 20});
    other.set_tooltip(second);
    tooltip->set_fixed_position({100, 20});
    second->set_fixed_position({300, 20});

    fixture.system.on_cursor_move(320, 110);
    EXPECT_FALSE(second->is_shown()) << "no tooltip before the pointer rested";
    fixture.system.on_hover(120, 110);
    ASSERT_TRUE(tooltip->is_shown());
    fixture.system.on_cursor_move(200, 110);
    EXPECT_FALSE(tooltip->is_shown());
    fixture.system.on_cursor_move(320, 110);
    EXPECT_TRUE(second->is_shown());
    EXPECT_EQ(second->get_position(), (Point2<int>{300, 20}));
    fixture.system.on_cursor_move(125, 105);
    EXPECT_TRUE(tooltip->is_shown());
    EXPECT_FALSE(second->is_shown());

    struct Ending {
        const char* name;
        std::function<void()> end;
    };
    const Ending endings[] = {
        {"a rest where no tooltip is",
         [&] {
             fixture.system.on_cursor_move(200, 300);
             fixture.system.on_hover(200, 300);
         }},
        {"a click", [&] { fixture.manager.RemoveRootWidget(); }},
        {"a screen pushed and popped",
         [&] {
             fixture.push("dialog", true);
             fixture.system.calculate();
             fixture.system.pop();
             fixture.system.calculate();
         }},
    };
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.name);
        fixture.system.on_hover(120, 110);
        ASSERT_TRUE(tooltip->is_shown());
        e.end();
        fixture.system.on_cursor_move(320, 110);
        EXPECT_FALSE(second->is_shown());
        EXPECT_FALSE(tooltip->is_shown());
        fixture.system.on_cursor_move(200, 300);
    }
}

// A tooltip its maker placed is shown where it stands, not at the pointer.
TEST_F(TooltipScreenTest, ATooltipWithAFixedPositionShowsWhereItsMakerPutIt)
{
    tooltip->set_offset({5, 4});
    tooltip->set_fixed_position({500, 20});
    EXPECT_TRUE(tooltip->has_fixed_position());
    fixture.system.on_hover(120, 110);
    ASSERT_TRUE(tooltip->is_shown());
    EXPECT_EQ(tooltip->get_position(), (Point2<int>{500, 20}));
    fixture.system.on_cursor_move(130, 112);
    EXPECT_TRUE(tooltip->is_shown());
    EXPECT_EQ(tooltip->get_position(), (Point2<int>{500, 20}));
}

// A placement is asked each time the tooltip shows, whether the pointer rested or moved on to its
// control: it may shape the tooltip and place it, which keeps it while the pointer moves on the
// control; one that gives no place leaves it at the pointer, though it had a place before.
TEST_F(TooltipScreenTest, APlacementShapesAndPlacesTheTooltipEachTimeItShows)
{
    std::optional<Point2<int>> place = Point2<int>{600, 40};
    int asked = 0;
    tooltip->set_placement([&](Tooltip& shown) {
        ++asked;
        shown.get_target()->set_dimensions({90, 40});
        shown.layout();
        return place;
    });
    fixture.system.on_hover(120, 110);
    ASSERT_TRUE(tooltip->is_shown());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(tooltip->get_position(), (Point2<int>{600, 40}));
    EXPECT_EQ(tooltip->get_dimensions(), tooltip->get_padded_content_size());
    EXPECT_EQ(tooltip->get_target()->get_dimensions(), (Dimensions2<int>{90, 40}));
    fixture.system.on_cursor_move(140, 115);
    EXPECT_TRUE(tooltip->is_shown()) << "kept on its control";

    // Shown at once by a move from another placed tooltip's control, at the place it gives now.
    gui_test::RecordingControl other(fixture.log, "other", screen->control());
    other.set_position({300, 100});
    other.set_dimensions({50, 20});
    auto second = boost::make_shared<CountingTooltip>(Dimensions2<int>{40, 20});
    second->set_fixed_position({300, 20});
    other.set_tooltip(second);
    fixture.system.on_cursor_move(320, 110);
    ASSERT_TRUE(second->is_shown());
    place = Point2<int>{610, 50};
    fixture.system.on_cursor_move(120, 110);
    EXPECT_TRUE(tooltip->is_shown());
    EXPECT_EQ(tooltip->get_position(), (Point2<int>{610, 50}));

    place.reset();
    fixture.system.on_cursor_move(400, 400);
    fixture.system.on_hover(400, 400);
    fixture.system.on_hover(120, 110);
    ASSERT_TRUE(tooltip->is_shown());
    EXPECT_FALSE(tooltip->has_fixed_position());
    const Dimensions2<int> size = tooltip->get_dimensions();
    EXPECT_EQ(tooltip->get_position(), (Point2<int>{120 - size.width / 2, 110 - size.height + 2}));
    EXPECT_EQ(asked, 3) << "once a showing";
}

// The control a tooltip came from may go while it shows: the next move closes the tooltip.
TEST_F(TooltipScreenTest, ATooltipWhoseControlWentClosesOnTheNextMove)
{
    auto tile = std::make_unique<FreshTooltipControl>(screen->control());
    tile->set_position({300, 300});
    tile->set_dimensions({80, 60});
    fixture.system.on_hover(340, 330);
    const boost::weak_ptr<CountingTooltip> shown = tile->last;
    ASSERT_FALSE(shown.expired());
    tile.reset();
    fixture.system.on_cursor_move(345, 355);
    EXPECT_TRUE(shown.expired());
    EXPECT_EQ(popup(), nullptr);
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
