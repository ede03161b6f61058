// The first places of the adventure ask for real play: every level of the first three locations
// with levels, dealt by the real game from several seeds of the random numbers, is played through
// the level's own board manager by a simple greedy player, who looks at most two turns ahead for
// weed and web to clear and otherwise lines up the most flowers at once, and leaves ill flowers
// alone. No deal may be
// won in fewer than three turns, by the chains alone, and every deal must be won, not lost, within
// a bounded number of turns.
#include "kit/util/random.h"
#include "petalines/board/cell_selection.h"
#include "petalines/controls/board_control.h"
#include "petalines/controls/board_control_selection.h"
#include "petalines/desc/levels_desc.h"
#include "petalines/play/player/greedy_player.h"
#include "petalines/play/shipped_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace shipped_game;
using greedy_player::greedy_turn;

// The fewest turns a level may be won in, and the most the greedy player is given.
constexpr int fewest_turns = 3;
constexpr int most_turns = 300;
// The updates a turn's flights to the goal controls are given after the board has come to rest.
constexpr int settle_frames = 90;

using BalanceCase = SeededLevelCase;

// The levels of the first three locations that have levels, in the order the adventure opens them.
std::vector<BalanceCase> first_levels()
{
    const LevelsDesc adventure("root/adventure", shipped_levels_document());
    std::vector<std::string> order;
    for (std::vector<std::string> next = {"prehistory"}; !next.empty() && order.size() < 3;) {
        const std::string name = next.front();
        next.erase(next.begin());
        const LocationDesc& location = adventure.location(name);
        if (!location.levels.empty())
            order.push_back(name);
        next.insert(next.end(), location.enable.begin(), location.enable.end());
    }
    std::vector<BalanceCase> cases;
    for (const std::string& name : order)
        for (std::int32_t index = 0; index < adventure.level_count(name); ++index)
            add_seeded_cases(cases, name, index);
    return cases;
}

class ShippedBalanceTest : public SharedShippedGameTest<BalanceCase> {};

TEST_P(ShippedBalanceTest, AGreedyPlayerNeedsSeveralTurnsAndWins)
{
    const BalanceCase& c = GetParam();
    skip_lessons();
    session().play_adventure();
    Kit::SeedRand(c.seed);
    ASSERT_TRUE(game()->switch_level(c.location, c.index));
    GameScreen* screen = playing_screen();
    ASSERT_NE(screen, nullptr) << log.text();
    Level* level = game()->level();
    auto* control = dynamic_cast<BoardControl*>(level->board_control());
    ASSERT_NE(control, nullptr);
    const std::vector<SelectionTriangle> triangles = control->selection().triangles();
    BoardManager* manager = level->board_manager();
    CellList turned;
    const auto turn_over = [&] {
        if (screen->is_won() || screen->is_lost())
            return true;
        return manager->pending().empty() && manager->is_settled() &&
               std::none_of(turned.begin(), turned.end(),
                            [&](const CellIndex& cell) { return manager->is_cell_busy(cell); });
    };
    std::uint32_t random = c.seed;
    int turns = 0;
    while (!screen->is_won() && !screen->is_lost() && turns < most_turns) {
        const CellList best = greedy_turn(level->board(), triangles, random);
        ASSERT_FALSE(best.empty()) << "no triangle can be turned";
        const std::int32_t before = level->level_stat().turns();
        turned = best;
        manager->rotate_cells(best);
        ASSERT_EQ(level->level_stat().turns(), before + 1) << "the turn was refused";
        ++turns;
        ASSERT_TRUE(run_until(turn_over, 2000)) << "the board never came to rest after turn " << turns;
        // A gathered flower or a cleared overlay counts when its flight lands, after the board
        // has come to rest.
        run_until([&] { return screen->is_won() || screen->is_lost(); }, settle_frames);
    }
    RecordProperty("turns", turns);
    std::cout << "[ turns    ] " << c.name << ": " << turns << (screen->is_won() ? " won" : " not won") << std::endl;
    EXPECT_TRUE(screen->is_won()) << (screen->is_lost() ? "lost" : "not won") << " after " << turns << " turns";
    EXPECT_GE(turns, fewest_turns) << "won by the chains alone";
}

INSTANTIATE_TEST_SUITE_P(ShippedDocument, ShippedBalanceTest, ::testing::ValuesIn(first_levels()),
                         [](const ::testing::TestParamInfo<BalanceCase>& info) { return info.param.name; });

}  // namespace
