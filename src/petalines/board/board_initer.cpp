/*
 * Fills a level's grid when the level starts. Each layout code becomes a cell, and its flower kind
 * is redrawn while it completes a match with the grid as it stands. After that, random shares of
 * the eligible positions are made ill, turned to grass or covered by an overlay. The scatter
 * helpers gather the eligible cells row by row and pick each one at most once, so a share can
 * never pick a cell twice. Each filler's init either calls fill_simple or repeats its steps. Ill
 * cells are drawn again after any overlay, so they land only on uncovered cells.
 */
#include "petalines/board/board_initer.h"

#include "kit/util/random.h"
#include "petalines/board/match_finder.h"
#include "petalines/cells/cell_grid.h"
#include "petalines/desc/level_desc.h"
#include "petalines/rules/cell_generator.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace velto::petalines {

namespace {

// The cap on re-rolls for one cell; after the last one the drawn kind is kept even if it still
// matches.
constexpr int max_redraws = 20;

// Takes a random element out of the list, the later ones moving down.
template <class T>
T take_random(std::vector<T>& list)
{
    // The list must not be empty, since the modulo would divide by zero; each caller checks this
    // first.
    const auto at = list.begin() + Kit::Rand() % static_cast<int>(list.size());
    T taken = *at;
    list.erase(at);
    return taken;
}

// The cells passing `eligible`, row by row.
template <class Test>
std::vector<CellIndex> cells_where(const CellGrid& grid, Test eligible)
{
    std::vector<CellIndex> found;
    for (std::int32_t y = 0; y < grid.height(); ++y)
        for (std::int32_t x = 0; x < grid.width(); ++x)
            if (eligible(grid.at(x, y)))
                found.emplace_back(x, y);
    return found;
}

// Changes a share of the eligible cells, each picked once at random.
template <class Test, class Change>
void scatter(CellGrid& grid, float share, Test eligible, Change change)
{
    std::vector<CellIndex> candidates = cells_where(grid, eligible);
    // The emptiness test guards take_random; scatter_count already caps n at the candidate count.
    for (std::int32_t n = scatter_count(candidates.size(), share); n > 0 && !candidates.empty(); --n)
        change(grid.at(take_random(candidates)));
}

bool random_position(const Cell& cell) { return (cell.flags() & board_code_random) != 0; }

std::size_t kinds_in_play(const CellGenerator& generator)
{
    std::vector<CellType> kinds;
    generator.kinds(kinds);
    return kinds.size();
}

}  // namespace

std::int32_t scatter_count(std::size_t eligible, float share)
{
    // Rounds half up: 10 eligible cells at share 0.25 give floor(2.5 + 0.5) = 3.
    const double n = std::floor(static_cast<double>(static_cast<float>(eligible) * share) + 0.5);
    // A share read from the document may be negative, huge or not a number.
    if (!(n > 0))
        return 0;
    // Caps an oversized share: share 1.5 over 4 cells gives 6, which is cut to 4.
    return static_cast<std::int32_t>(std::min(n, static_cast<double>(eligible)));
}

Cell BoardIniter::make_cell(std::int32_t code) const
{
    // The cell comes from the generator even when its code clears the kind, so every position uses
    // up one draw.
    Cell cell = generator().next_cell();
    cell.set_flags(code);
    if (code == board_code_no_cell)
        cell.set_kind(cell_type_none);
    if ((code & board_code_ice) != 0)
        cell.set_overlay(overlay_ice);
    if ((code & board_code_empty) != 0)
        cell.set_kind(cell_type_none);
    return cell;
}

void BoardIniter::place_cell(CellGrid& grid, std::int32_t x, std::int32_t y, const Cell& cell) const
{
    grid.set(x, y, cell);
    // Code 0 and the empty bit leave no flower, so there is nothing to redraw.
    if (cell.flags() == 0 || (cell.flags() & board_code_empty) != 0)
        return;
    MatchSet matches;
    for (int redraw = 0; redraw < max_redraws; ++redraw) {
        // A fresh PendingCells each pass means only (x, y) is examined against its neighbours.
        PendingCells pending(grid);
        pending.add({x, y});
        if (!pending.find_matches(matches))
            return;
        // Only the kind is replaced; the flags and ice overlay from make_cell stay.
        grid.at(x, y).set_kind(generator().next_cell().kind());
    }
}

void BoardIniter::fill_simple(CellGrid& grid) const
{
    const BoardDesc& board = desc().board;
    grid.resize(board.width, board.height);
    for (std::int32_t y = 0; y < grid.height(); ++y)
        for (std::int32_t x = 0; x < grid.width(); ++x)
            place_cell(grid, x, y, make_cell(board.code(x, y)));
    // Ill cells go first because grass only takes healthy cells, so the two never share a cell.
    place_ill_cells(grid, desc());
    place_grass_cells(grid, desc());
}

void BoardIniter::cover(CellGrid& grid, std::int32_t overlay) const
{
    fill_simple(grid);
    // Grass cells get no overlay. The second place_ill_cells heals every ill cell from fill_simple
    // and draws them again among the uncovered cells.
    scatter(
        grid, desc().percent, [](const Cell& c) { return random_position(c) && c.kind() != cell_type_grass; },
        [overlay](Cell& c) { c.set_overlay(overlay); });
    place_ill_cells(grid, desc());
}

void place_ill_cells(CellGrid& grid, const LevelDesc& desc)
{
    for (std::int32_t y = 0; y < grid.height(); ++y)
        for (std::int32_t x = 0; x < grid.width(); ++x) {
            Cell& cell = grid.at(x, y);
            if (cell.health() == cell_ill) {
                // A healed cell's age restarts at 0.
                cell.set_health(cell_healthy);
                cell.set_age(0);
            }
        }
    scatter(
        grid, desc.ill,
        [](const Cell& c) { return random_position(c) && c.overlay() == overlay_none && c.kind() != cell_type_grass; },
        [&desc](Cell& c) {
            c.set_health(cell_ill);
            // The age is set to turns_to_ill.
            c.set_age(desc.turns_to_ill);
        });
}

void place_grass_cells(CellGrid& grid, const LevelDesc& desc)
{
    // A zero share would also scatter nothing; this return only saves the grid scan.
    if (desc.grass == 0)
        return;
    scatter(
        grid, desc.grass,
        [](const Cell& c) { return random_position(c) && c.overlay() == overlay_none && c.health() == cell_healthy; },
        [](Cell& c) { c.set_kind(cell_type_grass); });
}

template <>
void SimpleBoardIniter::init(CellGrid& grid)
{
    fill_simple(grid);
}

template <>
void WeedBoardIniter::init(CellGrid& grid)
{
    cover(grid, overlay_weed);
}

template <>
void WebBoardIniter::init(CellGrid& grid)
{
    cover(grid, overlay_web);
}

template <>
void FairyBoardIniter::init(CellGrid& grid)
{
    const BoardDesc& board = desc().board;
    grid.resize(board.width, board.height);
    // One generator draw picks the fairy's kind, which shifts every later draw.
    const CellType fairy_kind = generator().next_cell().kind();
    // With fewer than two kinds no other kind can be drawn.
    const int redraws = kinds_in_play(generator()) < 2 ? 0 : max_redraws;
    for (std::int32_t y = 0; y < grid.height(); ++y)
        for (std::int32_t x = 0; x < grid.width(); ++x) {
            const std::int32_t code = board.code(x, y);
            Cell cell = make_cell(code);
            if ((cell.flags() & board_code_fixed) != 0) {
                cell.set_kind(fairy_kind);
                cell.set_overlay(overlay_weed);
            } else {
                // The whole cell is remade so its flags and ice are applied again; cells with no
                // flower leave the loop at once unless fairy_kind is itself none.
                for (int redraw = 0; redraw < redraws && cell.kind() == fairy_kind; ++redraw)
                    cell = make_cell(code);
            }
            place_cell(grid, x, y, cell);
        }
    place_ill_cells(grid, desc());
    place_grass_cells(grid, desc());
}

template <>
void PuzzleBoardIniter::init(CellGrid& grid)
{
    fill_simple(grid);
    const std::vector<std::int32_t>& map = desc().puzzle_map.cells;
    const std::size_t positions = grid.cells().size();
    // A map whose size differs from the layout, or that is shorter than the grid, leaves the
    // simple filling untouched.
    if (map.size() != desc().board.cells.size() || map.size() < positions)
        return;
    std::vector<std::int32_t> pool = map;
    for (std::int32_t y = 0; y < grid.height(); ++y)
        for (std::int32_t x = 0; x < grid.width(); ++x) {
            Cell& cell = grid.at(x, y);
            // The map is read row-major: index x + y * width.
            if (map[static_cast<std::size_t>(x + y * grid.width())] == 0) {
                cell.set_flags(board_code_no_cell);
                cell.set_kind(cell_type_none);
                continue;
            }
            CellType kind = cell_type_none;
            // Values of 0 or less are drawn and thrown away; a value of 3 gives kind 2. If the
            // pool runs dry, the cell keeps kind none. No match check is made here.
            while (kind == cell_type_none && !pool.empty()) {
                const std::int32_t drawn = take_random(pool);
                if (drawn > 0)
                    kind = static_cast<CellType>(drawn - 1);
            }
            cell.set_kind(kind);
        }
}

}  // namespace velto::petalines
