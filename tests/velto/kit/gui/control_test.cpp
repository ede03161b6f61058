/*
 * Tests of Control covering size clamping, position hooks, hit testing through ancestors and an
 * input mask, skin alignment, the property holder, input dispatch, visibility effects, parent
 * teardown and draw_to. Most tests use RecordingControl, which writes each hook it receives as a
 * line into an EventLog. The log is cleared after setup, so only the calls made by the step under
 * test are compared. Input tests place the control's widget in a Kit::WidgetManager and drive it
 * through a GuiDriver. Skin-based tests install their skin first and destroy it when they finish.
 */
#include "velto/kit/gui/control.h"

#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/widgets/widget.h"
#include "kit/widgets/widget_manager.h"
#include "support/gui_driver.h"
#include "support/temp_dir.h"
#include "velto/kit/dev/dev_test_support.h"
#include "velto/kit/gui/control_property_holder.h"
#include "velto/kit/gui/gui_test_support.h"
#include "velto/kit/gui/skin/skin.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

using gui_test::RecordingControl;
using test_support::EventLog;
using velto::kit::Control;
using velto::math::Dimensions2;
using velto::math::Point2;

namespace {

// One clamping case: the size asked for, the size expected after clamping, and whether the change
// should produce two logged hook lines or none.
struct SizeCase {
    Dimensions2<int> requested;
    Dimensions2<int> expected;
    bool hooks;
};

TEST(Control, NegativeDimensionsAreClampedAndTheCurrentSizeCallsNoHook)
{
    const SizeCase cases[] = {
        {{-5, 10}, {0, 10}, true},
        {{10, -1}, {10, 0}, true},
        {{20, 30}, {20, 30}, false},  // the current size
        {{-3, -4}, {0, 0}, true},
    };
    // Each case starts from a fresh control already at 20 x 30 with a cleared log, so only the
    // second set_dimensions is counted. Asking for 20 x 30 again logs nothing.
    for (const SizeCase& c : cases) {
        EventLog log;
        RecordingControl control(log, "c");
        control.set_dimensions({20, 30});
        log.clear();
        control.set_dimensions(c.requested);
        EXPECT_EQ(control.get_dimensions(), c.expected);
        EXPECT_EQ(log.lines().size(), c.hooks ? 2u : 0u);
    }
}

// Writes the current position back into the requested target, which turns any move into no move.
// moved counts calls to the changed hook.
class Sticky : public Control {
public:
    void on_position_changing(Point2<int>& target) override { target = get_position(); }
    void on_position_changed() override { ++moved; }
    int moved = 0;
};

// The control keeps its default (0, 0), and the changed hook never runs because the target ends up
// equal to the current position.
TEST(Control, AChangingHookThatRestoresThePositionCancelsTheMove)
{
    Sticky control;
    control.set_position({7, 8});
    EXPECT_EQ(control.get_position(), Point2<int>(0, 0));
    EXPECT_EQ(control.moved, 0);
}

// The child sits at (40, 40) inside a parent at (100, 100), so on screen it covers 140..169 and
// the parent covers 100..149. The point x = 150 is the parent's x plus its width, so the right
// edge is exclusive.
TEST(Control, AChildIsHitOnlyInsideEveryAncestor)
{
    Control parent;
    parent.set_position({100, 100});
    parent.set_dimensions({50, 50});
    Control child;
    parent.add_child(&child);
    child.set_position({40, 40});
    child.set_dimensions({30, 30});
    EXPECT_TRUE(child.hit_test({145, 145}));    // inside both
    EXPECT_FALSE(child.hit_test({155, 145}));   // inside the child, outside the parent
    EXPECT_FALSE(child.hit_test({139, 145}));   // inside the parent only
    EXPECT_FALSE(parent.hit_test({150, 120}));  // the right edge is outside
}

// With the control at (10, 20), (13, 23) maps to mask pixel (3, 3), which is opaque, and (12, 21)
// maps to (2, 1), which is transparent. The 4 x 4 mask is read one to one in control coordinates
// rather than stretched to 8 x 8, so (14, 20) and (10, 24) fall outside it.
TEST(Control, TheMaskRejectsPointsOutsideItAndWhereItIsTransparent)
{
    Control control;
    control.set_position({10, 20});
    control.set_dimensions({8, 8});
    auto mask = boost::make_shared<Kit::MemoryImage>();
    mask->Create(4, 4);
    std::uint32_t* bits = mask->GetBits();
    for (int i = 0; i < 16; ++i)
        bits[i] = 0xFF000000u;
    // The bits are row-major, so (x, y) is at y * 4 + x. The alpha byte alone decides, even though
    // RGB is white.
    bits[1 * 4 + 2] = 0x00FFFFFFu;  // (2, 1) is transparent, however bright
    // The image is notified after its pixels are written directly through GetBits.
    mask->BitsChanged();
    control.set_input_mask(mask);
    EXPECT_TRUE(control.hit_test({10, 20}));
    EXPECT_TRUE(control.hit_test({13, 23}));
    EXPECT_FALSE(control.hit_test({12, 21}));
    EXPECT_FALSE(control.hit_test({14, 20}));  // inside the control, outside the mask
    EXPECT_FALSE(control.hit_test({10, 24}));
}

// Writes the given XML to a temporary skin file and creates the skin from it. The destructor
// destroys the skin at the end of each test.
class SkinnedFixture : public ::testing::Test {
protected:
    void install_skin(const std::string& xml)
    {
        const std::string file = dir.file("skin.xml");
        test_support::write_file(file, xml);
        velto::kit::set_skin_file(file);
        velto::kit::create_skin(nullptr);
    }
    ~SkinnedFixture() override { velto::kit::destroy_skin(); }

    test_support::TempDir dir;
};

TEST_F(SkinnedFixture, CentreAlignmentMovesLeftByHalfTheWidthAndAMissingPositionMovesNothing)
{
    // Every control here is 101 wide. For a, "center" gives 200 - 101 / 2 = 150, with the half
    // rounded down. For b, "right" gives 200 - 101 = 99. For c, the capitalised "Center" is not
    // recognised and the control stays at 200. For d, with no position, the control keeps (3, 3).
    install_skin("<root><a position=\"200; 40\" align=\"center\"/><b position=\"200; 40\" align=\"right\"/>"
                 "<c position=\"200; 40\" align=\"Center\"/><d align=\"center\"/></root>");
    const std::pair<const char*, Point2<int>> cases[] = {
        {"root/a", {150, 40}}, {"root/b", {99, 40}}, {"root/c", {200, 40}}, {"root/d", {3, 3}}};
    for (const auto& [path, expected] : cases) {
        Control control;
        control.set_position({3, 3});
        control.set_dimensions({101, 10});
        control.apply_skin_position(path);
        EXPECT_EQ(control.get_position(), expected) << path;
    }
}

TEST(ControlPropertyHolder, AStoredPositionPlacesTheControlAndAnEditMovesIt)
{
    // The installed managers carry the skin that gives root/box its position and dimensions.
    // Constructing with that path applies them and creates a property holder.
    dev_test::InstalledManagers managers("", "<root><box position=\"12; 34\" dimensions=\"5; 6\"/></root>");
    EventLog log;
    RecordingControl control(log, "c", nullptr, "root/box");
    EXPECT_EQ(control.get_position(), Point2<int>(12, 34));
    EXPECT_EQ(control.get_dimensions(), Dimensions2<int>(5, 6));
    ASSERT_NE(control.get_property_holder(), nullptr);

    // Editing the "position" property moves the control, and screen_position follows it.
    control.get_property_holder()->properties()->property("position")->set_value("40; 34");
    EXPECT_EQ(control.get_position(), Point2<int>(40, 34));
    EXPECT_EQ(control.get_property_holder()->screen_position(), Point2<int>(40, 34));
    // Not on any screen, so the editor does not offer it.
    control.set_user_flag(true);
    EXPECT_FALSE(control.get_property_holder()->is_editable());
}

TEST(ControlPropertyHolder, AnEmptySkinPathRegistersNothing)
{
    dev_test::InstalledManagers managers("", "");
    // An empty skin path creates no property holder, even when a property manager id is given.
    Control control(nullptr, "", velto::kit::lang_property_manager_id);
    EXPECT_EQ(control.get_property_holder(), nullptr);
}

class ControlInput : public ::testing::Test {
protected:
    // The widget manager gets no application (nullptr) and a 200 x 200 area. The 100 x 100
    // control's widget is added directly, and the log is cleared so that setup hooks are not
    // counted.
    ControlInput() : manager(nullptr), driver(manager)
    {
        test_support::GuiDriver::set_area(manager, 200, 200);
        control.set_dimensions({100, 100});
        manager.AddWidget(static_cast<Kit::Widget*>(control.get_widget()));
        log.clear();
    }
    // The destructor body runs before any member is destroyed. The control is therefore detached
    // while the manager, declared after it and destroyed before it, still exists.
    ~ControlInput() override { control.detach(); }

    EventLog log;
    RecordingControl control{log, "c"};
    Kit::WidgetManager manager;
    test_support::GuiDriver driver;
};

TEST_F(ControlInput, ADoubleClickPressesOnceOpensOnceAndReleasesTwice)
{
    // A double click logs a press, then a release, then open in place of a second press, then a
    // second release. Passing true uses the context button and gives the same sequence with
    // context_ names.
    driver.double_click(10, 20);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"c select_press 10,20", "c select_release 10,20",
                                                    "c select_open 10,20", "c select_release 10,20"}));
    driver.double_click(10, 20, true);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"c context_press 10,20", "c context_release 10,20",
                                                    "c context_open 10,20", "c context_release 10,20"}));
}

TEST_F(ControlInput, ADisabledControlIsUpdatedButNotCalculated)
{
    // The first update calls calculate with control_step_seconds as the step. After disable, the
    // widget's update count still rises, but calculate is no longer logged.
    driver.update();
    EXPECT_EQ(log.take(), std::vector<std::string>{"c calculate"});
    EXPECT_FLOAT_EQ(control.last_step, velto::kit::control_step_seconds());
    control.disable();
    const int updates = control.get_widget()->mUpdateCnt;
    driver.update();
    EXPECT_GT(control.get_widget()->mUpdateCnt, updates);
    EXPECT_TRUE(log.empty());
}

// Draws nothing and claims to draw and update the control itself. It counts updates, and start
// records each run's direction and resets the count.
class CountingEffect : public velto::kit::VisibilityEffect {
public:
    void draw(Kit::Graphics*) override {}
    void update(float) override { ++updates; }
    bool draws_control() override { return true; }
    bool updates_control() override { return true; }
    // An idle effect is not finished: only a run that reached its length is.
    bool is_finished() override { return !started.empty() && updates >= length; }
    void start(bool show) override
    {
        started.push_back(show);
        updates = 0;
    }

    int length = 3;
    int updates = 0;
    std::vector<bool> started;
};

// Trace: with length 3, hide starts one run with false while the control still reads visible and
// logs a visibility hook. A second hide starts no new run but logs the hook again. After two
// updates the run is not finished; the third update reaches 3, the control becomes hidden, the
// pending flag clears, and the effect's hiding and showing flags are reset. That final step logs
// no visibility line.
TEST_F(ControlInput, HidingWithAnEffectKeepsTheWidgetUntilTheRunEnds)
{
    auto effect = boost::make_shared<CountingEffect>();
    control.set_visibility_effect(effect);
    EXPECT_EQ(effect->control, &control);
    driver.update();
    log.clear();

    control.hide();
    EXPECT_EQ(effect->started, std::vector<bool>{false});
    EXPECT_TRUE(control.is_visible());
    EXPECT_EQ(log.take(), std::vector<std::string>{"c visibility"});
    control.hide();  // no second run, but the flag still reads visible
    EXPECT_EQ(effect->started.size(), 1u);
    EXPECT_EQ(log.take(), std::vector<std::string>{"c visibility"});

    driver.update(2);
    EXPECT_TRUE(control.is_visible());
    EXPECT_TRUE(control.is_visibility_effect_pending());
    log.clear();
    driver.update();
    EXPECT_FALSE(control.is_visible());
    EXPECT_FALSE(control.is_visibility_effect_pending());
    EXPECT_TRUE(effect->updates == 3 && !effect->hiding && !effect->showing);
    for (const std::string& line : log.take())
        EXPECT_NE(line, "c visibility");
}

// The parent lives in an inner scope. Its destruction clears the parent of both the child control
// and its widget, and also of a plain widget added directly. Only the child's detached hook is
// logged, and both objects outlive the parent.
TEST(Control, DestroyingAParentDetachesItsChildrenWithoutDestroyingThem)
{
    EventLog log;
    RecordingControl child(log, "child");
    Kit::Widget plain;
    {
        RecordingControl parent(log, "parent");
        parent.add_child(&child);
        parent.get_widget()->AddWidget(&plain);
        EXPECT_EQ(child.get_parent(), &parent);
        log.clear();
    }
    EXPECT_EQ(child.get_parent(), nullptr);
    EXPECT_EQ(child.get_widget()->mParent, nullptr);
    EXPECT_EQ(plain.mParent, nullptr);
    EXPECT_EQ(log.take(), std::vector<std::string>{"child detached"});
}

}  // namespace

namespace {

// Paints a red 2 x 2 square at its own origin.
class Filler : public Control {
public:
    void on_draw(Kit::Graphics* g) override
    {
        g->SetColor(Kit::Color(255, 0, 0, 255));
        g->FillRect(0, 0, 2, 2);
    }
};

TEST(Control, DrawToPlacesTheControlAndItsChildrenAtTheOriginGivenAndRestoresTheContext)
{
    Filler parent;
    parent.set_dimensions({10, 10});
    Filler child;
    parent.add_child(&child);
    child.set_position({4, 0});
    child.set_dimensions({2, 2});
    Kit::MemoryImage image;
    image.Create(12, 12);
    Kit::Graphics g(&image);
    g.Translate(1, 1);
    parent.draw_to(&g, 3, 3);
    EXPECT_TRUE(parent.is_shown());
    EXPECT_EQ(g.mTransX, 1.0f);
    EXPECT_EQ(image.GetPixel(3, 3), Kit::Color(255, 0, 0, 255));
    EXPECT_EQ(image.GetPixel(7, 3), Kit::Color(255, 0, 0, 255));  // the child, 4 to the right
    EXPECT_EQ(image.GetPixel(5, 3).mAlpha, 0);
}

}  // namespace
