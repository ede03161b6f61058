// The levels the real game makes get the game's own services: the survival clock starts at the
// time the levels document gives, and once it has run out the level lives on the game's gold,
// which drains a coin at a time, and is lost only when the gold is gone.
#include "petalines/play/level_kinds_operations.h"

#include "petalines/game/game.h"
#include "petalines/game/game_stat.h"
#include "petalines/levels/kinds/survival_level.h"
#include "play_world.h"

#include <gtest/gtest.h>

namespace {

using namespace velto::petalines;

constexpr const char* survival_xml = R"(<?xml version="1.0" encoding="utf-8"?>
<root>
  <boards>
    <small width="3" height="2" position="100,50" dimensions="120,80" cells="1,1,1, 1,1,1"/>
  </boards>
  <survival board="small" mode="survival" background="meadow_bg" petalines_count="5" petalines_set="spring"
            skin_size_set="big" turns_to_ill="9" dead_limit="3">
    <survival><level/></survival>
  </survival>
  <survival_time time="45"/>
  <lives><at_start adventure="3" survival="1"/></lives>
</root>
)";

TEST(GameLevels, TheSurvivalClockRunsTheDocumentsTimeThenLivesOnTheGamesGold)
{
    play_world::PlayWorld world;
    test_support::write_file(world.document, survival_xml);
    Game game("root", survival_mode, nullptr, world.document);
    ASSERT_TRUE(game.switch_level("survival", 0));
    auto* level = dynamic_cast<SurvivalLevel*>(game.level());
    ASSERT_NE(level, nullptr);
    EXPECT_FLOAT_EQ(level->clock().time_left(), 45.0f);

    game.stat().set_gold(2);
    level->update_kind(45.5f);
    EXPECT_TRUE(level->clock().is_expired());
    EXPECT_FALSE(level->is_lost()) << "the gold keeps the level going";
    for (int second = 0; second < 4 && game.stat().gold() > 0; ++second)
        level->update_kind(1.0f);
    EXPECT_EQ(game.stat().gold(), 0) << "the gold drains from the game's wallet";
    EXPECT_TRUE(level->is_lost());
}

}  // namespace
