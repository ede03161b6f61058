/*
 * Forwards each board event to every registered listener, in list order, through one
 * member-pointer fan-out. Only cell_moved adds logic: it reads the cell's health on both sides of
 * the move notification, so a death caused by a listener during that call is reported as a second
 * event.
 */
#include "petalines/board/game_events_listener_list.h"

#include "petalines/cells/cell_grid.h"

#include <algorithm>

namespace velto::petalines {

void GameEventsListenerList::add(GameEventsListener* listener)
{
    // Removing first keeps a listener listed at most once, so adding it again moves it to the end
    // and it never hears one event twice.
    remove(listener);
    listeners_.push_back(listener);
}

void GameEventsListenerList::remove(GameEventsListener* listener) { std::erase(listeners_, listener); }

void GameEventsListenerList::cell_moved(BoardManager& manager, const CellGrid& board, const CellIndex& cell)
{
    // Health is sampled before the listeners run because one of them may change it; a cell that
    // was already dead gets no second death event.
    const bool was_dead = board.at(cell).health() == cell_dead;
    fan_out(&GameEventsListener::on_cell_moved, manager, cell);
    if (!was_dead && board.at(cell).health() == cell_dead)
        fan_out(&GameEventsListener::on_cell_died, manager, cell);
}

void GameEventsListenerList::chain_submitted(BoardManager& manager, const CellSet& match)
{
    fan_out(&GameEventsListener::on_chain_submit, manager, match);
}

void GameEventsListenerList::cell_removed(BoardManager& manager, const CellIndex& cell)
{
    fan_out(&GameEventsListener::on_cell_removed, manager, cell);
}

void GameEventsListenerList::cell_died(BoardManager& manager, const CellIndex& cell)
{
    fan_out(&GameEventsListener::on_cell_died, manager, cell);
}

void GameEventsListenerList::comb_submitted(BoardManager& manager, const boost::shared_ptr<Comb>& comb,
                                            const CellList& cells)
{
    fan_out(&GameEventsListener::on_comb_submit, manager, comb, cells);
}

void GameEventsListenerList::butterfly_arrived(BoardManager& manager, const CellIndex& cell)
{
    fan_out(&GameEventsListener::on_butterfly_arrive, manager, cell);
}

}  // namespace velto::petalines
