// The adventure map's shop over the shipped data of each language: with wares in the shop, a player
// who has not seen the shop's hint gets it over the map as it opens (its mask and the shop button's
// looks are found), and the button stands on the screen clear of the navigator and the menu button.
#include "data/shipped_skin.h"
#include "petalines/desc/levels_desc.h"
#include "petalines/map/global_map_screen.h"
#include "petalines/map/map_session.h"
#include "petalines/screens/menus/start_location_screen.h"
#include "petalines/tutorial/tutorial_session.h"
#include "petalines/users/user.h"
#include "support/gui_driver.h"
#include "velto/kit/gui/basic_screen.h"
#include "velto/kit/gui/screen_system.h"
#include "velto/kit/gui/skin/skin.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace velto::petalines;

// A new adventure at its first location, with three bonuses in the shop; every screen it is asked
// for is an empty one.
struct NewAdventure : MapSession, TutorialSession, StartLocationSession {
    bool has_game() override { return true; }
    bool exit_flag() override { return false; }
    void set_exit_flag(bool) override {}
    void finish_game() override {}
    User* current_user() override { return &user; }
    TutorialSession& tutorial_session() override { return *this; }
    StartLocationSession& start_location_session() override { return *this; }
    bool new_bonus_flag() override { return false; }
    void clear_new_bonus_flag() override {}
    bool has_level() override { return false; }
    std::string mode_name() override { return "adventure"; }
    const LevelsDesc& levels_desc() override { return levels; }
    bool is_location_open(const std::string& location) override { return open.count(location) != 0; }
    std::int32_t location_progress(const std::string&) override { return 0; }
    void complete_location(const std::string&) override {}
    std::size_t shop_size() override { return 3; }
    GameStat* game_stat() override { return nullptr; }
    MapGameScreen make_game_screen() override { return {screen(), {}, nullptr}; }
    MapHeldScreen make_shop_screen() override { return screen(); }
    MapGameMenu make_game_menu_screen() override
    {
        return {screen(), [] { return false; }};
    }
    MapHeldScreen make_adventure_complete_screen() override { return screen(); }
    MapHeldScreen make_message_screen(const std::wstring&) override { return screen(); }
    MapHeldScreen make_start_location_screen(const std::string&, std::int32_t, IntroReadMap&, bool) override
    {
        return screen();
    }
    void set_tutorial_active(bool) override {}
    void clear_board_selection() override {}
    void switch_level(const std::string&, std::int32_t) override {}

    static MapHeldScreen screen() { return boost::make_shared<velto::kit::BasicScreen>(); }

    LevelsDesc levels{"root/adventure", "xml/levels.xml"};
    User user;
    std::set<std::string> open{"prehistory", "grandma_home"};
};

class ShippedMapShop : public ::testing::TestWithParam<const char*> {
protected:
    ShippedMapShop() { shipped.use_game_screen(32); }
    ~ShippedMapShop() override { system.discard_all(); }

    data_test::ShippedSkin shipped{GetParam()};
    data_test::LanguageProperties properties{GetParam()};
    NewAdventure session;  // outlives the screens, which the destructor discards first
    velto::kit::ScreenSystem system{shipped.app().mWidgetManager, nullptr};
};

TEST_P(ShippedMapShop, TheShopHintShowsOverTheMapAndTheButtonStandsClearOfTheRest)
{
    const auto map = boost::make_shared<GlobalMapScreen>(session);
    ASSERT_NO_THROW({
        system.push(map);
        system.process_commands();
    });
    ASSERT_NE(map->tutorial_screen(), nullptr) << "no shop hint";
    EXPECT_EQ(system.top(), map->tutorial_screen());

    velto::kit::ImagePushButton& shop = map->shop_button();
    EXPECT_TRUE(shop.is_visible());
    ASSERT_TRUE(shop.get_normal_image());
    const auto at = shop.get_position();
    const auto size = shop.get_dimensions();
    EXPECT_EQ(size.width, shop.get_normal_image()->GetWidth());
    EXPECT_EQ(size.height, shop.get_normal_image()->GetHeight());
    velto::kit::Skin& skin = *velto::kit::skin();
    const int navigator_top = skin.position("root/global_map/map_navigator").y;
    EXPECT_TRUE(at.x >= 0 && at.y >= 0 && at.x + size.width <= 800 && at.y + size.height <= navigator_top)
        << at.x << "," << at.y;
    const auto menu = skin.position("root/global_map/menu_button");
    const auto menu_size = skin.dimensions("root/global_map/menu_button");
    EXPECT_TRUE(at.y >= menu.y + menu_size.height || at.x + size.width <= menu.x) << "on the menu button";
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedMapShop, ::testing::Values("en", "ru"));

}  // namespace
