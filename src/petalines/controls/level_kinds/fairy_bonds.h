#pragma once
// The six bonds that tie the fairy to the board: which board cell holds which bond, and which
// bonds still hold. A bond breaks for good when a flower is removed from its cell.
#include "petalines/cells/cell.h"
#include "velto/io/stream.h"

#include <array>
#include <cstdint>
#include <map>

namespace velto::petalines {

class FairyBonds {
public:
    static constexpr std::int32_t bond_count = 6;
    using CellBonds = std::map<CellIndex, std::int32_t>;

    // The built-in map, every bond present.
    FairyBonds();

    const CellBonds& cells() const { return cells_; }
    bool is_present(std::int32_t bond) const;
    // Breaks the bond the cell holds; true when a present bond broke. The cell keeps its entry.
    bool break_at(const CellIndex& cell);

    // Record: version 0, the cell map (count, then x, y and bond), then the bond flags (count,
    // then one byte each, 1 while present). The reader replaces the map; flags it does not read
    // leave their bonds as they are, and flags beyond the six bonds are read and dropped.
    void save(io::OStream& out) const;
    void load(io::IStream& in);

private:
    CellBonds cells_;
    std::array<bool, bond_count> present_;
};

}  // namespace velto::petalines
