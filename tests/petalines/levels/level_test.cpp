// The level base: what it takes from its description when it is made, and its default answers.
#include "petalines/levels/level.h"

#include "petalines/desc/levels_desc.h"
#include "petalines/fixture/fixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace velto::petalines;

class PlainLevel : public Level {
public:
    using Level::Level;
    void init_board() override { board_.resize(desc().board.width, desc().board.height); }
    bool is_goal_reached() override { return false; }
    CellSkin& cell_skin() override { throw std::logic_error("no skin"); }
    CellGenerator& generator() override { throw std::logic_error("no generator"); }
    CellOperationRules& rules() override { throw std::logic_error("no rules"); }
    void make_kind_controls(velto::kit::Control& /*root*/) override {}
    void destroy_kind_controls() override {}
};

TEST(Level, TakesItsStartingStateFromTheDescription)
{
    const LevelsDesc levels("root/adventure", petalines_fixture::path("xml/levels.xml"));
    const LevelDesc& desc = levels.level("meadow", 0);  // board "small": codes 1,1,1 / 4,0,17
    PlainLevel level(nullptr, desc);
    EXPECT_EQ(&level.desc(), &desc);
    EXPECT_EQ(level.location_name(), "meadow");
    EXPECT_EQ(level.index(), 0);
    EXPECT_EQ(level.turns_to_ill(), 9);
    EXPECT_EQ(level.dead_limit(), 3);
    EXPECT_EQ(level.dead_count(), 0);
    EXPECT_EQ(level.board().width(), 0) << "the board is filled by init_board";
    EXPECT_TRUE(level.controllers().empty());
    EXPECT_EQ(level.level_stat().points(), 0);
    EXPECT_EQ(level.board_manager(), nullptr);

    // Column by column: row 0 where the board has cells, lower rows where the refill bit is set.
    EXPECT_EQ(level.refill_mask(), (RefillMask{{true, true}, {true, false}, {true, false}}));
}

TEST(Level, RefillMaskReadsMissingCodesAsNoCell)
{
    LevelDesc desc;
    desc.board.width = 2;
    desc.board.height = 3;
    desc.board.cells = {0, 1, 5, 4};
    EXPECT_EQ(make_refill_mask(desc), (RefillMask{{false, true, false}, {true, true, false}}));
}

TEST(Level, BaseAnswersAndTheButterflyLanding)
{
    LevelDesc desc;
    PlainLevel level(nullptr, desc);
    EXPECT_TRUE(level.scores_one_point({2, 3}));
    EXPECT_FALSE(level.can_pause());
    EXPECT_FALSE(level.butterfly_arrived());
    // The base never looks at the board manager; the answers stand without one.
    alignas(16) static unsigned char storage[16];
    BoardManager& manager = *reinterpret_cast<BoardManager*>(storage);
    EXPECT_FALSE(level.is_cell_gathering(manager, {0, 0}));
    level.on_butterfly_arrive(manager, {4, 1});
    EXPECT_TRUE(level.butterfly_arrived());
    EXPECT_EQ(level.butterfly_cell(), CellIndex(4, 1));
}

}  // namespace
