// Resolved turns per second: a triangle of a large board rotated (one that makes a match when
// there is one) and the board updated at 0.032 s per frame until it is quiet, beside a plain
// search for matches over the whole board, written apart from the game's match finder. The
// baseline is a yardstick, not the same work: a turn also moves, removes and refills flowers.
#include "baselines/match_runs.h"
#include "kit/util/random.h"
#include "petalines/board/turn_fixture.h"
#include "side_by_side.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace turn_fixture;

// The levels document sets no limit on a board's size; this is the largest the game's layouts use.
constexpr int board_side = 12;
constexpr int kinds_in_play = 6;

// Flowers of random kinds from the game's one random sequence.
struct RandomGenerator : CellGenerator {
    void kinds(std::vector<CellType>&) const override {}
    Cell next_cell() override { return Cell(CellType(Kit::Rand15() % kinds_in_play)); }
    void save(velto::io::OStream&) const override {}
    void load(velto::io::IStream&) override {}
};

std::vector<std::string> random_rows()
{
    Kit::SeedRand15(7);
    CellGrid grid;
    grid.resize(board_side, board_side);
    Views views(board_side, board_side);
    RandomGenerator kinds;
    for (int y = 0; y < board_side; ++y)
        for (int x = 0; x < board_side; ++x)
            generate_cell_at(x, y, grid, views, kinds);
    std::vector<std::string> rows;
    for (int y = 0; y < board_side; ++y) {
        rows.emplace_back();
        for (int x = 0; x < board_side; ++x)
            rows.back() += char('0' + grid.at(x, y).kind());
    }
    return rows;
}

// A down triangle whose rotation completes a match, or the first one when none does.
CellList productive_triangle(const CellGrid& board)
{
    for (int y = 0; y + 1 < board.height(); ++y)
        for (int x = 0; x + 1 < board.width(); ++x) {
            const CellList cells{{x, y}, {x + 1, y}, {y % 2 == 0 ? x : x + 1, y + 1}};
            CellGrid moved = board;
            const Cell last = moved.at(cells[2]);
            moved.at(cells[2]) = moved.at(cells[1]);
            moved.at(cells[1]) = moved.at(cells[0]);
            moved.at(cells[0]) = last;
            PendingCells pending(moved);
            for (const CellIndex& cell : cells)
                pending.add(cell);
            MatchSet matches;
            if (pending.find_matches(matches))
                return cells;
        }
    return {{0, 0}, {1, 0}, {0, 1}};
}

void BM_ResolvedTurn(benchmark::State& state)
{
    Turn turn(random_rows(), {0, 1, 2, 3, 4, 5});
    turn.manager.attach_control(turn.control);
    turn.run();
    std::int64_t frames = 0;
    bench::run_side_by_side(
        state,
        [&] {
            turn.manager.rotate_cells(productive_triangle(turn.level.board()));
            frames += turn.run();
        },
        [&] {
            const CellGrid& board = turn.level.board();
            benchmark::DoNotOptimize(baseline::match_runs(board_side, board_side, [&](int x, int y) {
                const Cell& cell = board.at(x, y);
                return cell.health() == cell_dead || cell.kind() == cell_type_grass ? -1 : int(cell.kind());
            }));
        });
    state.SetItemsProcessed(state.iterations());
    state.counters["frames_per_turn"] = state.iterations() ? double(frames) / double(state.iterations()) : 0.0;
    state.counters["chain_steps"] = turn.level.level_stat().max_avalanche();
}

BENCHMARK(BM_ResolvedTurn)->UseManualTime();
BENCH_BASELINE(BM_ResolvedTurn, "one plain match search over the whole board");

}  // namespace
