/*
 * The fixture builds the skin before each test from the two inline documents, plus solid-colour
 * images and test fonts registered under resource ids. It then sets both the driver's area and the
 * kit's screen size to 800 by 600. Tests drive it through frame, settle and click, which run the
 * shared menu helpers over the one screen system. When the game screen must sit on something,
 * push_below first lays a plain screen underneath. FakeShopGame stands in for the game behind the
 * shop, and log_lines turns captured log text into lines a test can compare.
 */
#pragma once
// The play screens' test world: the menu screens' widget manager, screen system and recording
// fonts, with a skin and language texts of the game screen, its dialogs and the shop, and a game
// whose gold, bonus catalogue and inventory are real.
#include "kit/widgets/widget_manager.h"
#include "petalines/board/game_events_listener_list.h"
#include "petalines/bonuses/bonus_inventory.h"
#include "petalines/bonuses/bonus_shop.h"
#include "petalines/screens/game_services.h"
#include "petalines/screens/menu_fixture.h"
#include "petalines/stats/game_stat.h"
#include "support/gui_driver.h"
#include "velto/kit/gui/screen_system.h"
#include "velto/kit/gui/widget_test_support.h"
#include "velto/log_capture.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace play_test {

// Layout for every screen under test; the shop gives each of its three bonuses the same inner
// layout, shifted by 100 along x for each bonus.
inline const char* const skin_xml = R"(<root>
  <pause_screen><text position="400,100" dimensions="201,60" color="1,2,3"/></pause_screen>
  <game_menu><exit_game position="200,50"/><options position="200,100"/><cancel position="200,150"/></game_menu>
  <shop_screen>
    <money position="20,10"/><ok position="100,300"/><cancel position="250,300"/>
    <cut position="20,60"><image position="5,5"/><buy position="0,70" dimensions="30,20"/>
      <sell position="40,70" dimensions="30,20"/><count_text position="60,10"/><price_text position="60,40"/></cut>
    <heal_all_ill position="120,60"><image position="5,5"/><buy position="0,70" dimensions="30,20"/>
      <sell position="40,70" dimensions="30,20"/><count_text position="60,10"/><price_text position="60,40"/></heal_all_ill>
    <heal_all position="220,60"><image position="5,5"/><buy position="0,70" dimensions="30,20"/>
      <sell position="40,70" dimensions="30,20"/><count_text position="60,10"/><price_text position="60,40"/></heal_all>
  </shop_screen>
  <level_stat><ok position="150,300"/><header position="200,10"/>
    <table position="20,60"><row height="25"/><col_0 width="200"/><col_1 width="100"/></table></level_stat>
  <level_failed><ok position="150,300"/><header_1 position="200,10"/><header_2 position="200,35"/>
    <table position="20,60"><row height="25"/><col_0 width="200"/><col_1 width="100"/></table></level_failed>
  <game_over><ok position="150,300"/><header position="200,10"/>
    <table position="20,60"><row height="25"/><col_0 width="200"/><col_1 width="100"/></table></game_over>
  <adventure_complete_screen><ok position="150,300"/><header_1 position="200,10"/><header_2 position="200,35"/>
    <table position="20,60"><row height="25"/><col_0 width="200"/><col_1 width="100"/></table>
  </adventure_complete_screen>
  <game><menu_button position="700,10"/></game>
  <message_screen><ok position="200,150"/><yes position="100,150"/><no position="300,150"/>
    <text position="20,20" dimensions="360,100" color="10,20,30"/></message_screen>
</root>
)";

// The shop texts carry %count% and %price% markers, so a test can look for the numbers the screen
// puts in their place.
inline const char* const texts_xml = R"(<root>
  <buttons>
    <ok label="OK"/><yes label="Yes"/><no label="No"/><exit_game label="AVi"/><options_but label="Options"/>
    <return label="Back"/><shop_apply label="Buy"/><shop_cancel label="Cancel"/><menu label="Menu"/>
  </buttons>
  <pause_screen text="Paused"/>
  <headers level_stat="Well done" level_failed_1="Lost" level_failed_2="Try again" game_over="Game over"
           adventure_complete_1="The end" adventure_complete_2="Thanks"/>
  <level_stat points="Points" gold="Gold" turns="Turns" max_avalanche="Chain" combs="Combs"
              butterflyes="Butterflies" time_text="Time" points_for_gold="For gold" total_points="Total"/>
  <level_failed lives="Lives"/>
  <shop><count text="have %count%"/><price text="%price% gold"/></shop>
  <tooltips bonus_desc_cut="Cuts three" bonus_desc_heal_all="Heals all" bonus_not_on_sale="Not yet"/>
  <rotate_ill_warning text="Rotate the ill one?"/>
</root>
)";

// Parameterised cases go by their name field, in test names and in printed parameters.
struct CaseName {
    template <class Info>
    std::string operator()(const Info& info) const
    {
        // GoogleTest accepts only letters, digits and underscores in generated test names, so each
        // case's name field must keep to them.
        return info.param.name;
    }
};

// The game's side of the shop: real gold, catalogue and inventory, prices by id.
class FakeShopGame : public velto::petalines::ShopGame {
public:
    velto::petalines::GameStat& stat() override { return stat_; }
    velto::petalines::BonusShop& shop() override { return shop_; }
    velto::petalines::BonusInventory& bonuses() override { return inventory; }
    std::int32_t price_of(const velto::petalines::Bonus& bonus) const override
    {
        // Ids missing from prices cost 0, so a test sets only the prices it checks.
        const auto found = prices.find(bonus.id());
        return found == prices.end() ? 0 : found->second;
    }
    void clear_new_bonus_flag() override { new_bonus = false; }

    velto::petalines::GameEventsListenerList listeners;
    // listeners is declared first, because the stat is built from it and members initialise in
    // declaration order.
    velto::petalines::GameStat stat_{listeners, {}};
    velto::petalines::BonusShop shop_;
    velto::petalines::BonusInventory inventory;
    std::map<std::string, std::int32_t> prices;
    // Starts true so a test can see that clear_new_bonus_flag was called by the flag turning
    // false.
    bool new_bonus = true;
};

// The lines the screens wrote to the game's log, in order, without the channel's prefix.
inline std::vector<std::string> log_lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // Strips everything up to and including the first "] ": "[game] bought cut" becomes
        // "bought cut". A line without that marker is kept whole, and empty text yields no lines.
        const auto prefix = line.find("] ");
        lines.push_back(prefix == std::string::npos ? line : line.substr(prefix + 2));
    }
    return lines;
}

class PlayScreensTest : public ::testing::Test {
protected:
    PlayScreensTest()
    {
        for (const char* id :
             {"root/button/normal/font", "root/pause_screen/font", "root/shop_screen/font",
              "root/shop_screen/bonuses/font", "root/fonts/headers", "root/level_stat/table/font",
              "root/level_failed/table/font", "root/game_over/table/font", "root/adventure_complete_screen/table/font",
              "root/tooltips/tooltip/font", "root/message_screen/font"}) {
            // Each id gets its own TestFont, kept in fonts under the same id so a test can inspect
            // the font a given screen drew with.
            fonts[id] = boost::make_shared<gui_test::TestFont>();
            skin_files.resources.add_font(id, fonts[id]);
        }
        skin_files.resources.add_image("root/shop_screen/gold", gui_test::solid_image(40, 30, 0xFFFFD700u));
        // Every bonus gets a normal image and a /disabled image of the same 50 by 50 size.
        for (const char* bonus : {"cut", "heal_all_ill", "heal_all"}) {
            const std::string path = std::string("root/shop_screen/") + bonus;
            skin_files.resources.add_image(path, gui_test::solid_image(50, 50, 0xFF00FF00u));
            skin_files.resources.add_image(path + "/disabled", gui_test::solid_image(50, 50, 0xFF808080u));
        }
        skin_files.resources.add_image("root/game/decor", gui_test::solid_image(800, 600, 0x00000000u));
        // meadow is the background name FakeLevel reports by default, so the game screen finds
        // this image without further setup.
        skin_files.resources.add_image("root/game/background/meadow", gui_test::solid_image(800, 600, 0xFF102030u));
        skin_files.resources.add_image("root/game/menu_button/menu_back", gui_test::solid_image(80, 30, 0xFF000080u));
        // Each dialog gets a background of its own width and height, stored under
        // root/<name>/background by the loop below.
        const std::pair<const char*, std::pair<int, int>> backgrounds[] = {{"pause_screen", {800, 200}},
                                                                           {"game_menu", {400, 200}},
                                                                           {"shop_screen", {400, 350}},
                                                                           {"level_stat", {400, 350}},
                                                                           {"level_failed", {400, 350}},
                                                                           {"game_over", {400, 350}},
                                                                           {"adventure_complete_screen", {400, 350}},
                                                                           {"message_screen", {400, 200}}};
        for (const auto& [name, size] : backgrounds)
            skin_files.resources.add_image(std::string("root/") + name + "/background",
                                           gui_test::solid_image(size.first, size.second, 0xFF203040u));
        // Called only after every font and image has been registered.
        skin_files.create();
        test_support::GuiDriver::set_area(manager, 800, 600);
        // Both sizes match the 800 by 600 full-screen images above.
        velto::kit::set_screen_size(800, 600);
    }
    // Discards every screen while the manager, driver, fonts and app are still alive, since the
    // destructor body runs before any member is destroyed.
    ~PlayScreensTest() override { system.discard_all(); }

    void frame(int count = 1) { menu_test::run_frames(system, driver, count); }
    // Enough frames for a dialog's fade-in to end.
    void settle() { frame(60); }
    void click(velto::kit::Control& control) { menu_test::click_centre(driver, control); }
    velto::screens::Screen* top() const { return system.top().get(); }
    // A plain full screen at the bottom, as the map lies under the game screen.
    boost::shared_ptr<velto::kit::BasicScreen> push_below()
    {
        auto below = boost::make_shared<velto::kit::BasicScreen>(&system, std::string());
        system.push(below);
        // One frame puts the pushed screen in place before the test pushes the game screen over
        // it.
        frame();
        return below;
    }

    gui_test::SkinFixture skin_files{skin_xml, texts_xml};
    std::map<std::string, boost::shared_ptr<gui_test::TestFont>> fonts;
    // Member order matters: the screen system takes the manager's address, the driver takes the
    // manager and the app takes the system, so each is declared after what it uses.
    Kit::WidgetManager manager{nullptr};
    velto::kit::ScreenSystem system{&manager, nullptr};
    test_support::GuiDriver driver{manager};
    menu_test::FakeApp app{system};
};

}  // namespace play_test
