#include "petalines/board/comb_board.h"

namespace velto::petalines {

bool CombBoard::fits(const CellIndex& index, CellType kind) const
{
    // Only flower kinds are ever asked for; a comb whose record held anything else must not
    // take empty positions or grass for its kind.
    if (kind < cell_type_first_flower || kind > cell_type_last_flower)
        return false;
    if (is_busy && is_busy(index))
        return false;
    const Cell& cell = cells.at(index);
    return cell.health() != cell_dead && cell.kind() == kind;
}

}  // namespace velto::petalines
