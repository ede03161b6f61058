// The one-balloon hint: the game held while it lives, the fades by the fixed step, the balloon
// and its click handler, clicks inside and outside, the key recorded at the end of the fade-out,
// the pop, the placement of the balloons of every hint screen, and the fifteen keys.
#include "petalines/tutorial/tutorial_simple_screen.h"

#include "petalines/controls/hud/image_with_text_control.h"
#include "petalines/tutorial/hint_balloon.h"
#include "petalines/tutorial/hint_fixture.h"
#include "petalines/tutorial/tutorial_keys.h"
#include "velto/kit/config/app_values.h"
#include "velto/kit/gui/tooltips/tooltip.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace velto::petalines;
using hint_test::run_until_mode_changes;
using velto::math::Point2;

namespace {

// The fixture that pairs gtest with HintFixture, which supplies the session, overlay system, app
// values, press, make_fader and in_widget_manager used below; the session records the game calls
// and the user flags.
class TutorialSimpleScreenTest : public ::testing::Test, protected hint_test::HintFixture {
protected:
    // Builds a hint with the key "ill_flower" and the text "Look here", then pushes it as an
    // overlay; the default point (400, 300) lies far from the left and top edges, so no flip is
    // forced unless one is asked.
    boost::shared_ptr<TutorialSimpleScreen> push(Point2<int> point = {400, 300}, bool flip_h = false,
                                                 bool flip_v = false)
    {
        auto screen = boost::make_shared<TutorialSimpleScreen>(session, make_fader(), L"Look here", point, "ill_flower",
                                                               flip_h, flip_v);
        system.push_overlay(screen);
        // Overlay changes take effect only when commands are processed, as the pop at the end of
        // the fade-out also shows, so this makes the hint the top overlay before any test looks at
        // it.
        system.process_commands();
        return screen;
    }
};

// The portrait at its own scale, the text wrapped at 200 pixels five pixels to its right, the
// shorter of the two centred on the taller; the hint widens it by 23 pixels for the dagger.
TEST_F(TutorialSimpleScreenTest, TheBalloonShowsThePortraitWithTheTextBesideIt)
{
    // Built alone, with no hint around it, so its width can be compared with the balloon the hint
    // builds.
    const auto content = make_balloon_content(balloon_portrait(), L"Look here");
    const auto* both = dynamic_cast<const ImageWithTextControl*>(content.get());
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->image_spot().get_scale(), 1.0f);
    EXPECT_EQ(both->image_spot().get_image_dimensions(),
              (velto::math::Dimensions2<int>{hint_test::portrait_width, hint_test::portrait_height}));
    const velto::kit::BasicSpot& text = both->text_spot();
    EXPECT_EQ(text.get_position().x, hint_test::portrait_width + 5);
    ASSERT_LT(text.get_dimensions().height, hint_test::portrait_height);
    // The shorter text is centred on the portrait: were the portrait 64 tall and the text 20, y
    // would be (64 - 20) / 2 = 22.
    EXPECT_EQ(text.get_position().y, (hint_test::portrait_height - text.get_dimensions().height) / 2);
    EXPECT_EQ(content->get_dimensions(),
              (velto::math::Dimensions2<int>{hint_test::portrait_width + 5 + text.get_dimensions().width,
                                             hint_test::portrait_height}));

    auto screen = push();
    // The balloon exists only once the fade-in ends, after 16 updates.
    ASSERT_EQ(run_until_mode_changes(*screen), 16);
    ASSERT_NE(screen->balloon(), nullptr);
    EXPECT_EQ(screen->balloon()->content().get_dimensions().width, content->get_dimensions().width + 23);
}

TEST_F(TutorialSimpleScreenTest, FadesInWaitsForAClickOnTheBalloonFadesOutRecordsTheKeyAndPops)
{
    auto screen = push();
    // Pushing the hint clears the selection and then suspends the game, in that order, before any
    // update runs.
    EXPECT_EQ(session.calls, (std::vector<std::string>{"clear selection", "suspend"}));
    // The step comes from the app's frame time; a zero frame time falls back to the configured dt,
    // as a later test shows.
    EXPECT_FLOAT_EQ(screen->step(), 0.032f);
    EXPECT_EQ(screen->mode(), TutorialSimpleScreen::fading_in);
    EXPECT_EQ(screen->balloon(), nullptr);

    // 0.032 * 2 per update passes 1 after 16 updates.
    EXPECT_EQ(run_until_mode_changes(*screen), 16);
    EXPECT_EQ(screen->mode(), TutorialSimpleScreen::waiting);
    EXPECT_EQ(screen->fader_alpha(), 1.0f);
    ASSERT_NE(screen->balloon(), nullptr);
    velto::kit::Tooltip& balloon = screen->balloon()->tooltip();
    EXPECT_TRUE(in_widget_manager(balloon));
    ASSERT_NE(screen->click_handler(), nullptr);
    EXPECT_EQ(screen->click_handler()->get_dimensions(), screen->balloon()->content().get_dimensions());

    // A press beside the balloon does nothing, however long the hint waits.
    const Point2<int> corner = balloon.get_position();
    press({corner.x - 5, corner.y - 5});
    // A result of -1 means the mode never changed within the 50 updates allowed.
    EXPECT_EQ(run_until_mode_changes(*screen, 50), -1);
    EXPECT_TRUE(session.user.flags.empty());

    // The dagger's corner of the content closes it.
    const velto::kit::Control& handler = *screen->click_handler();
    // Two pixels in from the top-right corner of the click handler, which covers the balloon's
    // content.
    const Point2<int> dagger = handler.get_absolute_position() + Point2<int>{handler.get_dimensions().width - 2, 2};
    press(dagger);
    // The press is acted on in the next update, so the mode changes after exactly one.
    EXPECT_EQ(run_until_mode_changes(*screen), 1);
    EXPECT_EQ(screen->mode(), TutorialSimpleScreen::fading_out);
    // The balloon and its handler go as soon as the fade-out starts, not when it ends.
    EXPECT_EQ(screen->balloon(), nullptr);
    EXPECT_EQ(screen->click_handler(), nullptr);

    // The key goes in only when the fade-out ends.
    for (int n = 0; n < 15; ++n)
        screen->on_calculate();
    EXPECT_TRUE(session.user.flags.empty());
    screen->on_calculate();
    EXPECT_EQ(screen->mode(), TutorialSimpleScreen::finished);
    EXPECT_EQ(screen->fader_alpha(), 0.0f);
    EXPECT_EQ(session.user.flags, (std::set<std::string>{"ill_flower"}));
    system.process_commands();
    EXPECT_NE(system.top(), screen);

    // The game resumes only when the last reference to the hint goes, not when it is popped.
    screen.reset();
    EXPECT_EQ(session.calls.back(), "resume");
}

// The level ended under the hint: the game goes on at once, and the hint records nothing.
TEST_F(TutorialSimpleScreenTest, EndedWithItsLevelTheHintResumesTheGameOnceAndRecordsNothing)
{
    auto screen = push();
    ASSERT_EQ(run_until_mode_changes(*screen), 16);
    ASSERT_NE(screen->balloon(), nullptr);
    session.calls.clear();

    // Ending with the level resumes the game at once, removes the balloon and handler and drops
    // the alpha to 0.
    screen->end_with_level();
    EXPECT_EQ(session.calls, (std::vector<std::string>{"resume"}));
    EXPECT_EQ(screen->balloon(), nullptr);
    EXPECT_EQ(screen->click_handler(), nullptr);
    EXPECT_EQ(screen->fader_alpha(), 0.0f);
    // After ending with the level, the hint stays in its mode and never reaches the point where
    // the key is recorded.
    EXPECT_EQ(run_until_mode_changes(*screen, 30), -1);
    EXPECT_TRUE(session.user.flags.empty());
    system.process_commands();
    EXPECT_EQ(system.top(), screen) << "its game screen pops it";
    // Neither clearing the overlays nor dropping the last reference resumes the game a second
    // time.
    system.discard_all();
    screen.reset();
    EXPECT_EQ(session.calls, (std::vector<std::string>{"resume"})) << "resumed once";
}
TEST_F(TutorialSimpleScreenTest, APressOnThePortraitCloses)
{
    auto screen = push();
    run_until_mode_changes(*screen);
    // A point near the left of the content, on the portrait rather than the dagger.
    press(screen->balloon()->content().get_absolute_position() + Point2<int>{3, 10});
    run_until_mode_changes(*screen);
    EXPECT_EQ(screen->mode(), TutorialSimpleScreen::fading_out);
}

TEST_F(TutorialSimpleScreenTest, AZeroFrameTimeFallsBackToTheConfiguredStep)
{
    app.mFrameTime = 0;
    auto screen = push();
    EXPECT_FLOAT_EQ(screen->step(), velto::kit::app_dt());
    EXPECT_GT(screen->step(), 0.0f);
}

TEST_F(TutorialSimpleScreenTest, ABrokenModeThrowsItsText)
{
    auto screen = push();
    // Seven is not one of the hint's modes, so the next update throws the C string naming the
    // hint.
    screen->set_mode_for_test(7);
    try {
        screen->on_calculate();
        FAIL() << "no failure";
    } catch (const char* text) {
        EXPECT_STREQ(text, "Unknown mode in tutorial ill flower");
    }
}

TEST_F(TutorialSimpleScreenTest, BalloonsTurnAwayFromTheLeftAndTopEdgesUnlessAFlipIsAsked)
{
    // A point 10 pixels from an edge forces a flip away from it, but only when no flip is asked:
    // at (10, 10) with a vertical flip asked, the balloon is not also turned horizontally.
    struct Case {
        Point2<int> point;
        bool ask_h, ask_v;
        bool flipped_h, flipped_v;
    };
    for (const Case& c : {Case{{400, 300}, false, false, false, false}, Case{{10, 300}, false, false, true, false},
                          Case{{400, 10}, false, false, false, true}, Case{{10, 10}, false, false, true, true},
                          Case{{10, 10}, false, true, false, true}, Case{{400, 300}, true, false, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y << " " << c.ask_h << c.ask_v);
        auto screen = push(c.point, c.ask_h, c.ask_v);
        run_until_mode_changes(*screen);
        const velto::kit::Tooltip& balloon = screen->balloon()->tooltip();
        EXPECT_EQ(balloon.is_flipped_horizontal(), c.flipped_h);
        EXPECT_EQ(balloon.is_flipped_vertical(), c.flipped_v);
        const Point2<int> at = balloon.get_position();
        const auto size = balloon.get_dimensions();
        // Without borders: above and left of the point, or below and right of it when flipped.
        EXPECT_EQ(at.x, c.flipped_h ? c.point.x : c.point.x - size.width);
        EXPECT_EQ(at.y, c.flipped_v ? c.point.y : c.point.y - size.height);
        // Removes this case's hint so the next case starts with an empty overlay stack.
        system.discard_all();
    }
}

TEST(BalloonPositionTest, EachHintScreenPlacesItsBalloonByItsOwnRule)
{
    using P = BalloonPlacement;
    struct Case {
        P placement;
        bool flip_h, flip_v;
        float left, right;
        Point2<int> expected;
    };
    // Point (300, 200), balloon 100 x 40.
    const Case cases[] = {
        {P::simple_hint, false, false, 9.0f, 9.0f, {300 + 5 - 100, 160}},
        {P::simple_hint, true, false, 9.0f, 9.0f, {300 - 5, 160}},
        // An odd right border: half of the rounded border, cut, lies one pixel further left.
        {P::simple_hint, false, true, 9.0f, 9.0f, {300 + 4 - 100, 200}},
        {P::simple_hint, true, true, 7.0f, 9.0f, {300 - 4, 200}},
        {P::bouquets_lesson, false, true, 9.0f, 9.0f, {300 + 5 - 100, 200}},
        {P::bouquets_lesson, true, true, 7.0f, 9.0f, {300 - 4, 200}},
        {P::bouquets_lesson, false, false, 2.4f, 2.4f, {300 + 1 - 100, 160}},
        {P::first_lesson, false, false, 9.0f, 9.0f, {300 + 5 - 100, 160}},
        // The first lesson rounds point - half border as one: 300 - 4.5 + 0.5.
        {P::first_lesson, true, false, 9.0f, 9.0f, {296, 160}},
        {P::first_lesson, true, false, 3.0f, 0.0f, {299, 160}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.placement) << c.flip_h << c.flip_v << " " << c.left << " " << c.right);
        // The frame holds the two flips, the balloon's 100 x 40 size and its left and right
        // borders. Vertically, the balloon sits above the point unless flipped: 200 - 40 = 160, or
        // 200 when flipped. Horizontally, it moves by about half a border and, unflipped, ends at
        // the point: 300 + 5 - 100 = 205.
        const BalloonFrame frame{c.flip_h, c.flip_v, {100, 40}, c.left, c.right};
        EXPECT_EQ(balloon_position(c.placement, frame, {300, 200}), c.expected);
    }
    // The first lesson places no balloon flipped vertically, with either horizontal flip, and
    // throws its text instead.
    for (bool flip_h : {false, true}) {
        const BalloonFrame frame{flip_h, true, {100, 40}, 9.0f, 9.0f};
        try {
            balloon_position(P::first_lesson, frame, {300, 200});
            ADD_FAILURE() << "placed";
        } catch (const char* text) {
            EXPECT_STREQ(text, "Cant place tutorial baloon");
        }
    }
}

TEST(TutorialKeysTest, FifteenDistinctKeysAsStoredInTheProfiles)
{
    // The set drops repeats, so a size of 15 shows the keys are distinct; each stored string is
    // then looked up once.
    const std::set<std::string_view> keys(tutorial_keys::all.begin(), tutorial_keys::all.end());
    EXPECT_EQ(keys.size(), 15u);
    for (const char* stored :
         {"dialog_page", "first_screen", "bouquets_buers_order", "bouquets_buers_comb", "bouquets_first_comb",
          "bouquets_gold", "ill_flower", "butterfly", "dead_flower", "clear_web", "clear_weed", "clear_weed_fairy",
          "puzzle_tutorial", "shop_button", "survival_time"})
        EXPECT_EQ(keys.count(stored), 1u) << stored;
}

}  // namespace
