// The menu buttons of the game screen and of the adventure map over the shipped data of each
// language, as those screens build them: the whole plate is the button. A click a few pixels
// inside either end, the top, the bottom or a corner of the plate's picture clicks it, and under
// the pointer the plate turns lighter, as the game's other buttons do, and back when it leaves.
#include "data/shipped_skin.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "petalines/controls/hud/menu_button.h"
#include "support/gui_driver.h"
#include "velto/kit/gui/basic_screen.h"
#include "velto/kit/gui/screen_system.h"
#include "velto/kit/gui/skin/skin.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace velto::petalines;
using velto::math::Point2;

// The picture drawn by the control and its children, at its own size.
Kit::MemoryImage drawn(velto::kit::Control& control)
{
    Kit::MemoryImage picture;
    picture.Create(control.get_dimensions().width, control.get_dimensions().height);
    {
        Kit::Graphics g(&picture);
        control.draw_to(&g, 0, 0);
    }
    return picture;
}

int brightness(Kit::MemoryImage& picture, Point2<int> at)
{
    const std::uint32_t p = picture.GetBits()[at.y * picture.mWidth + at.x];
    return static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
}

// The box of the picture's solid pixels (its soft shadow left out): left, top, right, bottom,
// inclusive.
struct Box {
    int left, top, right, bottom;
};

Box solid_box(const Kit::ImagePtr& image)
{
    Kit::MemoryImage copy;
    copy.Create(image->GetWidth(), image->GetHeight());
    {
        Kit::Graphics g(&copy);
        g.DrawImage(image.get(), 0, 0);
    }
    Box box{copy.mWidth, copy.mHeight, -1, -1};
    for (int y = 0; y < copy.mHeight; ++y)
        for (int x = 0; x < copy.mWidth; ++x)
            if ((copy.GetBits()[y * copy.mWidth + x] >> 24) >= 0x80) {
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
            }
    return box;
}

class ShippedMenuButtons : public ::testing::TestWithParam<const char*> {
protected:
    ShippedMenuButtons() { shipped.use_game_screen(32); }
    ~ShippedMenuButtons() override { system.discard_all(); }

    data_test::ShippedSkin shipped{GetParam()};
    data_test::LanguageProperties properties{GetParam()};
    velto::kit::ScreenSystem system{shipped.app().mWidgetManager, nullptr};
};

TEST_P(ShippedMenuButtons, TheWholePlateClicksAndLightensUnderThePointer)
{
    test_support::GuiDriver driver(*shipped.app().mWidgetManager);
    for (const char* path : {"root/game/menu_button", "root/global_map/menu_button"}) {
        system.discard_all();
        auto screen = boost::make_shared<velto::kit::BasicScreen>();
        screen->control()->set_dimensions({800, 600});
        MenuButton menu(screen->control(), path);
        int clicks = 0;
        menu.set_on_click([&clicks] { ++clicks; });
        system.push(screen);
        system.process_commands();

        const Box box = solid_box(velto::kit::skin()->image(std::string(path) + "/menu_back"));
        ASSERT_LT(box.left + 20, box.right) << path;
        const Point2<int> origin = menu.get_absolute_position();
        const int middle_x = (box.left + box.right) / 2, middle_y = (box.top + box.bottom) / 2;
        // A point of the plate beside the label, where its look shows.
        const Point2<int> sample{box.left + 8, middle_y};
        Kit::MemoryImage resting = drawn(menu);
        int expected = 0;
        for (const Point2<int>& at :
             {Point2<int>{box.left + 3, middle_y}, Point2<int>{box.right - 3, middle_y},
              Point2<int>{middle_x, box.top + 2}, Point2<int>{middle_x, box.bottom - 2},
              Point2<int>{box.left + 5, box.top + 5}, Point2<int>{box.right - 5, box.bottom - 5}}) {
            const Point2<int> on_screen = origin + at;
            driver.move(on_screen.x, on_screen.y);
            EXPECT_TRUE(menu.button().is_active()) << path << " " << at.x << "," << at.y;
            Kit::MemoryImage hovered = drawn(menu);
            EXPECT_GT(brightness(hovered, sample), brightness(resting, sample) + 30)
                << path << " shows no lighter plate with the pointer at " << at.x << "," << at.y;
            driver.click(on_screen.x, on_screen.y);
            EXPECT_EQ(clicks, ++expected) << path << " " << at.x << "," << at.y;
            driver.move(400, 300);
            EXPECT_FALSE(menu.button().is_active()) << path;
            Kit::MemoryImage left = drawn(menu);
            EXPECT_EQ(brightness(left, sample), brightness(resting, sample)) << path;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedMenuButtons, ::testing::Values("en", "ru"));

}  // namespace
