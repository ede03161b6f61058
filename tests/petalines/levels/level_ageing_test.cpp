// Ageing of the flowers that move: turns_to_ill lowered every dec_turns moved cells but never
// below 1, grass and dead flowers never ageing, a flower falling ill at turns_to_ill and dying the
// next time it moves, and the dead count that removals and heals lower again.
#include "petalines/levels/level_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace level_fixture;

struct Built : Fixture {
    Built() : Built(default_desc()) {}
    explicit Built(LevelDesc d) : Fixture(std::move(d)) { level->build_screen(root); }
};

TEST(LevelAgeing, TurnsToIllIsLoweredByMovedCellsAndNeverBelowOne)
{
    struct Case {
        std::int32_t dec_turns, turns_to_ill, moves, expected, moves_since;
    };
    const Case cases[] = {
        {3, 2, 3, 1, 0},   // one rotation: three moved cells
        {3, 2, 9, 1, 0},   // lowered again and again, held at 1
        {3, 9, 8, 7, 2},   // two lowerings, two moves since the last
        {0, 2, 30, 2, 0},  // 0 switches the lowering off
        {1, -4, 1, 1, 0},  // a floor even below it
        {2, 5, 1, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dec " << c.dec_turns << " turns " << c.turns_to_ill << " moves "
                                        << c.moves);
        LevelDesc desc = Fixture::default_desc();
        desc.dec_turns = c.dec_turns;
        desc.turns_to_ill = c.turns_to_ill;
        Built f(desc);
        f.cell(0, 0).set_kind(cell_type_grass);  // the count is of moves, whatever moves
        for (int i = 0; i < c.moves; ++i)
            f.move({0, 0});
        EXPECT_EQ(f.level->turns_to_ill(), c.expected);
        EXPECT_EQ(f.level->moves_since_decrement(), c.moves_since);
    }
}

TEST(LevelAgeing, AFlowerFallsIllAtTurnsToIllAndDiesWhenMovedAgain)
{
    Built f;  // turns_to_ill 3
    f.cell(1, 0).set_age(1);
    f.move({1, 0});
    EXPECT_EQ(f.cell(1, 0).health(), cell_healthy);
    EXPECT_EQ(f.cell(1, 0).age(), 2);
    EXPECT_FALSE(f.level->cell_fell_ill());
    EXPECT_TRUE(f.manager().sounds.empty());

    f.move({1, 0});
    EXPECT_EQ(f.cell(1, 0).health(), cell_ill);
    EXPECT_EQ(f.cell(1, 0).age(), 3) << "falling ill keeps the age";
    EXPECT_TRUE(f.level->cell_fell_ill());
    EXPECT_EQ(f.level->last_ill_cell(), CellIndex(1, 0));
    EXPECT_EQ(f.manager().sounds, (std::vector<std::string>{"/board/ill"}));
    EXPECT_EQ(f.manager().refreshed, (CellList{{1, 0}}));
    EXPECT_EQ(f.level->dead_count(), 0);

    f.move({1, 0});
    EXPECT_EQ(f.cell(1, 0).health(), cell_dead);
    EXPECT_TRUE(f.level->cell_died());
    EXPECT_EQ(f.level->dead_count(), 1);
    EXPECT_EQ(f.parts().dead_counter->count, 1);
    EXPECT_EQ(f.manager().sounds, (std::vector<std::string>{"/board/ill", "/board/dead"}));
    EXPECT_EQ(f.manager().refreshed, (CellList{{1, 0}, {1, 0}}));

    // A dead flower moves without ageing and without dying twice.
    f.move({1, 0});
    EXPECT_EQ(f.cell(1, 0).age(), 4);
    EXPECT_EQ(f.level->dead_count(), 1);
    EXPECT_EQ(f.manager().sounds.size(), 2u);
}

TEST(LevelAgeing, GrassAndDeadFlowersDoNotAge)
{
    Built f;
    f.cell(0, 0).set_kind(cell_type_grass);
    f.cell(0, 0).set_age(7);
    f.cell(2, 1).set_health(cell_dead);
    for (int i = 0; i < 5; ++i) {
        f.move({0, 0});
        f.move({2, 1});
    }
    EXPECT_EQ(f.cell(0, 0).age(), 7);
    EXPECT_EQ(f.cell(0, 0).health(), cell_healthy);
    EXPECT_EQ(f.cell(2, 1).age(), 0);
    EXPECT_EQ(f.level->dead_count(), 0);
    EXPECT_TRUE(f.manager().sounds.empty());
}

TEST(LevelAgeing, AnIllFlowerMovedAgainDiesAtOnceAndTheListenersHearIt)
{
    struct DeathWatch : GameEventsListener {
        void on_cell_died(BoardManager&, const CellIndex& cell) override { died.push_back(cell); }
        CellList died;
    } watch;
    Built f;
    f.game.list.add(&watch);
    // Loaded ill with its age at the limit, as a flower that fell ill earlier.
    f.cell(2, 0).set_health(cell_ill);
    f.cell(2, 0).set_age(3);
    f.move({2, 0});
    EXPECT_EQ(f.cell(2, 0).health(), cell_dead);
    EXPECT_EQ(watch.died, (CellList{{2, 0}}));
    f.game.list.remove(&watch);
}

TEST(LevelAgeing, DeadCellsRemovedOrHealedLowerTheCountAndTheLimitLoses)
{
    LevelDesc desc = Fixture::default_desc();
    desc.dead_limit = 2;
    desc.turns_to_ill = 1;
    Built f(desc);
    EXPECT_FALSE(f.level->is_lost());
    for (const CellIndex cell : {CellIndex(0, 0), CellIndex(1, 0)}) {
        f.cell(cell.x, cell.y).set_health(cell_ill);
        f.move(cell);
    }
    EXPECT_EQ(f.level->dead_count(), 2);
    EXPECT_TRUE(f.level->is_lost());

    // Only a dead flower's removal counts.
    f.level->on_cell_removed(f.manager(), {2, 1});
    EXPECT_EQ(f.level->dead_count(), 2);
    f.level->on_cell_removed(f.manager(), {0, 0});
    EXPECT_EQ(f.level->dead_count(), 1);
    EXPECT_EQ(f.parts().dead_counter->count, 1);
    EXPECT_FALSE(f.level->is_lost());
    f.level->on_dead_cell_healed();
    EXPECT_EQ(f.level->dead_count(), 0);
    EXPECT_EQ(f.parts().dead_counter->count, 0);
}

TEST(LevelAgeing, ListenersHearTheButterfliesAndCombsBeforeTheLevel)
{
    Fixture f;
    const auto& listeners = f.game.list.listeners();
    ASSERT_EQ(listeners.size(), 3u);
    EXPECT_EQ(listeners[0], static_cast<GameEventsListener*>(f.game.butterflies));
    EXPECT_EQ(listeners[1], static_cast<GameEventsListener*>(&f.level->combs_manager()));
    EXPECT_EQ(listeners[2], static_cast<GameEventsListener*>(f.level.get()));
    EXPECT_EQ(f.game.butterflies->budget, 2);
    f.level.reset();
    EXPECT_TRUE(f.game.list.listeners().empty());
}

}  // namespace
