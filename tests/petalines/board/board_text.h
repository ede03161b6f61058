#pragma once
// Boards spelled as text for the board tests: one string per row, one character per cell: a digit
// is that flower kind, 'g' grass, '.' an empty position (kind 9).
#include "petalines/cells/cell_grid.h"

#include <string>
#include <vector>

namespace board_text {

inline velto::petalines::CellGrid grid_of(const std::vector<std::string>& rows)
{
    using namespace velto::petalines;
    CellGrid grid;
    grid.resize(static_cast<std::int32_t>(rows.empty() ? 0 : rows[0].size()), static_cast<std::int32_t>(rows.size()));
    for (std::int32_t y = 0; y < grid.height(); ++y)
        for (std::int32_t x = 0; x < grid.width(); ++x) {
            const char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            grid.at(x, y).set_kind(c == 'g' ? cell_type_grass : c == '.' ? cell_type_none : CellType(c - '0'));
        }
    return grid;
}

}  // namespace board_text
