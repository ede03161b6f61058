#pragma once
// Gravity and refill: flowers above a hole fall into it, diagonally when the flower straight above
// cannot fall, and new flowers arrive in the empty cells of the top row. Written over the board
// manager, which starts the falls and arrivals (`fall_cell`, `arrive_cell`) and gives the board
// (`grid`) and the view grid (`cell_views`); a view tells whether it is busy.
#include "petalines/anim/cell_controllers.h"
#include "petalines/board/match_finder.h"
#include "petalines/cells/cell.h"
#include "petalines/cells/cell_grid.h"
#include "petalines/rules/cell_generator.h"

#include <cstdint>

namespace velto::petalines {

// The most new flowers drawn for one cell while they would complete a match.
inline constexpr int max_generation_draws = 20;

// Stores a new flower at (x, y) that completes no match with the idle cells around it, unless
// every one of the draws did; the last one drawn is then kept.
template <class Views>
void generate_cell_at(std::int32_t x, std::int32_t y, CellGrid& grid, Views& views, CellGenerator& generator)
{
    const CellIndex cell(x, y);
    grid.at(cell) = generator.next_cell();
    const BusyTest busy = [&views](const CellIndex& at) { return detail::view_at(views, at).is_busy(); };
    for (int draw = 0; draw < max_generation_draws; ++draw) {
        PendingCells pending(grid);
        pending.add(cell);
        MatchSet matches;
        if (!pending.find_matches(matches, busy))
            return;
        grid.at(cell) = generator.next_cell();
    }
}

// Fills the hole at `hole` from above: the flower straight above, else the other upper neighbour
// (upper left on even rows, upper right on odd ones), and so on up the column that starts
// falling, since a vacating cell may already receive the next flower.
template <class Manager>
void pull_down(Manager& manager, const CellIndex& hole)
{
    for (CellIndex at = hole; at.y > 0;) {
        const CellIndex above(at.x, at.y - 1);
        if (manager.fall_cell(above, at)) {
            at = above;
            continue;
        }
        const bool even = at.y % 2 == 0;
        const CellIndex side(even ? at.x - 1 : at.x + 1, at.y - 1);
        if (side.x < 0 || side.x >= manager.grid().width() || !manager.fall_cell(side, at))
            return;
        at = side;
    }
}

template <class Manager>
class CellDropper {
public:
    explicit CellDropper(Manager& manager) : manager_(&manager) {}

    // Pulls every idle hole down from the bottom row up, right to left, then lets new flowers
    // arrive in the idle holes of the top row.
    void drop_all()
    {
        CellGrid& grid = manager_->grid();
        auto& views = manager_->cell_views();
        const auto idle_hole = [&](std::int32_t x, std::int32_t y) {
            return !detail::view_at(views, CellIndex(x, y)).is_busy() && grid.at(x, y).kind() == cell_type_none;
        };
        for (std::int32_t y = grid.height() - 1; y >= 1; --y)
            for (std::int32_t x = grid.width() - 1; x >= 0; --x)
                if (idle_hole(x, y))
                    pull_down(*manager_, CellIndex(x, y));
        for (std::int32_t x = grid.width() - 1; x >= 0; --x)
            if (grid.height() > 0 && idle_hole(x, 0))
                manager_->arrive_cell(CellIndex(x, 0));
    }

private:
    Manager* manager_;
};

}  // namespace velto::petalines
