#pragma once
// A real game's world for the tests of the play adapters: a small levels document of one
// "clear_weed" level at "meadow" index 0, the test skin with the keys the level's controls read,
// and the level kinds installed (the operations before are put back afterwards).
#include "petalines/fixture/skin_fixture.h"
#include "petalines/game/level_operations.h"
#include "petalines/play/level_kinds_operations.h"
#include "support/temp_dir.h"

#include <string>

namespace play_world {

using namespace velto::petalines;

inline constexpr const char* levels_xml = R"(<?xml version="1.0" encoding="utf-8"?>
<root>
  <boards>
    <small width="3" height="2" position="100,50" dimensions="120,80" cells="1,1,1, 1,1,1"/>
  </boards>
  <adventure board="small" background="meadow_bg" petalines_count="5" petalines_set="spring" skin_size_set="big" turns_to_ill="9"
             dead_limit="3">
    <meadow>
      <level mode="clear_weed" count="2"/>
    </meadow>
  </adventure>
  <lives><at_start adventure="3" survival="1"/></lives>
</root>
)";

// The keys the level's controls read.
inline petalines_fixture::SkinExtras hud_skin()
{
    petalines_fixture::SkinExtras extras;
    extras.images = {{"root/dead_limit_control/spider", 30, 30, 0xFF000000},
                     {"root/butterfly/gold", 6, 6, 0xFFFFD000},
                     {"root/game_stat/gold_back", 30, 10, 0xFF808000},
                     {"root/game_stat/points_back", 40, 10, 0xFF008080},
                     {"root/lives_control/life_back", 20, 20, 0xFF800000},
                     {"root/lives_control/heart", 8, 8, 0xFFFF0000},
                     {"root/gathered_petalines_control/back", 20, 40, 0xFF204020},
                     {"root/gathered_petalines_control/fore", 20, 40, 0x00000000},
                     {"root/gathered_petalines_control/fill", 20, 40, 0xFF40A040}};
    for (int i = 0; i < 4; ++i)
        extras.images.push_back({"root/level_complete_effect_star/t" + std::to_string(i), 4, 4, 0xFFFFFFFF});
    extras.fonts = {"root/dead_limit_control/font", "root/level_complete_text/font", "root/fonts/game_stat",
                    "root/lives_control/font", "root/time/font"};
    extras.skin_xml = "<level_complete_text position=\"400,250\"/>";
    extras.texts_xml = "<level_complete text_1=\"a\" text_2=\"b\"/>";
    return extras;
}

struct PlayWorld {
    petalines_fixture::SkinFixture skin{hud_skin()};
    test_support::TempDir folder;
    std::string document = folder.file("levels.xml");
    LevelOperations before = level_operations();
    PlayWorld()
    {
        test_support::write_file(document, levels_xml);
        install_level_kinds();
    }
    ~PlayWorld() { install_level_operations(before); }
};

}  // namespace play_world
