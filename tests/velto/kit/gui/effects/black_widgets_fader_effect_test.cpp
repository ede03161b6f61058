/*
 * Draws real frames through the renderer fixture to check the widget manager's fader. Screens
 * behind the top overlay show at half brightness, while the overlay itself keeps its full colour.
 * A screen whose control has the fader disabled leaves the screens behind it unchanged. FaderTest
 * builds a ScreenSystem over the application's widget manager and discards it before the renderer
 * is torn down. push adds a painted screen as a base screen or an overlay and calculates so it is
 * in place. draw_frame clears the target to black and draws every widget; read then makes the
 * pixels available to at.
 */
#include "velto/kit/gui/effects/black_widgets_fader_effect.h"

#include "kit/renderer/renderer_fixture.h"
#include "velto/kit/gui/effects/effects_test_support.h"
#include "velto/kit/gui/screen_control.h"
#include "velto/kit/gui/screen_system.h"

#include <gtest/gtest.h>

namespace {

using namespace velto::kit;
using effects_test::PaintedScreen;
using renderer_test::near_rgb;

class FaderTest : public renderer_test::RendererTest {
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        set_screen_size(200, 150);
        system = std::make_unique<ScreenSystem>(app->mWidgetManager, nullptr);
    }
    // All screens are discarded and the system released before RendererTest::TearDown, because the
    // system was built over the application's widget manager.
    void TearDown() override
    {
        system->discard_all();
        system.reset();
        RendererTest::TearDown();
    }

    boost::shared_ptr<PaintedScreen> push(const Kit::Color& colour, int width, int height, bool overlay)
    {
        auto screen = boost::make_shared<PaintedScreen>(system.get(), "", colour,
                                                        velto::math::Dimensions2<int>{width, height});
        if (overlay)
            system->push_overlay(screen);
        else
            system->push(screen);
        system->calculate();
        return screen;
    }

    void draw_frame()
    {
        Kit::Graphics g(screen);
        g.SetColor(Kit::Color(0, 0, 0));
        g.FillRect(0, 0, 200, 150);
        app->mWidgetManager->DrawWidgets(&g);
    }

    std::unique_ptr<ScreenSystem> system;
};

TEST_F(FaderTest, ScreensBehindTheTopOverlayShowAtHalfBrightnessAndTheOverlayItselfDoesNot)
{
    push(Kit::Color(255, 255, 255), 200, 150, false);
    auto dialog = push(Kit::Color(0, 255, 0), 100, 50, true);
    draw_frame();  // the first draw installs the fader on the top overlay
    ASSERT_EQ(app->mWidgetManager->mFadedWidget, dialog->control()->get_widget());
    ASSERT_TRUE(boost::dynamic_pointer_cast<Kit::BlackWidgetsFaderEffect>(app->mWidgetManager->mWidgetsFader));
    // The fader is only installed by the first draw, so darkening is checked on the second frame.
    draw_frame();
    read();
    // White at half brightness is about 0x7F per channel, allowed 2 off. The sample at (100, 75)
    // lies on the overlay and must stay exactly green.
    EXPECT_TRUE(near_rgb(at(10, 10), 0x7F7F7F, 2)) << std::hex << at(10, 10);
    EXPECT_TRUE(near_rgb(at(100, 75), 0x00FF00, 0)) << std::hex << at(100, 75);

    // A second overlay: the first one is behind it now and is darkened with the screen.
    auto upper = push(Kit::Color(255, 0, 0), 40, 20, true);
    draw_frame();
    EXPECT_EQ(app->mWidgetManager->mFadedWidget, upper->control()->get_widget());
    draw_frame();
    read();
    EXPECT_TRUE(near_rgb(at(10, 10), 0x7F7F7F, 2)) << std::hex << at(10, 10);
    // (60, 60) falls on the first overlay but not on the upper one. That overlay is now behind the
    // top, so its green is halved to about 0x7F.
    EXPECT_TRUE(near_rgb(at(60, 60), 0x007F00, 2)) << std::hex << at(60, 60);
    EXPECT_TRUE(near_rgb(at(100, 75), 0xFF0000, 0)) << std::hex << at(100, 75);
}

TEST_F(FaderTest, AScreenWithoutTheFaderFlagShowsTheScreensBehindItUnchanged)
{
    push(Kit::Color(255, 255, 255), 200, 150, false);
    auto dialog = push(Kit::Color(0, 255, 0), 100, 50, true);
    // The pushed screen's control is cast to ScreenControl to turn its fader off before any frame
    // is drawn.
    static_cast<ScreenControl*>(dialog->control())->disable_fader();
    draw_frame();
    draw_frame();
    read();
    EXPECT_EQ(app->mWidgetManager->mFadedWidget, nullptr);
    EXPECT_TRUE(near_rgb(at(10, 10), 0xFFFFFF, 0)) << std::hex << at(10, 10);
}

}  // namespace
