// The game's levels as the installed level kinds make them: a survival level runs on the
// document's survival time and on the game's gold, so the coins pay for time once the clock is out.
#include "petalines/play/level_kinds_operations.h"

#include "petalines/game/game.h"
#include "petalines/levels/kinds/survival_level.h"
#include "petalines/play/play_world.h"
#include "petalines/stats/game_stat.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace velto::petalines;

constexpr const char* survival_xml = R"(<?xml version="1.0" encoding="utf-8"?>
<root>
  <boards>
    <small width="3" height="2" position="100,50" dimensions="120,80" cells="1,1,1, 1,1,1"/>
  </boards>
  <survival board="small" mode="survival" background="meadow_bg" petalines_count="5" petalines_set="spring"
            skin_size_set="big" turns_to_ill="9" dead_limit="3">
    <survival>
      <level/>
    </survival>
  </survival>
  <survival_time time="7"/>
  <lives><at_start adventure="3" survival="1"/></lives>
</root>
)";

TEST(LevelKindsOperations, ASurvivalLevelRunsOnTheDocumentsTimeAndTheGamesGold)
{
    play_world::PlayWorld world;
    const std::string document = world.folder.file("survival.xml");
    test_support::write_file(document, survival_xml);
    Game game("root", survival_mode, nullptr, document);
    std::unique_ptr<Level> made = level_kinds_operations().make(game, "survival", 0);
    auto* level = dynamic_cast<SurvivalLevel*>(made.get());
    ASSERT_NE(level, nullptr);
    EXPECT_FLOAT_EQ(level->clock().time_left(), 7.0f);

    game.stat().set_gold(2);
    level->update_kind(8.0f);
    ASSERT_TRUE(level->clock().is_expired());
    EXPECT_FALSE(level->is_lost()) << "the game's gold pays for the time";
    // A second later a coin falls due and is taken from the game's gold.
    level->update_kind(1.0f);
    EXPECT_EQ(game.stat().gold(), 1);
    game.stat().set_gold(0);
    EXPECT_TRUE(level->is_lost());
}

}  // namespace
