// The logo sequence: alpha per drawn frame, time that only moves after a draw, logos' own times,
// cancelling by click or key, an empty sequence and the image logo's placement.
#include "velto/kit/gui/screens/logo_fader_screen.h"

#include "support/gui_driver.h"
#include "velto/kit/a3d/render/animation_render.h"
#include "velto/kit/a3d/scene_fixtures.h"
#include "velto/kit/gui/screen_test_support.h"
#include "velto/kit/gui/screens/screens_fixture.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <vector>

namespace {

using velto::kit::LogoFaderScreen;

class RecordingLogo : public velto::kit::LogoFaderObject {
public:
    void update(float dt) override { updates.push_back(dt); }
    void draw(Kit::Graphics*, float alpha) override { alphas.push_back(alpha); }
    float show_time() override { return show; }
    float fade_in_time() override { return fade_in; }
    float fade_out_time() override { return fade_out; }

    std::vector<float> updates;
    std::vector<float> alphas;
    float show = -1, fade_in = -1, fade_out = -1;
};

class LogoFaderScreenTest : public screens_test::ScreensTest {
protected:
    LogoFaderScreenTest()
    {
        screens_test::fill_canvas(canvas, 0);
        g.mClipRect = Kit::Rect(0, 0, 800, 600);
    }

    // Updates and draws until the screen calls back or the limit is reached.
    void run(LogoFaderScreen& screen, int limit = 100)
    {
        for (int i = 0; i < limit && finished == 0; ++i) {
            screen.on_calculate();
            if (finished == 0)
                screen.on_draw(&g);
        }
    }

    Kit::MemoryImage canvas;
    Kit::Graphics g{&canvas};
    int finished = 0;
};

TEST_F(LogoFaderScreenTest, ALogoWithDefaultTimesFadesInStaysAndFadesOutInHalfSecondSteps)
{
    LogoFaderScreen screen;
    auto logo = boost::make_shared<RecordingLogo>();
    screen.add_logo(logo);
    screen.set_finished_callback([&] { ++finished; });
    screen.start();
    run(screen);
    EXPECT_EQ(logo->alphas, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f,  // fading in over 2 s
                                                1.0f, 1.0f, 1.0f, 1.0f,    // shown 2 s
                                                0.75f, 0.5f, 0.25f}));     // fading out; 0 is not drawn
    EXPECT_EQ(logo->updates.size(), 12u);
    EXPECT_EQ(logo->updates.front(), 0.5f);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(screen.logo_count(), 0);
    EXPECT_EQ(screen.phase(), LogoFaderScreen::idle);
}

TEST_F(LogoFaderScreenTest, ALogosOwnTimesReplaceTheDefaultsAndTheFadeTimeScalesTheAlpha)
{
    LogoFaderScreen screen;
    screen.set_fade_time(1.0f);
    screen.set_hold_time(4.0f);
    auto first = boost::make_shared<RecordingLogo>();
    first->fade_in = 1.0f;
    first->show = 0.5f;
    first->fade_out = 0.0f;
    // Fades in over the hold time of 4 s, invisible until its last second; fades out over 2 s,
    // fully visible while more than the fade time is left.
    auto second = boost::make_shared<RecordingLogo>();
    second->show = 0.0f;
    second->fade_out = 2.0f;
    screen.add_logo(first);
    screen.add_logo(second);
    screen.set_finished_callback([&] { ++finished; });
    run(screen, 30);
    EXPECT_EQ(first->alphas, (std::vector<float>{0.5f, 1.0f, 1.0f}));
    EXPECT_EQ(first->updates.size(), 4u);
    EXPECT_EQ(second->alphas, (std::vector<float>{0.5f, 1.0f, 1.0f, 1.0f, 1.0f, 0.5f}));
    EXPECT_EQ(second->updates.size(), 13u);
    EXPECT_EQ(finished, 1);
}

// A 3D logo has no fades: it is shown fully at once, plays for its play time (1.5 s here) and is
// removed at once, against 6 s of an image logo.
TEST_F(LogoFaderScreenTest, A3DLogoPlaysForItsPlayTimeWithoutFades)
{
    auto scene = boost::make_shared<scene_test::Animation>();
    auto object = scene_test::triangle(0, 0, 0, scene_test::picture(4, 4));
    object->get_transformation().set_begin(0.0f);
    object->get_transformation().set_end(0.0f);
    auto clock = boost::make_shared<scene_test::CountingController>();
    clock->set_end(1.5f);
    object->add_controller(clock);
    scene->get_objects() = {object};

    LogoFaderScreen screen;
    screen.add_a3d_logo(scene);
    screen.set_finished_callback([&] { ++finished; });
    int updates = 0;
    for (; updates < 20 && finished == 0; ++updates) {
        screen.on_calculate();
        EXPECT_NE(screen.phase(), LogoFaderScreen::idle);
        screen.on_draw(&g);
    }
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(updates, 5);  // shown from the first draw, 1.5 s shown, gone on the next draw

    velto::kit::A3DLogoFaderObject logo(scene);
    EXPECT_FLOAT_EQ(logo.show_time(), 1.5f);
    EXPECT_FLOAT_EQ(logo.fade_in_time(), 0.0f);
    EXPECT_FLOAT_EQ(logo.fade_out_time(), 0.0f);
    logo.update(0.5f);
    EXPECT_FLOAT_EQ(logo.render().get_time(), 0.5f);
}

TEST_F(LogoFaderScreenTest, TimeDoesNotAdvanceWithoutADraw)
{
    LogoFaderScreen screen;
    auto logo = boost::make_shared<RecordingLogo>();
    screen.add_logo(logo);
    screen.on_calculate();  // a draw is assumed before the first update
    EXPECT_EQ(screen.phase(), LogoFaderScreen::fading_in);
    EXPECT_FLOAT_EQ(screen.remaining(), 1.5f);
    screen.on_calculate();
    screen.on_calculate();
    EXPECT_FLOAT_EQ(screen.remaining(), 1.5f);
    EXPECT_EQ(logo->updates.size(), 1u);
    screen.on_draw(&g);
    screen.on_calculate();
    EXPECT_FLOAT_EQ(screen.remaining(), 1.0f);
}

TEST_F(LogoFaderScreenTest, AnEmptySequenceHandsOverAtOnce)
{
    LogoFaderScreen screen;
    screen.set_finished_callback([&] { ++finished; });
    screen.start();
    screen.on_calculate();
    EXPECT_EQ(finished, 1);

    // Without a call-back the screen closes itself.
    auto closing = boost::make_shared<LogoFaderScreen>();
    velto::screens::ScreenSystem& screens = *app.screen_system();
    screens.push(closing);
    screens.calculate();
    screens.calculate();
    EXPECT_TRUE(screens.is_empty());
    EXPECT_FALSE(app.mDemoLoadingMode.load());
}

TEST_F(LogoFaderScreenTest, TheBackgroundIsDrawnUnderTheImageLogoStretchedOverTheGameArea)
{
    app.mGameWidth = 600;
    app.mGameHeight = 400;
    auto red = boost::make_shared<Kit::MemoryImage>();
    red->Create(4, 4);
    std::fill(red->GetBits(), red->GetBits() + 16, 0xFFFF0000u);
    red->BitsChanged();
    LogoFaderScreen screen;
    screen.set_background_color(Kit::Color(0, 0, 255, 255));
    screen.add_image_logo(red);
    screen.on_calculate();
    screen.on_calculate();
    screen.on_calculate();  // drawn is still unset: no time passed
    screen.on_draw(&g);     // alpha 0.25
    screens_test::fill_canvas(canvas, 0);
    for (int i = 0; i < 3; ++i) {
        screen.on_calculate();
        screen.on_draw(&g);
    }
    // Alpha 1 at the end of the fade: the game area (100, 100, 600, 400) is red, the rest blue.
    struct Probe {
        int x, y;
        std::uint32_t colour;
    };
    const Probe probes[] = {{0, 0, 0xFF0000FFu},     {99, 300, 0xFF0000FFu},  {100, 100, 0xFFFF0000u},
                            {699, 499, 0xFFFF0000u}, {700, 300, 0xFF0000FFu}, {400, 99, 0xFF0000FFu}};
    for (const Probe& p : probes)
        EXPECT_TRUE(screens_test::near_colour(screens_test::pixel(canvas, p.x, p.y), p.colour)) << p.x << "," << p.y;
}

// The cancel control takes input through the screen system of the controls.
class LogoCancelTest : public ::testing::Test, public gui_test::ScreenFixture {};

TEST_F(LogoCancelTest, AClickOrAKeyCancelsTheWholeSequenceOnlyWhileCancelling)
{
    struct Case {
        bool cancellable;
        bool key;
        int expected_calls;
    };
    for (const Case c : {Case{true, false, 1}, Case{true, true, 1}, Case{false, false, 0}, Case{false, true, 0}}) {
        SCOPED_TRACE(std::to_string(c.cancellable) + (c.key ? " key" : " click"));
        auto screen = boost::make_shared<LogoFaderScreen>();
        screen->add_logo(boost::make_shared<RecordingLogo>());
        screen->add_logo(boost::make_shared<RecordingLogo>());
        screen->set_cancellable(c.cancellable);
        int calls = 0;
        screen->set_finished_callback([&] { ++calls; });
        system.push(screen);
        system.calculate();
        if (c.key)
            driver.key(' ');
        else
            driver.click(300, 200);
        EXPECT_EQ(calls, c.expected_calls);
        EXPECT_EQ(screen->logo_count(), c.cancellable ? 0 : 2);
        system.discard_all();
    }
}

}  // namespace
