// The adventure map's location spots and navigator bar: lighting up under the pointer, scrolling
// to a pointed location once per entry, clicks, the points laid out side by side and shrunk to
// the bar, and the points and gold texts rebuilt only when their numbers change.
#include "petalines/board/game_events_listener_list.h"
#include "petalines/map/location_control.h"
#include "petalines/map/map_navigator_control.h"
#include "petalines/stats/game_stat.h"
#include "velto/kit/gui/input/cursor_events.h"
#include "velto/kit/gui/tooltips/text_tooltip.h"
#include "velto/kit/gui/widget_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace velto::petalines;
using velto::math::Dimensions2;
using velto::math::Point2;

namespace {

// In the navigator tests the locations area at (10; 4), 40 high, is where the points are laid out.
// Each point starts at the area's left edge and is shrunk to its height. The points_text and
// gold_text x values are the centres the number texts are placed around.
const char* const controls_skin_xml =
    "<root><nav position=\"0; 0\"><locations position=\"10; 4\" dimensions=\"300; 40\"/>"
    "<points_text position=\"50; 5\" color=\"255; 255; 0\"/>"
    "<gold_text position=\"150; 7\" color=\"0; 255; 255\"/></nav></root>";
// The %points% and %gold% placeholders are replaced by the current numbers in the tooltips. The
// lake's tooltip is keyed by its image name "lake_image", which is what the navigator test's point
// with image "lake_image" shows.
const char* const controls_texts_xml =
    "<root><tooltips points_hint=\"Points: %points%\" gold_hint=\"Gold: %gold%\"/>"
    "<locations><tooltips meadow=\"The Meadow\" lake_image=\"The Lake\"/></locations></root>";

// The style and text of a control's text tooltip; empty without one.
std::string tooltip_of(velto::kit::Control& control)
{
    // A missing tooltip or one of another kind casts to null, so both give the empty string.
    const auto tooltip = boost::dynamic_pointer_cast<velto::kit::TextTooltip>(control.get_tooltip());
    if (!tooltip)
        return {};
    const std::wstring text = tooltip->get_text();
    // Each wide character is converted one by one to char, which keeps the plain ASCII texts of
    // these tests as written.
    return tooltip->get_skin_path() + " " + std::string(text.begin(), text.end());
}

class MapControlsTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so the skin and the font both exist before this body
    // registers the font.
    MapControlsTest() : skin(controls_skin_xml, controls_texts_xml)
    {
        // The number texts are measured with this font; the navigator test expects four digits to
        // measure 40 pixels.
        skin.resources.add_font("root/fonts/game_stat", font);
        // The image sizes set the control sizes the tests expect. The meadow's 30 x 20 becomes the
        // location's size, and the bar's 400 x 50 matches the navigator's set dimensions.
        skin.resources.add_image("root/map/meadow", gui_test::solid_image(30, 20, 0xFF00FF00));
        skin.resources.add_image("root/nav/bar", gui_test::solid_image(400, 50, 0xFF202020));
        skin.resources.add_image("root/global_map/locations/tall", gui_test::solid_image(90, 60, 0xFF0000FF));
        skin.resources.add_image("root/global_map/locations/lake_image", gui_test::solid_image(30, 20, 0xFFFF0000));
        // create() runs last, after every font and image is registered.
        skin.create();
    }

    // Sends one pointer event at the point to the control; true when it handled it.
    template <class E, class... A>
    static bool send(velto::kit::Control& control, Point2<int> at, A... args)
    {
        // The event is sent the way the GUI sends it: a test pass asking whether the control wants
        // the event, then a process pass. Only the process result is returned.
        velto::kit::Input input;
        input.set_position(at);
        const E event(input, args...);
        velto::kit::TestResult wants;
        control.test(wants, event);
        EXPECT_TRUE(wants) << "every pointer event is wanted";
        velto::kit::ProcessResult handled;
        control.process(handled, event);
        return static_cast<bool>(handled);
    }
    static bool move(velto::kit::Control& control, Point2<int> at)
    {
        return send<velto::kit::PositionEvent>(control, at, Point2<int>{1, 0});
    }
    static bool press(velto::kit::Control& control, Point2<int> at)
    {
        return send<velto::kit::SelectPressEvent>(control, at);
    }

    gui_test::SkinFixture skin;
    boost::shared_ptr<gui_test::TestFont> font = boost::make_shared<gui_test::TestFont>();
};

TEST_F(MapControlsTest, LocationLightsUpUnderThePointerAndHandlesEveryMoveOverIt)
{
    int clicks = 0;
    // The 30 x 20 meadow image placed at (100, 100) covers x 100..129 and y 100..119.
    LocationControl location(nullptr, "meadow", "root/map/meadow", [&] { ++clicks; });
    location.set_position({100, 100});
    EXPECT_EQ(location.get_dimensions(), (Dimensions2<int>{30, 20}));
    EXPECT_EQ(location.name(), "meadow");
    EXPECT_FALSE(location.is_highlighted());

    EXPECT_TRUE(move(location, {105, 105}));
    EXPECT_TRUE(location.is_highlighted());
    EXPECT_TRUE(move(location, {120, 110})) << "moves within keep being handled";
    EXPECT_TRUE(location.is_highlighted());
    // x 131 is past the right edge at 129, so the move is not handled and the light goes out.
    EXPECT_FALSE(move(location, {131, 110}));
    EXPECT_FALSE(location.is_highlighted());
    EXPECT_FALSE(location.is_hovered());

    // x 99 is one pixel left of the control, so no click.
    EXPECT_FALSE(press(location, {99, 105}));
    EXPECT_EQ(clicks, 0);
    // (129, 119) is the last pixel inside, so it counts as a click.
    EXPECT_TRUE(press(location, {129, 119}));
    EXPECT_EQ(clicks, 1);

    // The map lights it from the navigator bar; a consumed event changes nothing.
    location.set_highlighted(true);
    EXPECT_TRUE(location.is_highlighted());
    velto::kit::Input input;
    input.set_position({105, 105});
    const velto::kit::SelectPressEvent consumed(input);
    // The event is marked consumed before it reaches the control, so process neither handles it
    // nor calls the click callback.
    consumed.set_consumed(&input);
    velto::kit::ProcessResult handled;
    location.process(handled, consumed);
    EXPECT_FALSE(handled);
    EXPECT_EQ(clicks, 1);

    // The tooltip text comes from locations/tooltips under the location's name.
    EXPECT_EQ(tooltip_of(location), "root/tooltips/tooltip The Meadow");
}

TEST_F(MapControlsTest, LocationDrawsItsPictureOnlyWhileLit)
{
    LocationControl location(nullptr, "meadow", "root/map/meadow", {});
    // The canvas starts white, so any pixel the location paints shows as a change.
    auto canvas = gui_test::solid_image(30, 20, 0xFFFFFFFF);
    Kit::Graphics g(canvas.get());
    location.on_draw(&g);
    EXPECT_EQ(gui_test::pixel(*canvas, 5, 5), 0xFFFFFFFFu);
    location.set_highlighted(true);
    location.on_draw(&g);
    // close_to allows a near match rather than exact equality with the image's green.
    EXPECT_PRED2(gui_test::close_to, gui_test::pixel(*canvas, 5, 5), 0xFF00FF00u);
}

struct NavigatorRecord {
    std::vector<Point2<int>> scrolls;
    std::vector<std::string> clicks, calls;
};

class NavigatorTest : public MapControlsTest {
protected:
    // The navigator is declared after stat and record. By the time it is built, the stat it is
    // given and the record its lambdas write to already exist.
    NavigatorTest()
        : stat(listeners, {}),
          navigator(
              "root/nav", [this](const Point2<int>& p) { record.scrolls.push_back(p); },
              [this](const std::string& name) { record.clicks.push_back(name); }, &stat)
    {
        // The map screen's properties give the bar its size; the points are hit only inside it.
        navigator.set_dimensions({400, 50});
    }

    void add(const std::string& name, const std::string& image, Point2<int> target = {0, 0})
    {
        // Each point's enter and leave callbacks log "enter name" and "leave name" into
        // record.calls, so their order can be checked.
        navigator.add_point(
            name, image, target, [this, name] { record.calls.push_back("enter " + name); },
            [this, name] { record.calls.push_back("leave " + name); });
    }

    GameEventsListenerList listeners;
    GameStat stat;
    NavigatorRecord record;
    MapNavigatorControl navigator;
};

TEST_F(NavigatorTest, PointsSitSideBySideShrunkToTheAreaHeightAndCentredInIt)
{
    add("meadow", "tall");      // 90 x 60 in a 40-pixel area: two thirds, 60 x 40
    add("lake", "lake_image");  // 30 x 20: never enlarged, centred in height
    struct Place {
        const char* name;
        Point2<int> position;
        Dimensions2<int> size;
    };
    auto check = [&](std::initializer_list<Place> places) {
        for (const Place& p : places) {
            // An ASSERT failure here returns only from the lambda and skips the remaining places.
            const auto* point = navigator.point(p.name);
            ASSERT_NE(point, nullptr) << p.name;
            EXPECT_EQ(point->get_position(), p.position) << p.name;
            EXPECT_EQ(point->get_dimensions(), p.size) << p.name;
            // Every point is a child of the navigator.
            EXPECT_EQ(point->get_parent(), &navigator);
        }
    };
    // In name order from the area's left edge at (10, 4).
    check({{"lake", {10, 14}, {30, 20}}, {"meadow", {40, 4}, {60, 40}}});

    // A new name before them moves both along.
    add("aaa", "lake_image");
    // "aaa" sorts first and takes x 10. The lake moves to 10 + 30 = 40 and the meadow to 40 + 30 =
    // 70.
    check({{"aaa", {10, 14}, {30, 20}}, {"lake", {40, 14}, {30, 20}}, {"meadow", {70, 4}, {60, 40}}});

    // Adding under an existing name replaces the point, which leaves the bar.
    const auto* old_lake = navigator.point("lake");
    add("lake", "tall");
    EXPECT_NE(navigator.point("lake"), old_lake);
    // The new lake is 60 wide, so the meadow moves from 70 to 40 + 60 = 100. The lake's y becomes
    // 4 because it now fills the full height.
    check({{"aaa", {10, 14}, {30, 20}}, {"lake", {40, 4}, {60, 40}}, {"meadow", {100, 4}, {60, 40}}});

    navigator.remove_point("aaa");
    EXPECT_EQ(navigator.point("aaa"), nullptr);
    // With "aaa" gone, the lake starts at 10 and the meadow at 10 + 60 = 70.
    check({{"lake", {10, 4}, {60, 40}}, {"meadow", {70, 4}, {60, 40}}});
}

TEST_F(NavigatorTest, PointingAtAPointScrollsTheMapOncePerEntryAndClickingSelectsIt)
{
    add("lake", "lake_image", {500, 300});
    // The point spans x 10..39 and y 14..33.
    auto& lake = *navigator.point("lake");  // at (10, 14), 30 x 20

    EXPECT_TRUE(move(lake, {12, 20})) << "the entering move is handled";
    EXPECT_FALSE(move(lake, {20, 25})) << "later moves within are not";
    // Leaving the point logs "leave lake" and scrolls nothing. The next entry at (15, 15) scrolls
    // again.
    EXPECT_FALSE(move(lake, {60, 25}));
    EXPECT_TRUE(move(lake, {15, 15}));
    EXPECT_EQ(record.scrolls, (std::vector<Point2<int>>{{500, 300}, {500, 300}}));
    EXPECT_EQ(record.calls, (std::vector<std::string>{"enter lake", "leave lake", "enter lake"}));

    EXPECT_FALSE(press(lake, {9, 20}));
    // (39, 33) is the bottom-right pixel inside, so it selects the point; x 9 is one pixel left of
    // it.
    EXPECT_TRUE(press(lake, {39, 33}));
    EXPECT_EQ(record.clicks, std::vector<std::string>{"lake"});

    EXPECT_EQ(tooltip_of(lake), "root/tooltips/tooltip The Lake");
}

TEST_F(NavigatorTest, NumbersAreRebuiltOnlyWhenTheyChangeAndCentredOnTheirPositions)
{
    auto canvas = gui_test::solid_image(400, 50, 0xFFFFFFFF);
    Kit::Graphics g(canvas.get());

    // The first draw builds both texts even for zeros.
    EXPECT_EQ(navigator.points_tooltip_area().get_tooltip(), nullptr);
    navigator.on_draw(&g);
    EXPECT_EQ(tooltip_of(navigator.points_tooltip_area()), "root/tooltips/tooltip Points: 0");
    EXPECT_EQ(tooltip_of(navigator.gold_tooltip_area()), "root/tooltips/tooltip Gold: 0");
    // The tooltip pointer is kept so later draws can show by identity whether the tooltip was
    // rebuilt.
    const auto gold_tooltip = navigator.gold_tooltip_area().get_tooltip();
    EXPECT_EQ(navigator.points_text().get_text(), L"0");

    stat.add_points(1234);
    navigator.on_draw(&g);
    EXPECT_EQ(tooltip_of(navigator.points_tooltip_area()), "root/tooltips/tooltip Points: 1234");
    EXPECT_EQ(navigator.gold_tooltip_area().get_tooltip(), gold_tooltip) << "the gold's is kept";
    const auto points_tooltip = navigator.points_tooltip_area().get_tooltip();
    // "1234": 40 pixels and two margins of 10, centred on x 50.
    EXPECT_EQ(navigator.points_text().get_text(), L"1234");
    EXPECT_EQ(navigator.points_text().get_position(), (Point2<int>{20, 5}));
    // 40 pixels for the digits plus two margins of 10 makes 60, and 50 - 60 / 2 gives x 20.
    EXPECT_EQ(navigator.points_text().get_dimensions(), (Dimensions2<int>{60, 20}));
    EXPECT_EQ(navigator.points_text().get_color(), Kit::Color(255, 255, 0));

    // A number that changes and changes back before the next draw builds nothing.
    stat.set_gold(7);
    stat.set_gold(0);
    // Only the values seen at draw time are compared; gold reads 0 again, so nothing is rebuilt.
    navigator.on_draw(&g);
    EXPECT_EQ(navigator.points_tooltip_area().get_tooltip(), points_tooltip);
    EXPECT_EQ(navigator.gold_tooltip_area().get_tooltip(), gold_tooltip);

    stat.set_gold(-5);
    navigator.on_draw(&g);
    EXPECT_EQ(tooltip_of(navigator.gold_tooltip_area()), "root/tooltips/tooltip Gold: -5");
    EXPECT_EQ(navigator.points_tooltip_area().get_tooltip(), points_tooltip);
    EXPECT_EQ(navigator.gold_text().get_text(), L"-5");
    // "-5" is 20 pixels plus 20 of margins, 40 wide, so it starts at 150 - 20.
    EXPECT_EQ(navigator.gold_text().get_position(), (Point2<int>{150 - 20, 7}));
}

}  // namespace
