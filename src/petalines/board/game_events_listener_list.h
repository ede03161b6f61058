#pragma once
// The game's listeners in registration order, which is the order every event reaches them in:
// the game statistics first, then each level's butterfly and combs managers and the level itself,
// then kind controls. The list does not own its listeners; each one removes itself before it is
// destroyed. Main thread only, and no listener may add or remove listeners inside a call.
#include "petalines/board/game_events_listener.h"

#include <vector>

namespace velto::petalines {

class CellGrid;

class GameEventsListenerList {
public:
    // Appends the listener, first removing it where it is already listed.
    void add(GameEventsListener* listener);
    // Erases the listener; one that is not listed is ignored.
    void remove(GameEventsListener* listener);
    const std::vector<GameEventsListener*>& listeners() const { return listeners_; }

    // Tells every listener of the moved cell (the level ages it there); when that turned the cell
    // of `board` dead, every listener then hears that it died. `board` is the level's board.
    void cell_moved(BoardManager& manager, const CellGrid& board, const CellIndex& cell);
    void chain_submitted(BoardManager& manager, const CellSet& match);
    void cell_removed(BoardManager& manager, const CellIndex& cell);
    void cell_died(BoardManager& manager, const CellIndex& cell);
    void comb_submitted(BoardManager& manager, const boost::shared_ptr<Comb>& comb, const CellList& cells);
    void butterfly_arrived(BoardManager& manager, const CellIndex& cell);

private:
    template <class Slot, class... Args>
    void fan_out(Slot slot, Args&... args)
    {
        for (GameEventsListener* listener : listeners_)
            (listener->*slot)(args...);
    }

    std::vector<GameEventsListener*> listeners_;
};

}  // namespace velto::petalines
