// The start location dialog: its pages and arrows, the closing buttons of the last page and their
// memory in the read map, how Escape, Enter and the buttons close it, and the hint balloons.
#include "petalines/screens/menus/start_location_screen.h"

#include "kit/app/kit_app_base.h"
#include "kit/widgets/widget.h"
#include "kit/widgets/widget_manager.h"
#include "petalines/users/user.h"
#include "support/gui_driver.h"
#include "velto/kit/gui/screen_system.h"
#include "velto/kit/gui/tooltips/text_tooltip.h"
#include "velto/kit/gui/widget_test_support.h"
#include "velto/log_capture.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace velto::petalines;

namespace {

// Skin positions the tests check against: page image at (10, 20), text box 300 by 100 at (10,
// 100), accept at x 100, decline at x 200 and ok at x 150, all at y 200.
const char* const start_skin_xml =
    "<root><start_location><image position=\"10; 20\"/>"
    "<text position=\"10; 100\" dimensions=\"300; 100\" color=\"255; 255; 255\"/>"
    "<prev_back position=\"5; 5\"/><next_back position=\"50; 5\"/>"
    "<yes position=\"100; 200\"/><no position=\"200; 200\"/><ok position=\"150; 200\"/></start_location>"
    "<button><normal/></button></root>";
// Location "forest": level 0 has three pages (the second with its own picture), level 1 one page,
// level 2 no pages but a single text and a picture for all.
const char* const start_texts_xml =
    "<root><buttons><accept_location label=\"Accept\"/><decline_location label=\"No\"/>"
    "<ok label=\"OK\"/></buttons>"
    "<tooltips dialog_next_hint=\"Turn the page\" dialog_prev_hint=\"Go back\"/>"
    "<start_location><forest><p0 ph0=\"One\" ph1=\"Two\" ph2=\"Three\" image1=\"forest_p1\"/>"
    "<p1 ph0=\"Only\"/><p2 text=\"Single text\" image=\"forest_all\"/></forest>"
    "</start_location></root>";

// Hands out a single user and records each level switch as "location level", so the cases compare
// against "forest 0".
struct FakeStartSession : StartLocationSession {
    User* current_user() override { return &user; }
    void switch_level(const std::string& location, std::int32_t level_index) override
    {
        switched.push_back(location + " " + std::to_string(level_index));
    }

    User user;
    std::vector<std::string> switched;
};

class StartLocationTest : public ::testing::Test {
protected:
    // Sizes the app and screen to 800 by 600 and registers one test font for the dialog, buttons
    // and balloons. Solid images for the arrows and pictures are registered before skin.create(),
    // so creation finds them.
    StartLocationTest() : skin(start_skin_xml, start_texts_xml), system(app.mWidgetManager, nullptr)
    {
        app.mWidth = 800;
        app.mHeight = 600;
        test_support::GuiDriver::set_area(*app.mWidgetManager, 800, 600);
        velto::kit::set_screen_size(800, 600);
        skin.resources.add_font("root/start_location/font", font);
        skin.resources.add_font("root/button/normal/font", font);
        skin.resources.add_font("root/tooltips/baloon/font", font);
        skin.resources.add_image("root/start_location/prev_back", gui_test::solid_image(30, 30, 0xFF0000FF));
        skin.resources.add_image("root/start_location/next_back", gui_test::solid_image(30, 30, 0xFF00FF00));
        skin.resources.add_image("root/start_location/forest", forest);
        skin.resources.add_image("root/start_location/forest_p1", forest_p1);
        skin.resources.add_image("root/start_location/forest_all", forest_all);
        skin.create();
    }
    // Empties the screen system so no pushed dialog outlives the fixture.
    ~StartLocationTest() override { system.discard_all(); }

    // make builds a dialog without pushing it, so page checks skip the push effect. push pushes as
    // an overlay and calculates once.
    boost::shared_ptr<StartLocationScreen> make(int level, bool offer)
    {
        return boost::make_shared<StartLocationScreen>(session, "forest", level, read_map, offer);
    }
    boost::shared_ptr<StartLocationScreen> push(int level, bool offer)
    {
        auto screen = make(level, offer);
        system.push_overlay(screen);
        system.calculate();
        return screen;
    }
    bool is_top(const boost::shared_ptr<StartLocationScreen>& screen) { return system.top() == screen; }
    // Steps the dialog by frames of the given length.
    void run(StartLocationScreen& screen, float seconds, int frame_ms = 250)
    {
        app.mFrameTime = frame_ms;
        // mFrameTime is in milliseconds. Worked: 1.75 s at 250 ms runs frames at 0, 250 ... 1500,
        // which is 7 calls. A further 0.25 s adds one more, reaching 2 s.
        for (int ms = 0; ms < static_cast<int>(seconds * 1000); ms += frame_ms)
            screen.on_calculate();
    }
    // The style and text of the hint's balloon while it is shown, empty before; the balloon is
    // remembered as the last one.
    std::string balloon_of(const DelayedWidgetFader* hint)
    {
        // No hint, or a hint whose balloon has not been made, gives an empty string. Otherwise the
        // balloon is kept in last_balloon.
        if (!hint || !hint->fader())
            return {};
        last_balloon = hint->fader();
        const auto tooltip = boost::dynamic_pointer_cast<velto::kit::TextTooltip>(last_balloon);
        if (!tooltip)
            return "not a text tooltip";
        const std::wstring text = tooltip->get_text();
        // Each wide character is copied into a char before joining with the skin path.
        return tooltip->get_skin_path() + " " + std::string(text.begin(), text.end());
    }
    bool balloon_shown() const
    {
        // Shown means the widget manager still holds the balloon's widget. It is false when no
        // balloon has been remembered.
        return last_balloon && app.mWidgetManager->HasWidget(static_cast<Kit::Widget*>(last_balloon->get_widget()));
    }

    Kit::KitAppBase app;
    gui_test::SkinFixture skin;
    velto::kit::ScreenSystem system;
    boost::shared_ptr<gui_test::TestFont> font = boost::make_shared<gui_test::TestFont>();
    boost::shared_ptr<Kit::MemoryImage> forest = gui_test::solid_image(40, 30, 0xFF112233),
                                        forest_p1 = gui_test::solid_image(20, 10, 0xFF445566),
                                        forest_all = gui_test::solid_image(10, 10, 0xFF778899);
    FakeStartSession session;
    IntroReadMap read_map;
    boost::shared_ptr<velto::kit::Control> last_balloon;
};

TEST_F(StartLocationTest, PagesTurnWithTheArrowsAndTheLastPageRevealsTheClosingButtonsForGood)
{
    auto screen = make(0, true);
    struct Page {
        const wchar_t* text;
        Kit::MemoryImage* image;
        bool prev_enabled, next_enabled, closing;
    };
    // Each page must show its text and image at the image's own size, both arrows visible with
    // their enabled states, and the accept and decline buttons only once closing is true. ok never
    // appears because the dialog offers a choice.
    auto check = [&](const Page& p) {
        SCOPED_TRACE(screen->page());
        EXPECT_EQ(screen->page_text().get_text(), p.text);
        EXPECT_EQ(screen->page_image().get_image().get(), p.image);
        EXPECT_EQ(screen->page_image().get_dimensions(),
                  (velto::math::Dimensions2<int>{p.image->GetWidth(), p.image->GetHeight()}));
        EXPECT_TRUE(screen->prev_button().is_visible());
        EXPECT_TRUE(screen->next_button().is_visible());
        EXPECT_EQ(screen->prev_button().is_enabled(), p.prev_enabled);
        EXPECT_EQ(screen->next_button().is_enabled(), p.next_enabled);
        EXPECT_EQ(screen->accept_button().is_visible(), p.closing);
        EXPECT_EQ(screen->decline_button().is_visible(), p.closing);
        EXPECT_FALSE(screen->ok_button().is_visible());
    };
    // Page 0 uses the location image, page 1 its own forest_p1 and page 2 the location image
    // again. The read map stays empty until the last page is reached.
    check({L"One", forest.get(), false, true, false});
    EXPECT_EQ(screen->page_image().get_position(), (velto::math::Point2<int>{10, 20}));
    EXPECT_EQ(screen->page_text().get_dimensions(), (velto::math::Dimensions2<int>{300, 100}));
    EXPECT_TRUE(read_map.empty());

    screen->next_button().on_click();
    check({L"Two", forest_p1.get(), true, true, false});
    screen->next_button().on_click();
    check({L"Three", forest.get(), true, false, true});
    EXPECT_TRUE(StartLocationScreen::is_intro_read(read_map, "forest", 0));
    EXPECT_FALSE(StartLocationScreen::is_intro_read(read_map, "forest", 1));

    screen->prev_button().on_click();
    // Going back from the last page keeps accept and decline visible.
    check({L"Two", forest_p1.get(), true, true, true});

    // Opened again from the same map, the introduction shows its closing buttons at once.
    auto again = make(0, false);
    EXPECT_TRUE(again->ok_button().is_visible());
    EXPECT_FALSE(again->accept_button().is_visible());
    EXPECT_EQ(again->page(), 0);
}

TEST_F(StartLocationTest, OnePageShowsItsButtonsAtOnceAndStillSchedulesTheHint)
{
    // Level 1 has one page, so both arrows are visible but disabled, ok shows at once and the
    // level is marked read. A next hint is still made, with a 2 s delay.
    auto screen = make(1, false);
    EXPECT_EQ(screen->page_text().get_text(), L"Only");
    EXPECT_TRUE(screen->next_button().is_visible());
    EXPECT_FALSE(screen->next_button().is_enabled());
    EXPECT_FALSE(screen->prev_button().is_enabled());
    EXPECT_TRUE(screen->ok_button().is_visible());
    EXPECT_TRUE(StartLocationScreen::is_intro_read(read_map, "forest", 1));
    ASSERT_NE(screen->next_hint(), nullptr);
    EXPECT_EQ(screen->next_hint()->delay(), 2.0f);
}

TEST_F(StartLocationTest, WithoutPagesTheSingleTextHidesTheArrows)
{
    // Level 2 has no pages, so it shows the single text and shared picture, hides both arrows and
    // makes no next hint.
    auto screen = make(2, true);
    EXPECT_EQ(screen->page_text().get_text(), L"Single text");
    EXPECT_EQ(screen->page_image().get_image(), forest_all);
    EXPECT_FALSE(screen->prev_button().is_visible());
    EXPECT_FALSE(screen->next_button().is_visible());
    EXPECT_TRUE(screen->accept_button().is_visible());
    EXPECT_TRUE(screen->decline_button().is_visible());
    EXPECT_EQ(screen->next_hint(), nullptr);
}

TEST_F(StartLocationTest, ClosingButtonsAreCentredOnTheirSkinPositions)
{
    auto screen = make(2, true);
    // Labels "Accept" (6 x 10 pixels) and "No" (2 x 10), positions x 100 and 200.
    EXPECT_EQ(screen->accept_button().get_position(), (velto::math::Point2<int>{100 - 30, 200}));
    EXPECT_EQ(screen->decline_button().get_position(), (velto::math::Point2<int>{200 - 10, 200}));
    // "OK" is also 2 characters of 10 pixels, so it centres at 150 - 10 = 140.
    EXPECT_EQ(screen->ok_button().get_position(), (velto::math::Point2<int>{150 - 10, 200}));
}

TEST_F(StartLocationTest, ButtonsEscapeAndEnterCloseAsTheirModeAllows)
{
    // pages_turned counts next clicks before act. closes says whether the dialog leaves the top,
    // and switches whether the session was asked to switch to "forest 0".
    struct Case {
        const char* name;
        int level;
        bool offer;
        int pages_turned;
        void (*act)(StartLocationScreen&);
        bool closes;
        bool switches;
    };
    // Taken together: accept switches, while decline and an ok click close without switching.
    // Enter closes and switches on the last page in both modes but does nothing before it. Escape
    // closes an offer at once, closes an ok dialog only on its last page, and never switches.
    const Case cases[] = {
        {"accept", 0, true, 2, [](StartLocationScreen& s) { s.accept_button().on_click(); }, true, true},
        {"decline", 0, true, 2, [](StartLocationScreen& s) { s.decline_button().on_click(); }, true, false},
        {"ok click", 0, false, 2, [](StartLocationScreen& s) { s.ok_button().on_click(); }, true, false},
        {"enter on ok", 0, false, 2, [](StartLocationScreen& s) { s.on_enter(); }, true, true},
        {"enter on offer", 0, true, 2, [](StartLocationScreen& s) { s.on_enter(); }, true, true},
        {"enter before the end", 0, true, 0, [](StartLocationScreen& s) { s.on_enter(); }, false, false},
        {"escape on ok page 0", 0, false, 0, [](StartLocationScreen& s) { s.on_escape(); }, false, false},
        {"escape on offer page 0", 0, true, 0, [](StartLocationScreen& s) { s.on_escape(); }, true, false},
        {"escape on ok last page", 0, false, 2, [](StartLocationScreen& s) { s.on_escape(); }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case, since a level read in an earlier case would show the closing buttons
        // on page 0.
        read_map.clear();
        session.switched.clear();
        auto screen = push(c.level, c.offer);
        ASSERT_TRUE(is_top(screen));
        for (int i = 0; i < c.pages_turned; ++i)
            screen->next_button().on_click();
        c.act(*screen);
        // One calculate applies the queued pop before the top is checked.
        system.calculate();
        EXPECT_EQ(is_top(screen), !c.closes);
        EXPECT_EQ(session.switched, c.switches ? std::vector<std::string>{"forest 0"} : std::vector<std::string>{});
        system.discard_all();
    }
}

TEST_F(StartLocationTest, PushingFadesTheDialogInAndLogsItsLocation)
{
    DefaultLogCapture log;
    auto screen = push(2, true);
    EXPECT_NE(log.text().find("StartLocationScreen Constructed. LocName: forest\n"), std::string::npos) << log.text();
    EXPECT_NE(log.text().find("start FaderPushScreenEffect\n"), std::string::npos) << log.text();
    EXPECT_TRUE(screen->is_effect_shown());
    // While the fader effect runs, the dialog's control stays hidden.
    EXPECT_FALSE(screen->control()->is_visible());
    app.mFrameTime = 100;
    for (int i = 0; i < 3; ++i)
        screen->on_calculate();
    EXPECT_FALSE(screen->is_effect_shown()) << "0.25 s at 100 ms a frame ends in the third frame";
    EXPECT_TRUE(screen->control()->is_visible());
}

TEST_F(StartLocationTest, TheNextBalloonComesAfterTwoSecondsAndMarksTheUser)
{
    auto screen = make(0, true);
    // Fixed geometry so the balloon's place can be worked out: the button's centre x is 300 + 40 /
    // 2 = 320.
    screen->next_button().set_position({300, 250});
    screen->next_button().set_dimensions({40, 30});
    // At 1.75 s there is no balloon and no flag. The eighth 250 ms frame reaches 2 s, shows the
    // balloon and flags the user.
    run(*screen, 1.75f);
    EXPECT_EQ(balloon_of(screen->next_hint()), "");
    EXPECT_FALSE(session.user.has_flag("dialog_page"));
    run(*screen, 0.25f);
    EXPECT_EQ(balloon_of(screen->next_hint()), "root/tooltips/baloon Turn the page");
    EXPECT_TRUE(balloon_shown());
    EXPECT_TRUE(session.user.has_flag("dialog_page"));
    // The text on one line (13 characters of 10 pixels) inside the frame's paddings; the
    // balloon's bottom on the button's top, its right edge the left padding right of the
    // button's centre.
    const auto& balloon = dynamic_cast<velto::kit::TextTooltip&>(*last_balloon);
    const velto::math::Dimensions2<int> size = balloon.get_dimensions();
    EXPECT_EQ(size.width, 130 + balloon.get_padding_left() + balloon.get_padding_right());
    EXPECT_EQ(size.height,
              balloon.get_target()->get_dimensions().height + balloon.get_padding_top() + balloon.get_padding_bottom());
    EXPECT_GT(size.height, 0);
    // Worked: right edge 320 + padding left, so x = 320 + padding left - width, and y = 250 -
    // height puts the bottom on the button's top at 250.
    EXPECT_EQ(balloon.get_position(),
              (velto::math::Point2<int>{300 + 20 + balloon.get_padding_left() - size.width, 250 - size.height}));

    // The arrow found after the balloon: the balloon goes and no way-back balloon follows.
    screen->next_button().on_click();
    EXPECT_EQ(screen->next_hint(), nullptr);
    EXPECT_FALSE(balloon_shown());
    EXPECT_EQ(screen->prev_hint(), nullptr);

    // Later dialogs wait a minute.
    auto later = make(0, true);
    ASSERT_NE(later->next_hint(), nullptr);
    EXPECT_EQ(later->next_hint()->delay(), 60.0f);
}

TEST_F(StartLocationTest, AnArrowFoundEarlyTradesTheNextBalloonForTheWayBack)
{
    auto screen = make(0, true);
    // Next is clicked at 1 s, before the balloon, which drops the next hint and makes a prev hint.
    // That balloon then shows 2 s later without flagging the user.
    run(*screen, 1.0f);
    screen->next_button().on_click();
    EXPECT_EQ(screen->next_hint(), nullptr);
    ASSERT_NE(screen->prev_hint(), nullptr);
    run(*screen, 1.75f);
    EXPECT_EQ(balloon_of(screen->prev_hint()), "");
    run(*screen, 0.25f);
    EXPECT_EQ(balloon_of(screen->prev_hint()), "root/tooltips/baloon Go back");
    EXPECT_TRUE(balloon_shown());
    EXPECT_FALSE(session.user.has_flag("dialog_page")) << "only the next balloon marks the user";

    // Clicking prev removes the prev hint and its balloon.
    screen->prev_button().on_click();
    EXPECT_EQ(screen->prev_hint(), nullptr);
    EXPECT_FALSE(balloon_shown());
}

TEST_F(StartLocationTest, DestroyingTheDialogTakesAShownBalloonAway)
{
    {
        auto screen = make(0, true);
        // The dialog is never pushed. Once its last shared pointer goes at the end of the block,
        // the widget manager no longer holds the shown balloon.
        run(*screen, 2.0f);
        ASSERT_EQ(balloon_of(screen->next_hint()), "root/tooltips/baloon Turn the page");
        ASSERT_TRUE(balloon_shown());
    }
    EXPECT_FALSE(balloon_shown());
}

}  // namespace
