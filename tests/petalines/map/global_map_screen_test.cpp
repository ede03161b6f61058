// The adventure map: clamping, the opening position, the new game's focus location, the order in
// which an activation looks at the screens the map pushed (with fake screens made by a fake
// session), the level start with its zoom, and when the shop hint shows.
#include "petalines/map/global_map_screen.h"

#include "kit/app/kit_app_base.h"
#include "petalines/desc/levels_desc.h"
#include "petalines/map/location_control.h"
#include "petalines/screens/effects/adventure_start_level_push_screen_effect.h"
#include "petalines/tutorial/tutorial_session.h"
#include "petalines/ui/text_tooltips.h"
#include "petalines/users/user.h"
#include "support/gui_driver.h"
#include "support/temp_dir.h"
#include "velto/kit/dev/dev_test_support.h"
#include "velto/kit/gui/screen_system.h"
#include "velto/kit/gui/tooltips/text_tooltip.h"
#include "velto/kit/gui/widget_test_support.h"
#include "velto/kit/text/language_text.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace velto::petalines;
using velto::math::Point2;

namespace {

// Skin placements the tests measure against: grandma_home at (900, 500) with its 60 x 40 image
// gives the opening centre (930, 520), and forest_map at (1500, 200) with 80 x 50 gives the zoom
// target (1540, 225) before clamping.
const char* const skin_xml =
    "<root><global_map><locations><grandma_home position=\"900; 500\"/><forest_map position=\"1500; 200\"/>"
    "<closed position=\"100; 100\"/></locations>"
    "<map_navigator position=\"0; 550\"><locations position=\"10; 4\" dimensions=\"300; 40\"/></map_navigator>"
    "<locations_hint_baloon position=\"300; 200\"/><new_bonus_hint_baloon position=\"700; 400\"/>"
    "<menu_button position=\"700; 10\"><menu position=\"30; 5\"/></menu_button>"
    "</global_map></root>";
// Texts the tests compare with: the menu button's tooltip, the locations balloon's hint, and the
// survival announcement that ends up in a message screen's call name.
const char* const texts_xml =
    "<root><tooltips shop_button=\"Shop\" game_menu_button=\"Game menu\" global_map_show_locations_hint=\"Look at "
    "the map\"/><buttons><menu label=\"Menu\"/></buttons><tutorial "
    "shop_button=\"Buy here\"/>"
    "<mode_enabled survival=\"Survival is open\"/>"
    "<locations><tooltips grandma_home=\"Grandma\" forest_map=\"Forest\" closed=\"Closed\"/></locations></root>";
// Four locations: closed (one level, not in the session's open set), forest (two levels, drawn
// through the forest_map skin spot), grandma_home (one level), and nowhere (no levels and no skin
// entry).
const char* const levels_xml = "<root><boards><b/></boards><adventure board=\"b\">"
                               "<closed><level/></closed><forest map=\"forest_map\"><level/><level/></forest>"
                               "<grandma_home><level/></grandma_home><nowhere/></adventure></root>";

// A single object serves as all three sessions the map asks for; each screen it makes and each
// action it takes is appended to calls, so the tests can check both what the map did and the order
// it did it in.
struct FakeMapSession : MapSession, TutorialSession, StartLocationSession {
    explicit FakeMapSession(const std::string& levels_file) : levels("root/adventure", levels_file) {}

    bool has_game() override { return game; }
    bool exit_flag() override { return exit; }
    void set_exit_flag(bool value) override
    {
        exit = value;
        calls.push_back("exit flag");
    }
    void finish_game() override { calls.push_back("finish game"); }
    User* current_user() override { return &user; }
    TutorialSession& tutorial_session() override { return *this; }
    StartLocationSession& start_location_session() override { return *this; }
    bool new_bonus_flag() override { return new_bonus; }
    void clear_new_bonus_flag() override
    {
        new_bonus = false;
        calls.push_back("clear new bonus");
    }
    bool has_level() override { return level; }
    std::string mode_name() override { return mode; }
    const LevelsDesc& levels_desc() override { return levels; }
    // Only names in open count as open, so clearing the set leaves the adventure with nothing left
    // to play.
    bool is_location_open(const std::string& location) override { return open.count(location) != 0; }
    // The forest reports progress 1 and every other location reports 0, so start screens show as
    // "start forest 1" and "start grandma_home 0".
    std::int32_t location_progress(const std::string& location) override { return location == "forest" ? 1 : 0; }
    void complete_location(const std::string& location) override { calls.push_back("complete " + location); }
    std::size_t shop_size() override { return shop; }
    GameStat* game_stat() override { return nullptr; }

    // Logs the name and makes a fresh plain screen, which it keeps in last so a test can compare
    // it with the screen system's top.
    MapHeldScreen made(const std::string& what)
    {
        calls.push_back(what);
        last = boost::make_shared<velto::kit::BasicScreen>();
        return last;
    }
    MapGameScreen make_game_screen() override
    {
        // The callable is logged as "no push effect"; the tests expect it in the calls only when a
        // level starts without the zoom into its location.
        MapGameScreen launch{made("game screen"), [this] { calls.push_back("no push effect"); }, nullptr};
        auto* screen = static_cast<velto::kit::BasicScreen*>(launch.screen.get());
        // The session owns the effect, so once the map has started the level a test can still read
        // the snapshot the map gave it.
        effect = std::make_unique<AdventureStartLevelPushScreenEffect>(screen, nullptr);
        launch.adventure_start_effect = effect.get();
        return launch;
    }
    MapHeldScreen make_shop_screen() override { return made("shop"); }
    MapGameMenu make_game_menu_screen() override
    {
        // The callable hands back menu_exit when it is asked, which is how a test makes the menu
        // ask to leave the game.
        return {made("menu"), [this] { return menu_exit; }};
    }
    MapHeldScreen make_adventure_complete_screen() override { return made("adventure complete"); }
    MapHeldScreen make_message_screen(const std::wstring& text) override
    {
        return made("message " + std::string(text.begin(), text.end()));
    }
    MapHeldScreen make_saved_file_box() override
    {
        // An empty screen means no box is waiting: the tests expect the map to go on to the game
        // screen when it gets one.
        if (saved_file_boxes.empty())
            return {};
        // Boxes come off the front, so each activation shows the next text in the order it was
        // queued.
        const std::string text = saved_file_boxes.front();
        saved_file_boxes.erase(saved_file_boxes.begin());
        return made("saved-file box " + text);
    }
    MapHeldScreen make_start_location_screen(const std::string& location, std::int32_t level_index, IntroReadMap&,
                                             bool offer_start) override
    {
        // The call name carries the location, the level index and whether starting was offered,
        // e.g. "start forest 1 offer".
        return made("start " + location + " " + std::to_string(level_index) + (offer_start ? " offer" : " ok"));
    }

    void set_tutorial_active(bool) override {}
    void clear_board_selection() override {}
    void switch_level(const std::string&, std::int32_t) override {}

    LevelsDesc levels;
    User user;
    // A game exists, no level has been accepted, there is no new bonus, and the menu does not
    // exit: each test changes only the flags it needs.
    bool game = true, exit = false, new_bonus = false, level = false, menu_exit = false;
    std::string mode = "adventure";
    std::set<std::string> open{"grandma_home", "forest"};
    std::size_t shop = 0;
    // The texts of the saved-file boxes waiting.
    std::vector<std::string> saved_file_boxes;
    std::vector<std::string> calls;
    MapHeldScreen last;
    std::unique_ptr<AdventureStartLevelPushScreenEffect> effect;
};

// Runs inside the session's member initializer, so dir has to be built before session; the member
// order below keeps it so.
std::string write_levels(test_support::TempDir& dir)
{
    test_support::write_file(dir.file("levels.xml"), levels_xml);
    return dir.file("levels.xml");
}

class GlobalMapScreenTest : public ::testing::Test {
protected:
    // An 800 x 600 view over a map background of map_width x map_height (2000 x 1000 by default);
    // with a half view of 400 x 300, map positions clamp to x in [400, 1600] and y in [300, 700].
    explicit GlobalMapScreenTest(int map_width = 2000, int map_height = 1000)
        : skin(skin_xml, texts_xml), system(app.mWidgetManager, nullptr), session(write_levels(dir))
    {
        app.mWidth = 800;
        app.mHeight = 600;
        // Each on_calculate advances 32 ms: 62 frames reach 1.984 s and 63 reach 2.016 s, the two
        // sides of the balloon's two-second wait.
        app.mFrameTime = 32;
        test_support::GuiDriver::set_area(*app.mWidgetManager, 800, 600);
        velto::kit::set_screen_size(800, 600);
        // Fonts under the paths the map's stat, tooltips, balloons and buttons read; one test font
        // serves them all.
        skin.resources.add_font("root/fonts/game_stat", font);
        skin.resources.add_font("root/tooltips/tooltip/font", font);
        skin.resources.add_font("root/tooltips/baloon/font", font);
        skin.resources.add_font("root/button/normal/font", font);
        skin.resources.add_image("root/global_map/menu_button/menu_back", gui_test::solid_image(60, 30, 0xFF404040));
        skin.resources.add_image("root/global_map/bkg", gui_test::solid_image(map_width, map_height, 0xFF336633));
        skin.resources.add_image("root/global_map/locations/grandma_home", gui_test::solid_image(60, 40, 0xFFFF0000));
        skin.resources.add_image("root/global_map/locations/forest_map", gui_test::solid_image(80, 50, 0xFF00FF00));
        skin.resources.add_image("root/global_map/locations/closed", gui_test::solid_image(20, 20, 0xFF0000FF));
        skin.resources.add_image("root/global_map/map_navigator/bar", gui_test::solid_image(400, 50, 0xFF202020));
        skin.resources.add_image("root/tutorial/shop_button_fader", gui_test::solid_image(50, 50, 0xFFFFFFFF));
        skin.resources.add_image("root/start_location/grandma", gui_test::solid_image(40, 50, 0xFF804020));
        // The four sparkle variants t0 to t3 that the location highlights choose from.
        for (int k = 0; k < 4; ++k)
            skin.resources.add_image("root/highlight_location/t" + std::to_string(k),
                                     gui_test::solid_image(10, 10, 0xFFFFFF00));
        // Built only after every resource has been added.
        skin.create();
    }
    // Screens are dropped while the fixture's members are all still alive.
    ~GlobalMapScreenTest() override { system.discard_all(); }

    boost::shared_ptr<GlobalMapScreen> push_map()
    {
        // process_commands runs the push, so the map's activation, with the screens it opens, has
        // already happened when this returns.
        map = boost::make_shared<GlobalMapScreen>(session);
        system.push(map);
        system.process_commands();
        return map;
    }
    // Pops whatever is on top of the map, which then activates again.
    void close_top()
    {
        system.pop();
        system.process_commands();
    }
    // Hands back the calls so far and empties the log, so the next check sees only new calls.
    std::vector<std::string> take_calls() { return std::exchange(session.calls, {}); }

    // Declared first because system takes its widget manager in the initializer list.
    Kit::KitAppBase app;
    test_support::TempDir dir;
    gui_test::SkinFixture skin;
    velto::kit::ScreenSystem system;
    boost::shared_ptr<gui_test::TestFont> font = boost::make_shared<gui_test::TestFont>();
    FakeMapSession session;
    boost::shared_ptr<GlobalMapScreen> map;
};

TEST_F(GlobalMapScreenTest, OpensCentredOnGrandmasHomeAndClampsHalfAViewFromEveryEdge)
{
    // Made but never pushed: position and clamping need no activation.
    GlobalMapScreen screen(session);
    // Grandma's home at (900, 500) plus half its 60 x 40 image gives the centre (930, 520).
    EXPECT_EQ(screen.map_position(), (Point2<int>{930, 520}));
    // The background sits so that the map position lands on the view's centre (400, 300): 400 -
    // 930 and 300 - 520.
    EXPECT_EQ(screen.background().get_position(), (Point2<int>{400 - 930, 300 - 520}));
    struct Case {
        Point2<int> asked, kept;
    };
    // Below the lower bound (0, 0) becomes (400, 300); far past the upper bound (5000, 5000)
    // becomes (2000 - 400, 1000 - 300) = (1600, 700); (1000, 650) is already inside; (-3, 900)
    // clamps on each axis separately to (400, 700).
    for (const Case c : {Case{{0, 0}, {400, 300}}, Case{{5000, 5000}, {1600, 700}}, Case{{1000, 650}, {1000, 650}},
                         Case{{-3, 900}, {400, 700}}}) {
        screen.set_map_position(c.asked);
        EXPECT_EQ(screen.map_position(), c.kept) << c.asked.x << "," << c.asked.y;
        EXPECT_EQ(screen.background().get_position(), (Point2<int>{400, 300} - c.kept));
    }
}

class SmallMapTest : public GlobalMapScreenTest {
protected:
    // A 500 x 400 background, smaller than the 800 x 600 view on both axes.
    SmallMapTest() : GlobalMapScreenTest(500, 400) {}
};

TEST_F(SmallMapTest, AMapSmallerThanTheViewIsPinnedToItsFarEdges)
{
    GlobalMapScreen screen(session);
    screen.set_map_position({0, 0});
    // The upper bound, map size less half the view, is (100, 100), which is below the lower bound
    // (400, 300); the upper bound wins, so (0, 0) comes back as (100, 100).
    EXPECT_EQ(screen.map_position(), (Point2<int>{500 - 400, 400 - 300}));
}

TEST_F(GlobalMapScreenTest, ANewGameOpensTheFocusLocationWithoutOfferAndTheSpotsFollowTheMap)
{
    map = boost::make_shared<GlobalMapScreen>(session);
    // Clamps to (400, 300), which puts the map's origin at the view's corner, so the spots sit at
    // their skin positions.
    map->set_map_position({0, 0});
    // Set before the push, so the first activation opens it; false asks for the start screen
    // without the offer, hence "ok".
    map->set_focus_location("grandma_home", false);
    system.push(map);
    system.process_commands();
    EXPECT_EQ(take_calls(), (std::vector<std::string>{"start grandma_home 0 ok"}));
    EXPECT_EQ(system.top(), session.last);
    EXPECT_TRUE(map->focus_location().empty());
    EXPECT_EQ(map->current_location(), "grandma_home");

    // Open locations in name order; the closed one with an image is a hover area, "nowhere" nothing.
    ASSERT_EQ(map->location_controls().size(), 2u);
    EXPECT_EQ(map->location_controls()[0]->name(), "forest_map");
    EXPECT_EQ(map->location_controls()[1]->name(), "grandma_home");
    EXPECT_EQ(map->closed_controls().size(), 1u);
    // At map position (400, 300) the offset is zero, so grandma's spot stays at its skin point
    // (900, 500).
    EXPECT_EQ(map->location_controls()[1]->get_position(), (Point2<int>{900 - 0, 500 - 0}));
    map->set_map_position({1000, 600});
    // Map position (1000, 600) shifts every spot by (1000 - 400, 600 - 300) = (600, 300), and the
    // closed hover area moves with the rest.
    EXPECT_EQ(map->location_controls()[1]->get_position(), (Point2<int>{900 - 600, 500 - 300}));
    EXPECT_EQ(map->closed_controls()[0]->get_position(), (Point2<int>{100 - 600, 100 - 300}));
    // The start screen covers the map: no sparkles until it closes.
    EXPECT_TRUE(map->highlights().locations().empty());
    close_top();
    // One set of sparkles for each of the two open locations.
    EXPECT_EQ(map->highlights().locations().size(), 2u);
}

TEST_F(GlobalMapScreenTest, TheUnlockedModeIsAnnouncedBeforeAnythingElse)
{
    push_map();
    take_calls();
    // The announcement waits until the next activation, which here comes when the shop closes.
    map->set_enabled_mode("survival");
    map->open_shop();
    system.process_commands();
    close_top();  // the shop closes; the announcement ends this activation
    EXPECT_EQ(take_calls(), (std::vector<std::string>{"shop", "message Survival is open"}));
    // After the message closes the map activates again and has nothing left to push, so it stays
    // on top.
    close_top();  // the message closes: a full pass, nothing to push
    EXPECT_TRUE(take_calls().empty());
    EXPECT_EQ(system.top(), map);
}

TEST_F(GlobalMapScreenTest, AnAdventureWithNoOpenLocationEndsThroughTheCompleteScreen)
{
    // No open location: the adventure counts as finished as soon as the map activates.
    session.open.clear();
    push_map();
    EXPECT_EQ(take_calls(), (std::vector<std::string>{"adventure complete"}));
    close_top();
    // Closing the complete screen ends the game and the map pops itself, which takes effect on the
    // next process_commands.
    EXPECT_EQ(take_calls(), (std::vector<std::string>{"finish game"}));
    system.process_commands();
    EXPECT_NE(system.top(), map) << "the map popped itself";
}

TEST_F(GlobalMapScreenTest, TheMenusExitLeavesTheGameAndPopsTheMap)
{
    push_map();
    // Escape opens the game menu; the test then asks the menu to exit before closing it.
    map->on_escape();
    system.process_commands();
    session.menu_exit = true;
    close_top();
    // The menu's exit answer turns into the session's exit flag, and the map pops on the next
    // process_commands.
    EXPECT_EQ(take_calls(), (std::vector<std::string>{"menu", "exit flag"}));
    system.process_commands();
    EXPECT_NE(system.top(), map);
}

// The map's menu button is the game's own: its labelled button with the game menu's tooltip over
// the whole plate (60 x 30 at (700, 10)), and a click a few pixels inside either end, the top or the
// bottom of the plate opens the game menu as Escape does.
TEST_F(GlobalMapScreenTest, TheMenuButtonOpensTheGameMenu)
{
    // A layout that gives the menu button its 60 x 30 size at (700, 10); the four points are 2 to
    // 3 px inside the left (702) and right (757) ends of x 700..759 and the top (11) and bottom
    // (38) of y 10..39.
    dev_test::InstalledManagers managers(
        "", "<root><global_map dimensions=\"800; 600\"><menu_button position=\"700; 10\" dimensions=\"60; 30\">"
            "<menu position=\"30; 5\"/></menu_button></global_map></root>");
    test_support::GuiDriver driver(*app.mWidgetManager);
    for (const Point2<int>& at :
         {Point2<int>{702, 25}, Point2<int>{757, 25}, Point2<int>{730, 11}, Point2<int>{730, 38}}) {
        // Each point starts from a freshly pushed map, since the previous click left the menu on
        // top.
        system.discard_all();
        push_map();
        velto::kit::StringPushButton& button = map->menu_button().button();
        EXPECT_EQ(button.get_parent(), &map->menu_button());
        const auto tooltip = boost::dynamic_pointer_cast<velto::kit::TextTooltip>(button.Control::get_tooltip());
        ASSERT_TRUE(tooltip);
        EXPECT_EQ(tooltip->get_text(), L"Game menu");
        EXPECT_EQ(button.get_absolute_position(), (Point2<int>{700, 10}));
        EXPECT_EQ(button.get_dimensions(), (velto::math::Dimensions2<int>{60, 30}));

        // The map shows, and takes input, once its cross-fade has run.
        for (int n = 0; n < 100 && !map->control()->is_visible(); ++n)
            map->on_calculate();
        ASSERT_TRUE(map->control()->is_visible());
        take_calls();
        driver.click(at.x, at.y);
        system.process_commands();
        EXPECT_EQ(take_calls(), (std::vector<std::string>{"menu"})) << at.x << "," << at.y;
        // The menu screen is now over the map.
        EXPECT_NE(system.top(), map) << at.x << "," << at.y;
    }
}

// A map tall enough to scroll grandma's spot under either of the screen's buttons.
class TallMapTest : public GlobalMapScreenTest {
protected:
    // 2000 x 2000 lets y run from 300 to 1700, enough to bring grandma's spot (y 500) up under the
    // menu button at the top.
    TallMapTest() : GlobalMapScreenTest(2000, 2000) {}
};

// The map scrolls its spots under the screen's own buttons: the buttons still take their clicks.
TEST_F(TallMapTest, TheShopAndMenuButtonsTakeTheirClicksOverASpotPassingUnderThem)
{
    // Places the shop button at (700, 400), 60 x 40, and the menu button at (700, 10), 60 x 30.
    dev_test::InstalledManagers managers(
        "", "<root><global_map dimensions=\"800; 600\"><shop position=\"700; 400\" dimensions=\"60; 40\"/>"
            "<menu_button position=\"700; 10\" dimensions=\"60; 30\"><menu position=\"30; 5\"/></menu_button>"
            "</global_map></root>");
    skin.resources.add_image("root/global_map/shop/normal", gui_test::solid_image(60, 40, 0xFFFFD000));
    // Wares make the shop button show; the user's shop_button flag keeps the shop hint's tutorial
    // screen from covering the map.
    session.shop = 3;
    session.user.flags.insert("shop_button");
    test_support::GuiDriver driver(*app.mWidgetManager);
    const struct {
        bool shop;
        const char* call;
    } cases[] = {{true, "shop"}, {false, "menu"}};
    for (const auto& c : cases) {
        system.discard_all();
        push_map();
        for (int n = 0; n < 100 && !map->control()->is_visible(); ++n)
            map->on_calculate();
        ASSERT_TRUE(map->control()->is_visible());
        take_calls();
        velto::kit::Control& button = c.shop ? static_cast<velto::kit::Control&>(map->shop_button())
                                             : map->menu_button().button();
        ASSERT_TRUE(button.is_visible()) << c.call;
        // Five pixels inside the button's top-left corner.
        const Point2<int> target = button.get_absolute_position() + Point2<int>{5, 5};
        // grandma's spot scrolled so that its middle lies under the button's corner
        velto::kit::Control& spot = *map->location_controls().at(1);
        const Point2<int> middle = spot.get_absolute_position() +
                                   Point2<int>{spot.get_dimensions().width / 2, spot.get_dimensions().height / 2};
        // Raising the map position moves each spot the other way by the same amount, so adding
        // middle - target carries the spot's middle onto the target.
        map->set_map_position(map->map_position() + (middle - target));
        // Checks that the spot really lies under the point, so the click shows the button winning
        // over the spot.
        ASSERT_TRUE(spot.hit_test(target)) << c.call;
        driver.click(target.x, target.y);
        system.process_commands();
        EXPECT_EQ(take_calls(), (std::vector<std::string>{c.call}));
    }
}

TEST_F(GlobalMapScreenTest, AnAcceptedLevelStartsWithTheZoomIntoItsLocation)
{
    push_map();
    // The forest's progress is 1, so its start screen shows level 1 and, with true, offers to
    // start.
    map->open_location("forest", true);
    system.process_commands();
    EXPECT_EQ(take_calls(), (std::vector<std::string>{"start forest 1 offer"}));
    // Reporting a level is what makes the next activation launch the game screen rather than stay
    // on the map.
    session.level = true;  // accepted
    close_top();
    EXPECT_EQ(take_calls(), (std::vector<std::string>{"game screen"}));
    EXPECT_EQ(system.top(), session.last);
    ASSERT_TRUE(session.effect);
    // The forest's spot is at (1500, 200), 80 x 50: the map centres on its middle.
    EXPECT_EQ(map->map_position(), (Point2<int>{1540, 300}));
    // The zoom effect gets the map's background image as its snapshot.
    EXPECT_EQ(session.effect->map_snapshot(), map->background().get_image());
}

TEST_F(GlobalMapScreenTest, ALevelAfterAStartScreenShownForTheLevelScreenGoesWithoutZoom)
{
    push_map();
    // A start screen shown without the offer marks that the level to follow starts with no zoom.
    map->show_start_location("forest", false);
    system.process_commands();
    EXPECT_TRUE(map->skip_zoom());
    session.level = true;
    close_top();
    // The game screen goes up without a zoom effect, so the session's no-effect callable runs, and
    // the mark is cleared.
    EXPECT_EQ(take_calls(), (std::vector<std::string>{"start forest 1 ok", "game screen", "no push effect"}));
    EXPECT_FALSE(map->skip_zoom());
}

// A save that failed at the end of a level (the location completed, say) is told on the map before
// the game goes on, one box at a time over the map; once the last is closed the next level starts
// as it would have.
TEST_F(GlobalMapScreenTest, SavedFileBoxesShowBeforeTheNextLevelStarts)
{
    push_map();
    // The map is brought fully visible first, so the check that it still shows under the box means
    // something.
    for (int n = 0; n < 100 && !map->control()->is_visible(); ++n)
        map->on_calculate();
    map->show_start_location("forest", false);
    system.process_commands();
    session.level = true;
    // Two boxes queued; each activation of the map takes one before the level can start.
    session.saved_file_boxes = {"user.dat", "adventure.game"};
    close_top();
    // The first box goes up straight after the start screen closes, before any game screen.
    EXPECT_EQ(take_calls(), (std::vector<std::string>{"start forest 1 ok", "saved-file box user.dat"}));
    EXPECT_EQ(system.top(), session.last);
    EXPECT_TRUE(map->control()->is_visible()) << "the map shows under the box";
    close_top();
    EXPECT_EQ(take_calls(), std::vector<std::string>{"saved-file box adventure.game"});
    close_top();
    // With no box left the level starts as it would have: no zoom, since the start screen was
    // shown without the offer.
    EXPECT_EQ(take_calls(), (std::vector<std::string>{"game screen", "no push effect"}));
    EXPECT_EQ(system.top(), session.last);
}

TEST_F(GlobalMapScreenTest, ALocationWithoutLevelsIsCompletedAndOnlyShown)
{
    push_map();
    take_calls();
    // Runs at once, with no process_commands: a location with no levels is completed and its start
    // screen is made at level 0, and "ok" replaces the offer that was asked for.
    map->open_location("nowhere", true);
    EXPECT_EQ(take_calls(), (std::vector<std::string>{"complete nowhere", "start nowhere 0 ok"}));
}

TEST_F(GlobalMapScreenTest, TheShopHintShowsOnceOnTopWithWaresInAdventuresOnly)
{
    struct Case {
        const char* name;
        std::size_t shop;
        bool has_flag;
        const char* mode;
        bool shown;
    };
    // The hint shows only when the shop has wares, the user lacks the shop_button flag and the
    // mode is adventure; each case breaks one of these.
    for (const Case c :
         {Case{"shown", 3, false, "adventure", true}, Case{"empty shop", 0, false, "adventure", false},
          Case{"seen before", 3, true, "adventure", false}, Case{"survival", 3, false, "survival", false}}) {
        SCOPED_TRACE(c.name);
        session.shop = c.shop;
        session.user.flags.clear();
        if (c.has_flag)
            session.user.flags.insert("shop_button");
        session.mode = c.mode;
        // Set in every case so the test can see whether showing the hint cleared it.
        session.new_bonus = true;
        push_map();
        // The shop button's visibility depends on the wares alone, not on the mode or the flag.
        EXPECT_EQ(map->shop_button().is_visible(), c.shop != 0);
        EXPECT_EQ(map->tutorial_screen() != nullptr, c.shown);
        // The new-bonus flag is cleared exactly when the hint shows.
        EXPECT_EQ(session.new_bonus, !c.shown);
        if (c.shown) {
            EXPECT_EQ(system.top(), map->tutorial_screen());
        }
        // Drops the map and any hint, so the next case starts from a fresh push.
        system.discard_all();
        take_calls();
    }
}

TEST_F(GlobalMapScreenTest, TheShopHintWaitsWhileAnotherScreenCoversTheMap)
{
    session.shop = 3;
    // Seen at the first activation, so no hint shows then; the flag is cleared later, while the
    // menu covers the map.
    session.user.flags.insert("shop_button");
    push_map();
    map->open_game_menu();
    system.process_commands();
    session.user.flags.clear();
    // Not on top: the activation only runs once the menu is gone.
    EXPECT_EQ(map->tutorial_screen(), nullptr);
    close_top();
    EXPECT_NE(map->tutorial_screen(), nullptr);
}

TEST_F(GlobalMapScreenTest, DeactivationDropsTheSparklesAndTheBalloons)
{
    push_map();
    EXPECT_FALSE(map->highlights().locations().empty());
    // Pushing the shop deactivates the map: the sparkles go and the balloon's timer goes back to
    // 0.
    map->open_shop();
    system.process_commands();
    EXPECT_TRUE(map->highlights().locations().empty());
    EXPECT_EQ(map->locations_hint().elapsed(), 0.0f);
}

TEST_F(GlobalMapScreenTest, TheLocationsBalloonComesAfterTwoSecondsOnTopAndThenWaitsTen)
{
    push_map();
    // 62 frames of 32 ms are 1.984 s, just short of the balloon's two seconds.
    for (int n = 0; n < 62; ++n)
        map->on_calculate();
    EXPECT_FALSE(map->locations_hint().fader()) << "1.984 s";
    // The 63rd frame reaches 2.016 s and the balloon appears.
    map->on_calculate();
    const auto balloon = boost::dynamic_pointer_cast<velto::kit::TextTooltip>(map->locations_hint().fader());
    ASSERT_TRUE(balloon);
    EXPECT_EQ(balloon->get_skin_path(), "root/tooltips/baloon");
    EXPECT_EQ(balloon->get_text(), L"Look at the map");
    // Its lower right corner, less the left padding, on the skin point (300, 200).
    const auto size = balloon->get_dimensions();
    EXPECT_GT(size.width, 0);
    // The balloon hangs up and to the left of the skin point: x = 300 - width + left padding, y =
    // 200 - height.
    EXPECT_EQ(balloon->get_position(),
              (Point2<int>{300 - size.width + balloon->get_padding_left(), 200 - size.height}));
    // Once it has shown, the next balloon waits ten seconds.
    EXPECT_EQ(map->locations_hint().delay(), 10.0f);
    // The new-bonus balloon is off without the game's flag.
    EXPECT_FALSE(map->new_bonus_hint().is_enabled());
}

// With missing texts made on look-up (the text editing switch), the balloon leaves no text of its
// style path behind: it shows the hint's text and nothing else is looked up.
TEST_F(GlobalMapScreenTest, TheLocationsBalloonLooksUpOnlyItsHintText)
{
    push_map();
    // Missing texts are created on look-up only for these frames and the switch is reset before
    // the checks, so other tests see the default.
    velto::kit::LanguageText::set_create_missing(true);
    for (int n = 0; n < 63; ++n)
        map->on_calculate();
    velto::kit::LanguageText::set_create_missing(false);
    ASSERT_TRUE(map->locations_hint().fader());
    // The style's text path was never looked up, so it was never created.
    EXPECT_FALSE(velto::kit::skin()->text_exists("root/tooltips/baloon/text"));
}

}  // namespace
