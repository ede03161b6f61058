/*
 * Registers the three bonus kinds with the object factory and implements the shared record format
 * and the checked use path. It also defines what each bonus does: cut removes its cells at once,
 * while both heals only start a shake of the whole board. Their completion handlers run the shared
 * heal helper on each cell as that cell's shake ends.
 */
#include "petalines/bonuses/bonus.h"

#include "petalines/anim/cell_controllers.h"
#include "petalines/board/board_level.h"
#include "petalines/cells/cell_grid.h"
#include "petalines/io/record_io.h"
#include "velto/io/factory.h"

#include <boost/make_shared.hpp>

#include <cstdint>

namespace velto::petalines {

namespace {

// Each object registers its class with the factory under the given name during static
// initialisation.
const Factory<CutBonus> cut_bonus_factory("class velto::petalines::CutBonus");
const Factory<HealAllBonus> heal_all_bonus_factory("class velto::petalines::HealAllBonus");
const Factory<HealAllIllBonus> heal_all_ill_bonus_factory("class velto::petalines::HealAllIllBonus");

void heal(BoardManager& manager, const CellIndex& index, bool heal_dead)
{
    // Age is reset before the health test, so a healthy cell, or a dead one left dead, also starts
    // its age over.
    Cell& cell = manager.grid().at(index);
    cell.set_age(0);
    const bool dead = cell.health() == cell_dead;
    // A healthy cell returns here without an image refresh.
    if (cell.health() == cell_healthy || (dead && !heal_dead))
        return;
    cell.set_health(cell_healthy);
    manager.refresh_cell_image(index);
    // `dead` was captured before the health change, so the level hears only of a dead cell that
    // was actually healed.
    if (dead)
        manager.level()->on_dead_cell_healed();
}

}  // namespace

void Bonus::save(io::OStream& out) const
{
    write_record_version(out);
    out.write_string(id_);
}

void Bonus::load(io::IStream& in)
{
    read_record_version(in);
    in.read_string(id_);
}

bool Bonus::use(BoardManager& manager, const CellList& cells) const
{
    const CellGrid& grid = manager.grid();
    for (const CellIndex& index : cells) {
        // A cell outside the grid is no board cell.
        if (index.x < 0 || index.y < 0 || index.x >= grid.width() || index.y >= grid.height())
            return false;
        const std::int32_t flags = grid.at(index).flags();
        // Every cell is checked before anything happens, so one bad cell refuses the whole use,
        // with no sound and no change.
        if (manager.is_cell_busy(index) || flags == board_code_no_cell || (flags & board_code_fixed) != 0)
            return false;
    }
    manager.play_sound("/bonuses/" + id_);
    apply(manager, cells);
    return true;
}

template <class Derived>
void BasicBonus<Derived>::save(io::OStream& out) const
{
    // The derived version word precedes the base record's own, so a record holds two version words
    // before the id; load reads them in the same order.
    write_record_version(out);
    Bonus::save(out);
}

template <class Derived>
void BasicBonus<Derived>::load(io::IStream& in)
{
    read_record_version(in);
    Bonus::load(in);
}

template <class Derived>
BonusPtr BasicBonus<Derived>::clone() const
{
    // The copy keeps the id, so a clone is the same bonus kind.
    return boost::make_shared<Derived>(static_cast<const Derived&>(*this));
}

// These members are defined in this file, so each bonus kind's template is instantiated here.
template class BasicBonus<CutBonus>;
template class BasicBonus<HealAllBonus>;
template class BasicBonus<HealAllIllBonus>;

void CutBonus::apply(BoardManager& manager, const CellList& cells) const
{
    for (const CellIndex& cell : cells)
        manager.remove_cell(cell.x, cell.y, remove_fade_out);
}

void HealAllBonus::apply(BoardManager& manager, const CellList& /*cells*/) const
{
    manager.buzz_all(boost::make_shared<HealAllBuzzCompleteHandler>());
}

void HealAllIllBonus::apply(BoardManager& manager, const CellList& /*cells*/) const
{
    manager.buzz_all(boost::make_shared<HealIllBuzzCompleteHandler>());
}

void HealAllBuzzCompleteHandler::on_cell(BoardManager& manager, const CellIndex& cell) { heal(manager, cell, true); }

void HealIllBuzzCompleteHandler::on_cell(BoardManager& manager, const CellIndex& cell) { heal(manager, cell, false); }

}  // namespace velto::petalines
