/*
 * Drives a ScreenSystem through the ScreenFixture's GUI driver and checks where keys and clicks
 * land. Only the top screen takes them, inner controls may consume them first, hidden or disabled
 * controls are skipped, and overlays are modal and centred. Pushes and pops take effect at the
 * next calculate, so each test calls it before sending input. Later cases cover loading screens
 * for resource groups, push effects that keep the control hidden until they stop, pop_self, the
 * cursor kind, and which controls the editor may edit.
 */
#include "velto/kit/gui/screen_system.h"

#include "kit/app/kit_app_base.h"
#include "kit/widgets/widget.h"
#include "velto/kit/dev/dev_test_support.h"
#include "velto/kit/gui/control_property_holder.h"
#include "velto/kit/gui/screen_control.h"
#include "velto/kit/gui/screen_effect.h"
#include "velto/kit/gui/screen_test_support.h"
#include "velto/kit/gui/screens/grm_loading_screen.h"

#include <gtest/gtest.h>

using gui_test::RecordingControl;
using gui_test::RecordingScreen;
using test_support::KEY_ESCAPE;
using test_support::KEY_RETURN;
using velto::math::Dimensions2;
using velto::math::Point2;

namespace {

class ScreenSystemTest : public ::testing::Test, public gui_test::ScreenFixture {};

TEST_F(ScreenSystemTest, ABackgroundClickGoesToTheTopScreenOnce)
{
    push("below");
    push("top");
    system.calculate();
    // Both screens lie under the click point, yet only the top one logs it, and only once.
    driver.click(10, 10);
    EXPECT_EQ(log.take(), std::vector<std::string>{"top background"});
    driver.key(KEY_RETURN);
    EXPECT_EQ(log.take(), std::vector<std::string>{"top enter"});
}

TEST_F(ScreenSystemTest, EscapeConsumedByAnInnerControlDoesNotReachTheScreen)
{
    auto screen = push("top");
    system.calculate();
    RecordingControl inner(log, "inner", screen->control());
    inner.wants = true;
    driver.key(KEY_ESCAPE);
    // With wants set but handles unset, the inner control sees the press and the release without
    // consuming them, so the screen still records its escape.
    EXPECT_EQ(log.take(), (std::vector<std::string>{"inner process", "top escape", "inner process"}));

    // With handles set, the inner control consumes both the press and the release.
    inner.handles = true;
    driver.key(KEY_ESCAPE);
    // The release is consumed by the inner control as well; the screen hears nothing.
    EXPECT_EQ(log.take(), (std::vector<std::string>{"inner process", "inner process"}));
}

TEST_F(ScreenSystemTest, HiddenOrDisabledControlsAndTheirChildrenSeeNoEvents)
{
    auto screen = push("top");
    system.calculate();
    RecordingControl outer(log, "outer", screen->control());
    RecordingControl inner(log, "inner", &outer);
    outer.wants = inner.wants = true;
    driver.key(KEY_RETURN);
    EXPECT_EQ(log.take().size(), 5u);  // two controls twice, and the screen's enter
    outer.hide();
    driver.key(KEY_RETURN);
    outer.set_visible(true);
    outer.disable();
    driver.key(KEY_RETURN);
    // Hiding and showing outer each log a visibility change, while disabling logs nothing. In both
    // states the key skips outer and inner alike, and only the screen's enter follows.
    EXPECT_EQ(log.take(), (std::vector<std::string>{"outer visibility", "top enter", "outer visibility", "top enter"}));
}

TEST_F(ScreenSystemTest, AClickInTheFrameOfAQueuedPushIsDropped)
{
    push("first");
    system.calculate();
    push("second");
    // The second push is still queued until calculate, so this click reaches neither screen.
    driver.click(10, 10);
    EXPECT_TRUE(log.empty());
    system.calculate();
    driver.click(10, 10);
    EXPECT_EQ(log.take(), std::vector<std::string>{"second background"});
}

TEST_F(ScreenSystemTest, AScreenCoveredByAnOverlayGetsNoEscapeAndTheOverlayIsModal)
{
    auto below = push("below");
    push("overlay", true);
    system.calculate();
    // The button belongs to the covered screen under the overlay.
    RecordingControl button(log, "button", below->control());
    button.wants = true;
    driver.key_down(KEY_ESCAPE);
    // The covered screen's control still takes part but finds the event consumed.
    EXPECT_EQ(log.take(), (std::vector<std::string>{"overlay escape", "button process consumed"}));
}

// The covered screen must not act on a click while the top screen cannot consume it itself: its
// control is hidden while its push effect runs, and it is not active while the system is frozen.
TEST_F(ScreenSystemTest, ACoveredScreenFindsEveryEventConsumedWhileTheTopCannotTakeIt)
{
    const std::pair<const char*, void (*)(velto::kit::ScreenSystem&, velto::kit::BasicScreen&)> cases[] = {
        {"top control hidden", [](velto::kit::ScreenSystem&, velto::kit::BasicScreen& top) { top.hide_control(); }},
        {"system frozen", [](velto::kit::ScreenSystem& system, velto::kit::BasicScreen&) { system.freeze(); }},
    };
    for (const auto& [name, make_top_inert] : cases) {
        auto below = push("below");
        auto top = push("top");
        system.calculate();
        RecordingControl button(log, "button", below->control());
        button.wants = true;
        // Each case leaves the top screen unable to take the click, so the button on the screen
        // below may only see it already consumed.
        make_top_inert(system, *top);
        driver.click(10, 10);
        const std::vector<std::string> seen = log.take();
        EXPECT_FALSE(seen.empty()) << name;
        for (const std::string& entry : seen)
            EXPECT_EQ(entry, "button process consumed") << name;
        // Unfreezing and clearing reset the system so the next case starts empty and live.
        system.unfreeze();
        system.clear();
        system.calculate();
    }
}

TEST_F(ScreenSystemTest, PoppingTakesTheRootControlOutOfTheManager)
{
    auto screen = push("top");
    system.calculate();
    auto* widget = static_cast<Kit::Widget*>(screen->control()->get_widget());
    EXPECT_TRUE(manager.HasWidget(widget));
    system.pop();
    system.calculate();
    EXPECT_FALSE(manager.HasWidget(widget));
}

TEST_F(ScreenSystemTest, OverlaysAreCentredAndFullScreensSitAtTheOrigin)
{
    auto full = push("full");
    auto overlay = push("overlay", true);
    full->control()->set_dimensions({800, 600});
    overlay->control()->set_dimensions({400, 300});
    system.calculate();
    // place_controls overwrites the hand-set positions. The full screen returns to the origin, and
    // the 400x300 overlay is centred, since (200, 150) is half of what an 800x600 area leaves
    // over.
    full->control()->set_position({5, 5});
    overlay->control()->set_position({5, 5});
    system.place_controls();
    EXPECT_EQ(full->control()->get_position(), Point2<int>(0, 0));
    EXPECT_EQ(overlay->control()->get_position(), Point2<int>(200, 150));
}

TEST(PlaceTooltip, KeepsTheTooltipAboveThePointerAndInsideTheArea)
{
    struct Case {
        int x, y;
        Point2<int> offset;
        Point2<int> expected;
    };
    // The tooltip is 100x40. At pointer (400, 300), x=400-50=350 and y=300-38=262. At x 20, 20-50
    // is below zero, so x is raised to 0. At x 790, 740+100 passes 800, so x is pulled back to
    // 800-100=700. At y 10, the top would be negative, so y becomes 0, and the offset (3, 4) is
    // subtracted from (350, 262).
    const Case cases[] = {
        {400, 300, {0, 0}, {350, 262}},  // centred, bottom 2 pixels below the pointer
        {20, 300, {0, 0}, {0, 262}},     // raised to the left edge
        {790, 300, {0, 0}, {700, 262}},  // right edge at the area's width
        {400, 10, {0, 0}, {350, 0}},     // not above the top
        {400, 300, {3, 4}, {347, 258}},  // less the offset
    };
    for (const Case& c : cases)
        EXPECT_EQ(velto::kit::place_tooltip({100, 40}, c.x, c.y, 800, c.offset), c.expected) << c.x << "," << c.y;
}

// Waits until the test calls back.
class FakeLoading : public velto::kit::GrmLoadingScreen {
public:
    // start does nothing, so the loading screen never finishes by itself, and the test calls its
    // finished callback instead.
    void start() override {}
};

class GroupScreen : public RecordingScreen {
public:
    GroupScreen(test_support::EventLog& log, const std::string& name, velto::kit::ScreenSystem* system)
        : RecordingScreen(log, name, system)
    {
        // Setting a resource group makes the system put a loading screen above this one when it is
        // pushed.
        set_resource_group("Common");
    }
    boost::shared_ptr<velto::kit::GrmLoadingScreen> create_loading_screen() override
    {
        // The screen keeps the loading screen it hands out so the test can inspect it and call its
        // callback.
        loading = boost::make_shared<FakeLoading>();
        return loading;
    }
    boost::shared_ptr<velto::kit::GrmLoadingScreen> loading;
};

TEST_F(ScreenSystemTest, AScreenWithAResourceGroupShowsItsControlOnlyWhenTheLoadingScreenCallsBack)
{
    auto screen = push<GroupScreen>("groups");
    system.calculate();
    ASSERT_NE(screen->loading, nullptr);
    EXPECT_EQ(system.top(), screen->loading);
    EXPECT_EQ(screen->loading->groups(), std::set<std::string>{"Common"});
    EXPECT_FALSE(screen->control()->is_shown());
    // Only this callback shows the control.
    screen->loading->finished_callback()();
    EXPECT_TRUE(screen->control()->is_shown());

    // A screen without a resource group is shown as soon as it is calculated.
    auto plain = push("plain");
    system.calculate();
    EXPECT_TRUE(plain->control()->is_shown());
}

// Without a group manager there is nothing to load: the default loading screen pops itself and
// shows the screen below at once.
class DefaultLoadingScreen : public RecordingScreen {
public:
    using RecordingScreen::RecordingScreen;
    boost::shared_ptr<velto::kit::GrmLoadingScreen> create_loading_screen() override
    {
        // The test keeps the default loading screen from the base class so it can check it after
        // it has left the system.
        return loading = RecordingScreen::create_loading_screen();
    }
    boost::shared_ptr<velto::kit::GrmLoadingScreen> loading;
};

TEST_F(ScreenSystemTest, TheDefaultLoadingScreenWithNothingToLoadShowsTheScreenAndLeaves)
{
    auto screen = push<DefaultLoadingScreen>("groups");
    screen->set_resource_group("Common");
    // The first calculate pushes the loading screen, and the second lets it pop itself and show
    // the screen below.
    system.calculate();
    system.calculate();
    ASSERT_NE(screen->loading, nullptr);
    EXPECT_EQ(screen->loading->groups(), std::set<std::string>{"Common"});
    EXPECT_FALSE(screen->loading->is_in_system());
    EXPECT_TRUE(screen->control()->is_shown());
    EXPECT_EQ(system.top(), screen);
}

class FadeIn : public velto::kit::PushScreenEffect {
public:
    using PushScreenEffect::PushScreenEffect;
    // The effect runs until the test clears the flag, and stop is counted so the test can see it
    // is called exactly once.
    bool is_running() override { return running; }
    void stop() override { ++stops; }
    bool running = true;
    int stops = 0;
};

class FadingScreen : public RecordingScreen {
public:
    using RecordingScreen::RecordingScreen;
    // The effect is a member of the screen, so it lives as long as the screen does.
    velto::kit::ScreenEffect* create_push_effect() override { return &fade; }
    void on_push_effect_finished() override { ++finished; }
    // The screen passes itself to the effect's constructor.
    FadeIn fade{this};
    int finished = 0;
};

TEST_F(ScreenSystemTest, APushEffectSwallowsClicksAndShowsTheControlWhenItEnds)
{
    auto screen = push<FadingScreen>("fading");
    system.calculate();
    EXPECT_TRUE(screen->is_effect_shown());
    EXPECT_TRUE(screen->fade.is_active());
    EXPECT_FALSE(screen->control()->is_visible());
    driver.click(10, 10);
    // While the effect runs, the control is hidden and the click is swallowed.
    EXPECT_TRUE(log.empty());

    screen->fade.running = false;
    // This calculate finds the effect no longer running, so it stops the effect, calls
    // on_push_effect_finished and shows the control.
    system.calculate();
    EXPECT_FALSE(screen->is_effect_shown());
    EXPECT_FALSE(screen->fade.is_active());
    EXPECT_EQ(screen->fade.stops, 1);
    EXPECT_EQ(screen->finished, 1);
    EXPECT_TRUE(screen->control()->is_visible());
    driver.click(10, 10);
    EXPECT_EQ(log.take(), std::vector<std::string>{"fading background"});
}

TEST_F(ScreenSystemTest, PopSelfWithoutAnEffectPopsOnlyWhenAskedToAtOnce)
{
    auto screen = push("top");
    system.calculate();
    // Without a push effect, pop_self(false) leaves the screen on the stack, while pop_self(true)
    // removes it at the next calculate.
    screen->pop_self(false);
    system.calculate();
    EXPECT_EQ(system.top(), screen);
    screen->pop_self(true);
    system.calculate();
    EXPECT_TRUE(system.is_empty());
}

}  // namespace

namespace {

TEST(ScreenSystemCursor, HidingRemembersTheKindAndActivationSetsTheArrow)
{
    Kit::KitAppBase app;
    gui_test::ScreenFixture fixture;
    // Hiding the cursor stores kind 1 and reports a different kind, showing restores 1, and
    // calculating a pushed screen sets kind 0.
    app.SetCursorKind(1);
    fixture.system.show_cursor(false);
    EXPECT_EQ(fixture.system.cursor_kind(), 11);
    fixture.system.show_cursor(true);
    EXPECT_EQ(fixture.system.cursor_kind(), 1);
    fixture.push("top");
    fixture.system.calculate();
    EXPECT_EQ(fixture.system.cursor_kind(), 0);
}

}  // namespace

namespace {

class ScreenEditing : public ::testing::Test, public gui_test::ScreenFixture {};

TEST_F(ScreenEditing, OnlyVisibleControlsOfTheTopScreenAreOfferedToTheEditor)
{
    // The installed managers supply a layout with a box element under root, which the control
    // below names by its path root/box.
    dev_test::InstalledManagers managers("", "<root><box position=\"1; 2\"/></root>");
    auto below = push("below");
    system.calculate();
    RecordingControl box(log, "box", below->control(), "root/box");
    // With the user flag set, editability follows whether the control is visible and whether its
    // screen is the top one.
    box.set_user_flag(true);
    EXPECT_TRUE(box.get_property_holder()->is_editable());
    box.hide();
    EXPECT_FALSE(box.get_property_holder()->is_editable());
    box.set_visible(true);
    // Once another screen is above it, the box is no longer offered, even though it is visible
    // again.
    push("above");
    system.calculate();
    EXPECT_FALSE(box.get_property_holder()->is_editable());
}

}  // namespace
