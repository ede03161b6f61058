// The buyers' balloons as the game shows them: the picture in the framed tooltip of the buyers'
// style, placed beside the buyer by the frame's right border, above every screen in the widget
// manager, taking clicks on the picture only when the balloon is clickable, and gone once its
// owner drops what was shown.
#include "petalines/buyers/buyer_balloon.h"

#include "kit/app/kit_app_base.h"
#include "kit/graphics/memory_image.h"
#include "kit/widgets/widget.h"
#include "kit/widgets/widget_manager.h"
#include "petalines/buyers/baloon_input_handler.h"
#include "petalines/fixture/skin_fixture.h"
#include "support/gui_driver.h"
#include "velto/kit/dev/dev_test_support.h"
#include "velto/kit/gui/input/cursor_events.h"
#include "velto/kit/gui/screen_system.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/gui/tooltips/tooltip.h"
#include "velto/kit/resources/resource_manager.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <memory>

namespace {

using velto::math::Dimensions2;
using velto::math::Point2;
using velto::petalines::BuyerBalloon;

constexpr std::uint32_t frame_pixel = 0xFF3060A0;

// The fixture skin with the balloon frame in the common skin and its borders 4, 3, 6, 5 (left,
// top, right, bottom) in the common properties; a buyer of width 30 at (600, 100).
class BuyerBalloonShowerTest : public ::testing::Test {
protected:
    BuyerBalloonShowerTest()
        : skin(extras()),
          common_resources(Kit::kit_app_instance),
          managers("<root><tooltips><buyer_baloon><border left=\"4\" top=\"3\" right=\"6\" bottom=\"5\"/>"
                   "</buyer_baloon></tooltips></root>",
                   ""),
          system(Kit::kit_app_instance->mWidgetManager, nullptr)
    {
        velto::kit::set_common_skin_file(skin.folder().file("skin.xml"));
        velto::kit::create_common_skin_and_load(&common_resources, "Game");
        widgets = Kit::kit_app_instance->mWidgetManager;
        test_support::GuiDriver::set_area(*widgets, 800, 600);
        buyer.set_position({600, 100});
        buyer.set_dimensions({30, 40});
        picture = boost::make_shared<Kit::MemoryImage>();
        picture->Create(10, 8);
    }
    ~BuyerBalloonShowerTest() override
    {
        system.discard_all();
        velto::kit::destroy_common_skin();
    }

    static petalines_fixture::SkinExtras extras()
    {
        petalines_fixture::SkinExtras extras;
        extras.images.push_back({velto::petalines::buyer_balloon_style, 16, 16, frame_pixel});
        return extras;
    }

    std::size_t widget_count() const { return widgets->mWidgets.size(); }

    petalines_fixture::SkinFixture skin;
    velto::kit::ResourceManager common_resources;
    dev_test::InstalledManagers managers;
    // Hands the manager's pointer input to the top-level controls.
    velto::kit::ScreenSystem system;
    Kit::WidgetManager* widgets = nullptr;
    velto::kit::Control buyer;
    boost::shared_ptr<Kit::MemoryImage> picture;
};

TEST_F(BuyerBalloonShowerTest, TheFramedPictureStandsBesideTheBuyerAboveEveryScreen)
{
    const std::size_t before = widget_count();
    BuyerBalloon balloon;
    balloon.picture = picture;
    velto::petalines::show_buyer_balloon(balloon, buyer);

    // The picture padded by the rounded borders; x overlaps the buyer by half the right border,
    // the bottom at half the buyer's width below its top.
    EXPECT_EQ(balloon.size, (Dimensions2<int>{10 + 4 + 6, 8 + 3 + 5}));
    EXPECT_EQ(balloon.position, (Point2<int>{600 - 20 + 3, 100 + 15 - 16}));
    ASSERT_TRUE(balloon.shown);
    EXPECT_EQ(widget_count(), before + 1) << "the frame only: the balloon takes no click";

    const Kit::Widget* frame = widgets->mWidgets.back();
    EXPECT_EQ(frame->mX, 583);
    EXPECT_EQ(frame->mY, 99);
    EXPECT_EQ(frame->mWidth, 20);
    EXPECT_EQ(frame->mHeight, 16);

    balloon.shown.reset();
    EXPECT_EQ(widget_count(), before) << "dropping what was shown takes it off the screen";
}

TEST_F(BuyerBalloonShowerTest, AClickableBalloonTakesPressesOnThePictureOnly)
{
    const std::size_t before = widget_count();
    int clicks = 0;
    BuyerBalloon balloon;
    balloon.picture = picture;
    balloon.on_click = [&] { ++clicks; };
    velto::petalines::show_buyer_balloon(balloon, buyer);
    EXPECT_EQ(widget_count(), before + 2) << "the frame and the handler over its picture";

    test_support::GuiDriver driver(*widgets);
    const struct {
        Point2<int> at;
        int clicks;
    } presses[] = {
        {{583 + 4, 99 + 3}, 1},          // the picture's top-left pixel
        {{583 + 4 + 9, 99 + 3 + 7}, 2},  // its bottom-right pixel
        {{583 + 1, 99 + 1}, 2},          // the frame's border
        {{583 + 4 + 10, 99 + 3}, 2},     // right of the picture
        {{300, 300}, 2},                 // elsewhere
    };
    for (const auto& press : presses) {
        driver.click(press.at.x, press.at.y);
        EXPECT_EQ(clicks, press.clicks) << press.at.x << "," << press.at.y;
    }

    balloon.shown.reset();
    EXPECT_EQ(widget_count(), before);
    driver.click(583 + 5, 99 + 4);
    EXPECT_EQ(clicks, 2) << "no handler is left behind";
}

// A control in front of the balloon that handles the select presses inside it.
class PressCatcher : public velto::kit::Control {
public:
    void test_event(velto::kit::TestResult& result, const velto::kit::events::Event& event) override
    {
        if (dynamic_cast<const velto::kit::SelectPressEvent*>(&event))
            result.set();
    }
    void process_event(velto::kit::ProcessResult& result, const velto::kit::events::Event& event) override
    {
        const auto& press = dynamic_cast<const velto::kit::SelectPressEvent&>(event);
        if (!hit_test(press.get_position()))
            return;
        ++caught;
        result.set();
    }
    int caught = 0;
};

TEST_F(BuyerBalloonShowerTest, APressHandledInFrontDoesNotReachTheBalloon)
{
    int clicks = 0;
    BuyerBalloon balloon;
    balloon.picture = picture;
    balloon.on_click = [&] { ++clicks; };
    velto::petalines::show_buyer_balloon(balloon, buyer);
    PressCatcher catcher;
    catcher.set_position({583 + 4, 99 + 3});
    catcher.set_dimensions({5, 8});
    widgets->AddWidget(static_cast<Kit::Widget*>(catcher.get_widget()));

    test_support::GuiDriver driver(*widgets);
    driver.click(583 + 4 + 2, 99 + 3 + 2);
    EXPECT_EQ(catcher.caught, 1);
    EXPECT_EQ(clicks, 0);
    driver.click(583 + 4 + 7, 99 + 3 + 2);
    EXPECT_EQ(catcher.caught, 1);
    EXPECT_EQ(clicks, 1) << "beside the catcher the balloon takes it";
    catcher.detach();
}

// A buyer's click hides the balloon it came from and may show the next one in its place.
TEST_F(BuyerBalloonShowerTest, AClickMayTakeItsOwnBalloonDown)
{
    const std::size_t before = widget_count();
    auto balloon = std::make_unique<BuyerBalloon>();
    balloon->picture = picture;
    int clicks = 0;
    balloon->on_click = [&] {
        ++clicks;
        balloon = std::make_unique<BuyerBalloon>();
        balloon->picture = picture;
        velto::petalines::show_buyer_balloon(*balloon, buyer);
    };
    velto::petalines::show_buyer_balloon(*balloon, buyer);
    test_support::GuiDriver driver(*widgets);
    driver.click(583 + 5, 99 + 4);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(balloon->is_clickable());
    EXPECT_EQ(widget_count(), before + 1) << "the new balloon's frame only";
    driver.click(583 + 5, 99 + 4);
    EXPECT_EQ(clicks, 1);
}

TEST_F(BuyerBalloonShowerTest, AShowerOfOnesOwnTakesThePlaceOfTheFrame)
{
    const std::size_t before = widget_count();
    int shown = 0;
    velto::petalines::set_buyer_balloon_shower([&](BuyerBalloon&, velto::kit::Control&) { ++shown; });
    BuyerBalloon balloon;
    balloon.picture = picture;
    velto::petalines::show_buyer_balloon(balloon, buyer);
    velto::petalines::set_buyer_balloon_shower({});
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(widget_count(), before);
    EXPECT_FALSE(balloon.shown);

    velto::petalines::show_buyer_balloon(balloon, buyer);
    EXPECT_EQ(widget_count(), before + 1) << "the default again";
}

}  // namespace
