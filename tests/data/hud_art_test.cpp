// The game screen's HUD over the shipped data of each language: every HUD control builds from the
// shipped skin, texts and properties, takes its place on the screen from the language properties
// (none left at the holders' default place and size), stays apart from the others and from the
// buyers' roll, and holds its pieces; the heart beats in a loop. With PETALINES_SCREEN_SHOTS naming
// a folder, the HUD is drawn over the first location's background and written there.
#include "data/shipped_skin.h"
#include "imagelib/image_lib.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "petalines/board/game_events_listener_list.h"
#include "petalines/controls/hud/covered_cells_progress_control.h"
#include "petalines/controls/hud/dead_limit_control.h"
#include "petalines/controls/hud/game_stat_control.h"
#include "petalines/controls/hud/lives_control.h"
#include "petalines/controls/hud/menu_button.h"
#include "petalines/controls/hud/time_control.h"
#include "petalines/stats/game_stat.h"
#include "petalines/stats/lives.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace velto::petalines;

struct Placed {
    std::string name;
    velto::kit::Control* control;
};

bool apart(const Placed& a, const Placed& b)
{
    const auto pa = a.control->get_position(), pb = b.control->get_position();
    const auto da = a.control->get_dimensions(), db = b.control->get_dimensions();
    return pa.x + da.width <= pb.x || pb.x + db.width <= pa.x || pa.y + da.height <= pb.y || pb.y + db.height <= pa.y;
}

class ShippedHud : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedHud, EveryControlBuildsInItsOwnPlaceWithItsPieces)
{
    data_test::ShippedSkin shipped(GetParam());
    data_test::LanguageProperties properties(GetParam());
    velto::kit::Skin& skin = *velto::kit::skin();

    GameEventsListenerList listeners;
    GameStat stat{listeners, {}};
    stat.add_points(12450);
    stat.set_gold(37);
    Lives lives("adventure", "no_such_levels.xml");
    velto::kit::Control screen;
    screen.set_dimensions({800, 600});
    DeadLimitControl spider("root/dead_limit_control", 5, 2);
    GameStatControl stats("root/game_stat", stat);
    LivesControl hearts(lives, "root/lives_control");
    TimeControl clock("root/time");
    clock.set_time(95);
    RemoveSpecCellsProgressControl progress("root/remove_spec_cell_progress");
    progress.set_total(10);
    progress.set_current(4);
    progress.set_icon(skin.image("root/cell_skin/simple/web"));
    // The game screen's menu button, as the game screen builds it.
    MenuButton menu(&screen, "root/game/menu_button");
    const std::vector<Placed> placed = {{"dead limit", &spider}, {"statistics", &stats},  {"lives", &hearts},
                                        {"time", &clock},        {"progress", &progress}, {"menu", &menu}};

    // The buyers' roll hangs at the right edge from the top.
    const auto roll_at = skin.position("root/bouquets");
    const auto roll_size = skin.dimensions("root/bouquets");
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const auto& [name, control] = placed[i];
        const auto at = control->get_position();
        const auto size = control->get_dimensions();
        EXPECT_FALSE(at.x == 0 && at.y == 0 && size.width == 50 && size.height == 50) << name << " has no place";
        EXPECT_TRUE(at.x >= 0 && at.y >= 0 && at.x + size.width <= 800 && at.y + size.height <= 600) << name;
        EXPECT_TRUE(at.x + size.width <= roll_at.x || at.y >= roll_at.y + roll_size.height)
            << name << " lies on the buyers' roll";
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_TRUE(apart(placed[i], placed[j])) << name << " and " << placed[j].name << " overlap";
    }

    // The pieces fit their controls.
    const auto fits = [](const Kit::ImagePtr& image, velto::kit::Control& control, const std::string& name) {
        ASSERT_TRUE(image) << name;
        EXPECT_LE(image->GetWidth(), control.get_dimensions().width) << name;
        EXPECT_LE(image->GetHeight(), control.get_dimensions().height) << name;
    };
    fits(skin.image("root/dead_limit_control/spider"), spider, "spider");
    fits(skin.image("root/lives_control/life_back"), hearts, "life back");
    fits(skin.image("root/gathered_petalines_control/back"), progress, "progress");
    fits(skin.image("root/game/menu_button/menu_back"), menu, "menu back");

    // The adventure map's menu button stands on the same plate, on the screen, clear of the
    // navigator bar along the bottom.
    MenuButton map_menu(&screen, "root/global_map/menu_button");
    const auto map_menu_at = map_menu.get_position();
    const auto map_menu_size = map_menu.get_dimensions();
    EXPECT_TRUE(map_menu_at.x >= 0 && map_menu_at.y >= 0 && map_menu_at.x + map_menu_size.width <= 800 &&
                map_menu_at.y + map_menu_size.height <= skin.position("root/global_map/map_navigator").y)
        << "map menu at " << map_menu_at.x << "," << map_menu_at.y;
    fits(skin.image("root/global_map/menu_button/menu_back"), map_menu, "map menu back");
    const auto gold = skin.position("root/game_stat/gold_back");
    EXPECT_LE(gold.x + skin.image("root/game_stat/gold_back")->GetWidth(), stats.get_dimensions().width);

    // The heart is an animation that beats over and over.
    EXPECT_GT(hearts.heart().get_dimensions().width, 0);
    EXPECT_LT(hearts.heart().get_dimensions().width, skin.image("root/lives_control/heart")->GetWidth());
    hearts.calculate(5.0f);
    EXPECT_TRUE(hearts.heart().is_playing()) << "the heart stopped";

    for (const char* key : {"root/tooltips/@dead_limit_hint", "root/tooltips/@points_hint", "root/tooltips/@gold_hint",
                            "root/tooltips/@lives_hint", "root/tooltips/@game_menu_button",
                            "root/level_complete/@text_1", "root/level_complete/@text_2"})
        EXPECT_TRUE(skin.text_exists(key)) << key;
    EXPECT_TRUE(skin.find_font("root/level_complete_text/font"));

    if (const char* folder = std::getenv("PETALINES_SCREEN_SHOTS")) {
        Kit::MemoryImage picture;
        picture.Create(800, 600);
        {
            Kit::Graphics g(&picture);
            g.DrawImage(skin.image("root/game/background/grandma_home").get(), 0, 0);
            g.DrawImage(skin.image("root/game/decor").get(), 0, 0);
            g.DrawImage(skin.image("root/bouquets/roll").get(), roll_at.x, roll_at.y);
        }
        for (const auto& [name, control] : placed) {
            Kit::Graphics g(&picture);  // each control leaves its own clip behind
            control->draw_to(&g, control->get_position().x, control->get_position().y);
        }
        ImageLib::Image image(800, 600);
        std::memcpy(image.GetBits(), picture.GetBits(), 800 * 600 * sizeof(std::uint32_t));
        ImageLib::SavePngFile(std::string(folder) + "/" + GetParam() + "_hud.png", image);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedHud, ::testing::Values("en", "ru"));

}  // namespace
