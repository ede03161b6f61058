/*
 * Keeps a map from board cells to bond numbers and a present flag for each of the six bonds, and
 * writes and reads both. break_at clears a bond's flag at most once. is_present rejects bond
 * numbers outside 0 to 5, which load does not check.
 */
#include "petalines/controls/level_kinds/fairy_bonds.h"

#include "petalines/io/record_io.h"

namespace velto::petalines {

FairyBonds::FairyBonds() : cells_{{{2, 3}, 0}, {{5, 3}, 1}, {{5, 5}, 2}, {{4, 7}, 3}, {{3, 7}, 4}, {{2, 5}, 5}}
{
    present_.fill(true);
}

bool FairyBonds::is_present(std::int32_t bond) const
{
    // An out-of-range bond answers false, so a loaded entry with bond 9 never indexes past the
    // array.
    return bond >= 0 && bond < bond_count && present_[static_cast<std::size_t>(bond)];
}

bool FairyBonds::break_at(const CellIndex& cell)
{
    const auto found = cells_.find(cell);
    // A cell without a bond, or one whose bond already broke, answers false, so the caller redraws
    // only once per bond.
    if (found == cells_.end() || !is_present(found->second))
        return false;
    present_[static_cast<std::size_t>(found->second)] = false;
    return true;
}

void FairyBonds::save(io::OStream& out) const
{
    write_record_version(out);
    write_count(out, static_cast<std::uint32_t>(cells_.size()));
    for (const auto& [cell, bond] : cells_) {
        // Writing stops as soon as the stream fails, leaving a partial record.
        if (!out)
            return;
        write_cell_index(out, cell);
        io::write_pod32(out, bond);
    }
    write_count(out, static_cast<std::uint32_t>(present_.size()));
    for (const bool present : present_) {
        if (!out)
            return;
        const std::uint8_t flag = present ? 1 : 0;
        out.write_bytes(&flag, 1);
    }
}

void FairyBonds::load(io::IStream& in)
{
    read_record_version(in);
    // The map is cleared before the count is read, so a failed read leaves no cells while the
    // flags keep their values.
    cells_.clear();
    std::uint32_t count = 0;
    if (!read_count(in, count, 12))
        return;
    for (std::uint32_t i = 0; i < count && in; ++i) {
        CellIndex cell;
        std::int32_t bond = 0;
        read_cell_index(in, cell);
        io::read_pod32(in, bond);
        // An entry whose read fails partway is not stored.
        if (in)
            cells_[cell] = bond;
    }
    if (!in || !read_count(in, count, 1))
        return;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t flag = 1;
        in.read_bytes(&flag, 1);
        if (!in)
            return;
        // flag starts at 1, so only a 0 that was read clears a bond; a 1 never restores a broken
        // bond.
        if (flag == 0 && i < present_.size())
            present_[i] = false;
    }
}

}  // namespace velto::petalines
