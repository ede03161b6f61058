#pragma once
// The level's combs on offer (the ones buyers ordered, in the order they were added) and its comb
// budget, the number of combs the level still accepts. Turn resolution collects the placements of
// every listed comb; every submitted comb lowers the budget.
#include "petalines/board/game_events_listener.h"
#include "petalines/board/game_events_listener_list.h"
#include "petalines/combs/comb.h"

#include <cstdint>
#include <list>
#include <memory>

namespace velto::petalines {

using CombList = std::list<CombPtr>;

// Count (u32, or the long-count marker and the count), then each comb as an object reference, so
// a comb a buyer also holds is written once and read back as one object. Reading clears the list
// first and keeps no empty reference; `trailing_bytes` is what the caller's record holds after the
// list.
void write_comb_list(io::OStream& out, const CombList& combs);
void read_comb_list(io::IStream& in, CombList& combs, std::uint64_t trailing_bytes = 0);

class CombsManager : public GameEventsListener {
public:
    // Registers itself in the game's listener list; unregisters when destroyed.
    CombsManager(GameEventsListenerList& listeners, std::int32_t budget);
    ~CombsManager() override;
    CombsManager(const CombsManager&) = delete;
    CombsManager& operator=(const CombsManager&) = delete;

    const CombList& combs() const;
    std::int32_t combs_left() const;
    // While fewer combs are listed than the budget allows.
    bool can_add_comb() const;
    bool is_empty() const;
    // Whether a listed comb equals this one (same shape and kinds, not necessarily the same object).
    bool contains(const Comb& comb) const;

    // Appends the comb (moving this very object to the end if it is listed) while the list is
    // shorter than the budget; otherwise, or for none, does nothing.
    void add_comb(const CombPtr& comb);
    // Removes every entry holding this very object; true when one was removed.
    bool remove_comb(const CombPtr& comb);

    // Replaces `out` with the placements of every listed comb, combs in list order and each comb's
    // placements in its search order: the order in which resolution considers them.
    void collect_placements(const CombBoard& board, CombPlacementList& out) const;

    // A submitted comb lowers the budget; the level removes it from the list.
    void on_comb_submit(BoardManager& manager, const CombPtr& comb, const CellList& cells) override;

    // Record: version 0, the comb list, the budget.
    void write(io::OStream& out) const;
    void read(io::IStream& in);

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::petalines
