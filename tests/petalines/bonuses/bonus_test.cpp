// The bonuses on the real board: the refusal rule of a use, the cut's removals and sound, the two
// heals acting when each cell's shake ends, and the level's dead count.
#include "petalines/bonuses/bonus.h"

#include "petalines/fixture/real_board.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace real_board;

// The three cells the cut tests aim at: (0, 0), (1, 0) and (0, 1).
const CellList top_left{{0, 0}, {1, 0}, {0, 1}};

TEST(CutBonus, RefusedOnAFixedBusyOrOffBoardCellAndNothingHappens)
{
    struct Case {
        const char* name;
        std::int32_t middle_code;
        bool busy;
    };
    // In each case (1, 0) is unusable in a different way: a fixed board code, no board cell, or a
    // view already busy.
    for (const Case& c : {Case{"fixed", board_code_random | board_code_fixed, false},
                          Case{"no board cell", board_code_no_cell, false}, Case{"busy", board_code_random, true}}) {
        // The third argument lists the board codes in row-major order, so the middle code belongs
        // to (1, 0).
        RealBoard board({"012", "345"}, {6}, {1, c.middle_code, 1, 1, 1, 1});
        if (c.busy)
            board.views->at(1, 0).add_busy();
        // Recorded so the test can check that the refused use neither holds nor releases the view.
        const std::int32_t busy_before = board.views->at(1, 0).is_busy();
        // One unusable cell makes the whole use fail. The rows and sounds stay unchanged even
        // after the board runs.
        EXPECT_FALSE(CutBonus().use(*board.manager, top_left)) << c.name;
        board.run();
        EXPECT_TRUE(board.sounds.empty()) << c.name;
        EXPECT_EQ(board.row(0), "012") << c.name;
        EXPECT_EQ(board.row(1), "345") << c.name;
        EXPECT_EQ(board.views->at(1, 0).is_busy(), busy_before) << c.name;
    }
}

TEST(CutBonus, TwoEmptyCellsAreAcceptedAndOnlyTheFlowerIsRemoved)
{
    RealBoard board({"012", "345"}, {6});
    // Only (0, 0) of the three target cells still holds a flower.
    board.cell(1, 0).set_kind(cell_type_none);
    board.cell(0, 1).set_kind(cell_type_none);
    ASSERT_TRUE(CutBonus().use(*board.manager, top_left));
    EXPECT_EQ(board.sounds, std::vector<std::string>{"/bonuses/cut"});
    EXPECT_EQ(board.manager->removing_count(), 1) << "the empty cells stay as they are";
    EXPECT_TRUE(board.views->at(0, 0).is_busy());
    EXPECT_FALSE(board.views->at(1, 0).is_busy());
    EXPECT_FALSE(board.views->at(0, 1).is_busy());
}

TEST(CutBonus, IllDeadAndGrassCellsAreRemoved)
{
    // The three targets are ill, dead and grass. The grass at (2, 0) lies outside the list and
    // must survive.
    RealBoard board({"01g", "345"}, {6});
    board.cell(0, 0).set_health(cell_ill);
    board.cell(1, 0).set_health(cell_dead);
    board.cell(0, 1).set_kind(cell_type_grass);
    ASSERT_TRUE(CutBonus().use(*board.manager, top_left));
    EXPECT_EQ(board.manager->removing_count(), 3);
    board.run();
    // (0, 0) and (1, 0) refill with the generator's kind 6, and (2, 0) keeps its grass.
    EXPECT_EQ(board.row(0), "66g") << "the removed row-0 cells refilled";
    EXPECT_NE(board.cell(0, 1).kind(), cell_type_grass);
}

TEST(Bonus, EmptyCellListIsNeverRefused)
{
    RealBoard board({"012", "345"}, {6});
    // An empty list still plays the sound and reports success, with nothing removed.
    EXPECT_TRUE(CutBonus().use(*board.manager, {}));
    EXPECT_EQ(board.sounds, std::vector<std::string>{"/bonuses/cut"});
    EXPECT_EQ(board.manager->removing_count(), 0);
}

// Two dead and three ill flowers among healthy ones, every cell aged.
struct SickBoard : RealBoard {
    // Every cell is aged 5 so a heal's reset to 0 shows, and every view is updated so its image
    // matches the sick health before the heal.
    SickBoard() : RealBoard({"0123", "4567", "0123"}, {6})
    {
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                cell(x, y).set_age(5);
        for (const CellIndex& c : dead)
            cell(c.x, c.y).set_health(cell_dead);
        for (const CellIndex& c : ill)
            cell(c.x, c.y).set_health(cell_ill);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                views->at(x, y).update_image();
        // The dead count matches the two dead flowers listed below.
        level->set_dead_count(2);
    }
    const CellList dead{{1, 0}, {2, 2}};
    const CellList ill{{0, 1}, {3, 1}, {0, 2}};
};

TEST(HealBonuses, CellsChangeOnlyWhenTheirShakeEnds)
{
    struct Case {
        const char* name;
        BonusPtr bonus;
        std::int32_t dead_health_after;
        std::int32_t dead_count_after;
    };
    // heal_all also revives the dead and zeroes the dead count. heal_all_ill leaves the dead cells
    // and the count of 2 as they were.
    for (const Case& c : {Case{"heal_all", boost::make_shared<HealAllBonus>(), cell_healthy, 0},
                          Case{"heal_all_ill", boost::make_shared<HealAllIllBonus>(), cell_dead, 2}}) {
        SickBoard board;
        ASSERT_TRUE(c.bonus->is_instant());
        // An instant bonus is used with an empty cell list.
        ASSERT_TRUE(c.bonus->use(*board.manager, {}));
        EXPECT_EQ(board.sounds, std::vector<std::string>{std::string("/bonuses/") + c.name});
        EXPECT_EQ(board.cell(0, 1).health(), cell_ill) << "nothing changes at the moment of use";
        EXPECT_TRUE(board.views->at(0, 1).is_busy()) << "each view is held while it shakes";
        // The top-left cells are shaking and so busy, which makes the cut refuse them.
        EXPECT_FALSE(CutBonus().use(*board.manager, top_left)) << "a shaking cell refuses a cut";

        board.run();
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                const Cell& cell = board.cell(x, y);
                // Both heals reset the age of every cell, including the dead flowers heal_all_ill
                // does not revive.
                EXPECT_EQ(cell.age(), 0) << c.name << " " << x << "," << y;
                EXPECT_FALSE(board.views->at(x, y).is_busy());
                EXPECT_EQ(board.views->at(x, y).image(), board.skin.cell_image(cell)) << "the view shows the health";
                // Each view is back at its home position once its shake ends.
                EXPECT_EQ(board.views->at(x, y).position(), board.skin.cell_position(x, y));
            }
        for (const CellIndex& i : board.ill)
            EXPECT_EQ(board.cell(i.x, i.y).health(), cell_healthy) << c.name;
        for (const CellIndex& d : board.dead)
            EXPECT_EQ(board.cell(d.x, d.y).health(), c.dead_health_after) << c.name;
        EXPECT_EQ(board.level->dead_count(), c.dead_count_after) << c.name;
    }
}

TEST(Bonus, IdsInstantFlagsAndClonesKeepTheirClass)
{
    const BonusPtr bonuses[] = {boost::make_shared<CutBonus>(), boost::make_shared<HealAllBonus>(),
                                boost::make_shared<HealAllIllBonus>()};
    const char* ids[] = {"cut", "heal_all", "heal_all_ill"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(bonuses[i]->id(), ids[i]);
        // Only the cut, at index 0, is not instant.
        EXPECT_EQ(bonuses[i]->is_instant(), i != 0);
        const BonusPtr copy = bonuses[i]->clone();
        // A clone is a separate object of the same class with the same id.
        EXPECT_NE(copy, bonuses[i]);
        EXPECT_EQ(typeid(*copy), typeid(*bonuses[i]));
        EXPECT_EQ(copy->id(), ids[i]);
    }
}

}  // namespace
