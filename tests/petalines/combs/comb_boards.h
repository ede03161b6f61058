#pragma once
// Small boards for the comb tests, drawn as text, and streams that hold comb records.
#include "petalines/cells/cell_grid.h"
#include "petalines/combs/comb.h"
#include "petalines/fixture/stream_pair.h"
#include "velto/io/stream.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace comb_boards {

using namespace velto::petalines;

// One string per row, one character per cell: '0'..'7' a healthy flower of that kind, 'a'..'h'
// an ill one of kind 0..7, 'A'..'H' a dead one, '.' an empty position, '#' grass.
inline CellGrid board(const std::vector<std::string>& rows)
{
    CellGrid grid;
    const auto height = static_cast<std::int32_t>(rows.size());
    const auto width = height == 0 ? 0 : static_cast<std::int32_t>(rows[0].size());
    grid.resize(width, height);
    for (std::int32_t y = 0; y < height; ++y) {
        EXPECT_EQ(static_cast<std::int32_t>(rows[y].size()), width) << "row " << y;
        for (std::int32_t x = 0; x < width; ++x) {
            const char c = rows[y][x];
            Cell& cell = grid.at(x, y);
            if (c >= '0' && c <= '7') {
                cell.set_kind(CellType(c - '0'));
            } else if (c >= 'a' && c <= 'h') {
                cell.set_kind(CellType(c - 'a'));
                cell.set_health(cell_ill);
            } else if (c >= 'A' && c <= 'H') {
                cell.set_kind(CellType(c - 'A'));
                cell.set_health(cell_dead);
            } else if (c == '#') {
                cell.set_kind(cell_type_grass);
            } else {
                EXPECT_EQ(c, '.') << "unknown board character";
            }
        }
    }
    return grid;
}

// A board of one flower kind everywhere.
inline CellGrid uniform_board(std::int32_t width, std::int32_t height, int kind)
{
    return board(std::vector<std::string>(height, std::string(width, char('0' + kind))));
}

// The search input with the given views busy.
inline CombBoard search_area(const CellGrid& grid, std::set<CellIndex> busy = {})
{
    return CombBoard{grid, [busy](const CellIndex& index) { return busy.count(index) != 0; }};
}

inline CombPlacements placements_of(const Comb& comb, const CombBoard& area)
{
    CombPlacements found;
    found.push_back({CellIndex(99, 99)});  // the search must clear what was there
    comb.find_placements(area, found);
    return found;
}

using petalines_fixture::StreamPair;

}  // namespace comb_boards
