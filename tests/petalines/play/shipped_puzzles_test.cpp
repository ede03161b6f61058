// Every puzzle level of the shipped levels document, dealt by the real game from several seeds of
// the random numbers, is turned into its picture through the level's own board manager, one
// rotation of a triangle of picture cells at a time, and the game then counts the level won.
#include "kit/util/random.h"
#include "petalines/board/cell_selection.h"
#include "petalines/desc/levels_desc.h"
#include "petalines/play/puzzle_solver.h"
#include "petalines/play/shipped_game.h"
#include "petalines/screens/dialogs/level_stat_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace shipped_game;

using PuzzleCase = SeededLevelCase;

std::vector<PuzzleCase> shipped_puzzles()
{
    std::vector<PuzzleCase> cases;
    const LevelsDesc adventure("root/adventure", shipped_levels_document());
    for (const auto& [name, location] : adventure.locations())
        for (std::int32_t index = 0; index < static_cast<std::int32_t>(location.levels.size()); ++index)
            if (location.levels[static_cast<std::size_t>(index)].mode == "puzzle")
                add_seeded_cases(cases, name, index);
    return cases;
}

// Only which cells the triangles join matters to the solver.
struct NoPlaces {
    velto::math::Point2<int> cell_size() const { return {}; }
    velto::math::Point2<int> cell_gap() const { return {}; }
    velto::math::Point2<int> board_origin() const { return {}; }
    velto::math::Point2<int> cell_position(const CellIndex&) const { return {}; }
};

// The picture of a level, with the triangles a player can turn among its cells.
puzzle_solver::Puzzle puzzle_of(const LevelDesc& desc)
{
    puzzle_solver::Puzzle p;
    p.width = desc.board.width;
    p.height = desc.board.height;
    for (std::int32_t y = 0; y < p.height; ++y)
        for (std::int32_t x = 0; x < p.width; ++x) {
            const std::int32_t value = desc.puzzle_map.code(x, y);
            p.target.push_back(desc.board.code(x, y) != 0 && value > 0 ? value - 1 : -1);
        }
    for (const SelectionTriangle& t : build_triangle_table(p.width, p.height, NoPlaces{})) {
        const std::array<CellIndex, 3> cells{t.first, t.second, t.third};
        if (std::all_of(cells.begin(), cells.end(),
                        [&](const CellIndex& c) { return p.target[puzzle_solver::index_of(p, c)] >= 0; }))
            p.turns.push_back(cells);
    }
    return p;
}

// The kinds on the board, row by row, -1 where the picture has no cell.
std::vector<int> kinds_of(const CellGrid& board, const puzzle_solver::Puzzle& p)
{
    std::vector<int> kinds;
    for (std::int32_t y = 0; y < board.height(); ++y)
        for (std::int32_t x = 0; x < board.width(); ++x)
            kinds.push_back(p.target[puzzle_solver::index_of(p, {x, y})] >= 0 ? board.at(x, y).kind() : -1);
    return kinds;
}

class ShippedPuzzleTest : public SharedShippedGameTest<PuzzleCase> {};

TEST_P(ShippedPuzzleTest, EveryDealIsTurnedIntoThePictureAndWon)
{
    const PuzzleCase& c = GetParam();
    skip_lessons();
    session().play_adventure();
    Kit::SeedRand(c.seed);
    ASSERT_TRUE(game()->switch_level(c.location, c.index));
    GameScreen* screen = playing_screen();
    ASSERT_NE(screen, nullptr) << log.text();
    Level* level = game()->level();
    ASSERT_EQ(level->desc().mode, "puzzle");
    const puzzle_solver::Puzzle puzzle = puzzle_of(level->desc());
    std::vector<int> kinds = kinds_of(level->board(), puzzle);
    ASSERT_NE(kinds, puzzle.target) << "dealt as the picture";

    const auto plan = puzzle_solver::solve(puzzle, kinds);
    ASSERT_TRUE(plan) << "no way found from this deal";
    RecordProperty("rotations", static_cast<int>(plan->size()));
    BoardManager* manager = level->board_manager();
    for (std::size_t step = 0; step < plan->size(); ++step) {
        const puzzle_solver::Rotation& r = (*plan)[step];
        manager->rotate_cells({r[0], r[1], r[2]});
        puzzle_solver::apply(puzzle, r, kinds);
        if (step + 1 == plan->size())
            break;  // the last turn wins the level, which takes the board away
        ASSERT_TRUE(run_until(
            [&] {
                return kinds_of(level->board(), puzzle) == kinds && manager->pending().empty() &&
                       manager->is_settled() && std::none_of(r.begin(), r.end(), [&](const CellIndex& cell) {
                           return manager->is_cell_busy(cell);
                       });
            },
            200))
            << "rotation " << step << " did not move the flowers as planned";
        ASSERT_FALSE(screen->is_finished()) << "the level ended before the picture was made, at rotation " << step;
    }
    EXPECT_EQ(kinds, puzzle.target);
    ASSERT_TRUE(run_until([&] { return screen->is_won(); }, 400)) << "the picture made does not win the level";
    EXPECT_NE(run_until_top<LevelStatScreen>(), nullptr) << log.text();
}

INSTANTIATE_TEST_SUITE_P(ShippedDocument, ShippedPuzzleTest, ::testing::ValuesIn(shipped_puzzles()),
                         [](const ::testing::TestParamInfo<PuzzleCase>& info) { return info.param.name; });

}  // namespace
