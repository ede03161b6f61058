/*
 * Tests the inactive screen drawer. It converts pixels to grey with the weights in the test name
 * and keeps their alpha. The common skin enables it per screen path. A covered screen fades to
 * grey, and the grey cover is dropped at once when the screen is uncovered. draw_image_with_alpha
 * restores the graphics state. pushed_menu makes a root/menu screen the top of the stack and runs
 * one on_calculate on its control, which is where the drawer is asked for.
 */
#include "velto/kit/gui/effects/inactive_screen_drawer.h"

#include "kit/graphics/memory_image.h"
#include "velto/kit/gui/effects/effects_test_support.h"
#include "velto/kit/gui/screen_control.h"
#include "velto/kit/gui/screen_image_utils.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace velto::kit;
using effects_test::CommonSkin;
using effects_test::PaintedScreen;

constexpr const char* enabled_skin =
    "<root><menu><InactiveScreenDrawer><BlackAndWhite enabled=\"true\" alpha_inc_time=\"0.5\"/>"
    "</InactiveScreenDrawer></menu></root>";

// A screen of the skin path "root/menu" made the top and updated once, which asks for its drawer.
boost::shared_ptr<PaintedScreen> pushed_menu(gui_test::ScreenFixture& fixture, const Kit::Color& colour)
{
    auto screen = boost::make_shared<PaintedScreen>(&fixture.system, "root/menu", colour,
                                                    velto::math::Dimensions2<int>{40, 20});
    fixture.system.push(screen);
    fixture.system.calculate();
    screen->control()->on_calculate(0.1f);
    return screen;
}

TEST(InactiveScreenDrawer, GreyIsSixTenthsGreenThreeTenthsRedAndATenthBlueWithTheAlphaKept)
{
    // Each source and expected value are ARGB. For 0xFFC86432: 0.3 * 200 + 0.6 * 100 + 0.1 * 50 =
    // 125, which is 0x7D. For 0x400AC81E: 3 + 120 + 3 = 126, which is 0x7E, with alpha 0x40 kept.
    // Blue alone gives 25.5, stored as 0x19. White stays white because the weights sum to 1.
    const std::vector<std::uint32_t> pixels = {0xFFFFFFFFu, 0x80FFFFFFu, 0xFFC86432u,
                                               0x400AC81Eu, 0x00000000u, 0xFF0000FFu};
    const std::vector<std::uint32_t> grey = {0xFFFFFFFFu, 0x80FFFFFFu, 0xFF7D7D7Du,
                                             0x407E7E7Eu, 0x00000000u, 0xFF191919u};
    Kit::MemoryImage image;
    image.SetBits(pixels.data(), static_cast<int>(pixels.size()), 1);
    convert_to_grey(image);
    EXPECT_EQ(std::vector<std::uint32_t>(image.GetBits(), image.GetBits() + pixels.size()), grey);
}

TEST(InactiveScreenDrawer, OnlyAScreenTheCommonSkinEnablesGetsADrawer)
{
    // A drawer appears only when enabled is "true". An entry with only alpha_inc_time, and a skin
    // with no entry at all, give none.
    const std::pair<const char*, bool> cases[] = {
        {enabled_skin, true},
        {"<root><menu><InactiveScreenDrawer><BlackAndWhite enabled=\"false\"/></InactiveScreenDrawer></menu></root>",
         false},
        {"<root><menu><InactiveScreenDrawer><BlackAndWhite alpha_inc_time=\"2\"/></InactiveScreenDrawer></menu></root>",
         false},
        {"<root/>", false},
    };
    for (const auto& [xml, expected] : cases) {
        // Each case installs its own common skin and fixture, and both are destroyed at the end of
        // the iteration.
        const CommonSkin common(xml);
        gui_test::ScreenFixture fixture;
        auto screen = pushed_menu(fixture, Kit::Color(1, 2, 3));
        auto* root = static_cast<ScreenControl*>(screen->control());
        EXPECT_EQ(root->inactive_overlay() != nullptr, expected) << xml;
        if (!expected)
            continue;
        auto drawer = boost::dynamic_pointer_cast<InactiveScreenDrawer_BlackAndWhite>(root->inactive_overlay());
        ASSERT_TRUE(drawer);
        EXPECT_FLOAT_EQ(drawer->alpha_inc_time(), 0.5f);
        // The drawer takes the screen's 40 x 20 size and the skin's alpha_inc_time. Its widget
        // comes directly after the screen control's widget in the manager's list.
        EXPECT_EQ(drawer->get_dimensions(), (velto::math::Dimensions2<int>{40, 20}));
        // Directly in front of the screen's control.
        auto& widgets = fixture.manager.mWidgets;
        auto at = std::find(widgets.begin(), widgets.end(), drawer->get_widget());
        ASSERT_NE(at, widgets.end());
        ASSERT_NE(at, widgets.begin());
        EXPECT_EQ(*std::prev(at), screen->control()->get_widget());
    }
}

TEST(InactiveScreenDrawer, ACoveredScreenFadesToGreyAndComesBackAtOnce)
{
    const CommonSkin common(enabled_skin);
    gui_test::ScreenFixture fixture;
    auto menu = pushed_menu(fixture, Kit::Color(10, 200, 30));
    auto drawer = boost::dynamic_pointer_cast<InactiveScreenDrawer_BlackAndWhite>(
        static_cast<ScreenControl*>(menu->control())->inactive_overlay());
    ASSERT_TRUE(drawer);
    drawer->on_calculate(0.1f);
    // No grey image exists while the screen is the top.
    EXPECT_FALSE(drawer->image());  // the top screen is not covered

    auto dialog = boost::make_shared<PaintedScreen>(&fixture.system, "", Kit::Color(255, 0, 0),
                                                    velto::math::Dimensions2<int>{10, 10});
    fixture.system.push_overlay(dialog);
    fixture.system.calculate();
    std::vector<float> alphas;
    for (int i = 0; i < 6; ++i) {
        drawer->on_calculate(0.1f);
        alphas.push_back(drawer->alpha());
    }
    // Alpha rises by 51 per 0.1 step and stops at 255, so the sixth step stays at 255. The grey
    // copy of (10, 200, 30) is 0x7E per channel.
    EXPECT_EQ(alphas, (std::vector<float>{51, 102, 153, 204, 255, 255}));
    ASSERT_TRUE(drawer->image());
    EXPECT_EQ(drawer->image()->GetBits()[0], 0xFF7E7E7Eu);

    // Drawn at full alpha the cover is the grey copy.
    const boost::shared_ptr<Kit::MemoryImage> drawn = render_control(*drawer);
    // Pixel (7, 3) in the 40-wide render is at row 3 * 40 plus 7.
    const std::uint32_t shown = drawn->GetBits()[3 * 40 + 7];
    EXPECT_EQ(shown >> 24, 0xFFu);
    for (int shift : {16, 8, 0})
        EXPECT_NEAR(static_cast<int>((shown >> shift) & 0xFF), 0x7E, 1) << shift;

    // Popping the overlay uncovers the menu, and the next on_calculate drops the grey image at
    // once instead of fading out.
    fixture.system.pop();
    fixture.system.calculate();
    drawer->on_calculate(0.1f);
    EXPECT_FALSE(drawer->image());
}

TEST(InactiveScreenDrawer, DrawingWithAlphaRestoresTheColourAndColouriseFlag)
{
    std::vector<std::uint32_t> white(4, 0xFFFFFFFFu);
    Kit::MemoryImage source;
    source.SetBits(white.data(), 2, 2);
    Kit::MemoryImage target;
    target.Create(2, 2);
    target.Clear();
    Kit::Graphics g(&target);
    g.SetColor(Kit::Color(1, 2, 3, 4));
    // Draws the 2 x 2 white image at alpha 128. The target's alpha comes out near 128, while the
    // graphics colour set before the call is kept and the colourise flag ends false.
    draw_image_with_alpha(g, &source, {0, 0}, 128);
    EXPECT_EQ(g.GetColor().ToInt(), Kit::Color(1, 2, 3, 4).ToInt());
    EXPECT_FALSE(g.GetColorizeImages());
    EXPECT_NEAR(static_cast<int>(target.GetBits()[0] >> 24), 128, 1);
}

}  // namespace
