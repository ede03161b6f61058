// The fairy control on a played board: a flower removed from a fixed cell makes the fairy fly
// once and breaks the bond of its cell; other cells leave it alone.
#include "petalines/controls/level_kinds/fairy_control.h"

#include "kit/graphics/memory_image.h"
#include "petalines/fixture/real_board.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

namespace {

using namespace velto::petalines;
using real_board::RealBoard;

Kit::ImagePtr picture()
{
    auto image = boost::make_shared<Kit::MemoryImage>();
    image->Create(4, 4);
    return image;
}

// The fairy's animations play for no time: a flight ends at the next step.
FairyLooks looks()
{
    FairyLooks looks;
    looks.stand = {picture(), {0, 0}, ""};
    looks.fly = {picture(), {0, 0}, ""};
    for (int i = 0; i < FairyBonds::bond_count; ++i)
        looks.bonds.push_back({picture(), {10 * i, 0}, ""});
    return looks;
}

std::vector<bool> bonds_of(const FairyControl& fairy)
{
    std::vector<bool> present;
    for (int i = 0; i < FairyBonds::bond_count; ++i)
        present.push_back(fairy.bonds().is_present(i));
    return present;
}

// Six columns, eight rows: (2, 3) holds bond 0, (0, 0) is fixed without a bond, (5, 3) holds
// bond 1 but is not fixed.
struct FairyBoard {
    RealBoard board;
    FairyControl fairy{"root/fairy", looks()};

    static std::vector<std::int32_t> codes()
    {
        std::vector<std::int32_t> codes(48, board_code_random);
        codes[0] |= board_code_fixed;
        codes[3 * 6 + 2] |= board_code_fixed;
        return codes;
    }
    FairyBoard() : board({"012345", "234501", "450123", "123450", "345012", "501234", "012345", "234501"}, {6}, codes())
    {}
};

TEST(FairyControl, OnlyAFixedCellsRemovalMakesTheFairyFlyAndOnlyABondCellsBreaksItsBond)
{
    struct Case {
        const char* name;
        CellIndex cell;
        bool flies;
        std::vector<bool> bonds;
    };
    const std::vector<bool> all(6, true);
    const Case cases[] = {
        {"a fixed cell without a bond", {0, 0}, true, all},
        {"a fixed bond cell", {2, 3}, true, {false, true, true, true, true, true}},
        {"a bond cell that is not fixed", {5, 3}, false, all},
        {"any other cell", {1, 1}, false, all},
    };
    for (const Case& c : cases) {
        FairyBoard f;
        EXPECT_FALSE(f.fairy.is_flying()) << c.name;
        f.fairy.on_cell_removed(*f.board.manager, c.cell);
        EXPECT_EQ(f.fairy.is_flying(), c.flies) << c.name;
        EXPECT_EQ(bonds_of(f.fairy), c.bonds) << c.name;
    }
}

TEST(FairyControl, AFlightEndsInStandingAndABondBreaksAlsoWhileFlying)
{
    FairyBoard f;
    f.fairy.on_cell_removed(*f.board.manager, {0, 0});
    ASSERT_TRUE(f.fairy.is_flying());
    f.fairy.on_cell_removed(*f.board.manager, {2, 3});
    EXPECT_TRUE(f.fairy.is_flying());
    EXPECT_FALSE(f.fairy.bonds().is_present(0));
    f.fairy.calculate(0.1f);
    EXPECT_FALSE(f.fairy.is_flying()) << "the flight has ended";
    f.fairy.on_cell_removed(*f.board.manager, {2, 3});
    EXPECT_TRUE(f.fairy.is_flying()) << "the fixed cell still makes it fly";
    EXPECT_EQ(bonds_of(f.fairy), (std::vector<bool>{false, true, true, true, true, true}));
}

}  // namespace
