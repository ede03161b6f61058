#pragma once
// What the bouquets panel needs of its level: the combs on offer and the comb budget, the game's
// handle for new combs, the kinds in play, the board as the comb search reads it, the cell images
// a comb's icon is drawn from, and the wallet.
#include "petalines/cells/cell.h"
#include "petalines/combs/comb.h"
#include "petalines/combs/comb_icon.h"

#include <cstdint>
#include <vector>

namespace velto::petalines {

class CombsManager;

class BouquetsLevel {
public:
    virtual ~BouquetsLevel() = default;
    virtual CombsManager& combs() = 0;
    // The game the new combs belong to.
    virtual CombGameHandle game_handle() const = 0;
    virtual std::vector<CellType> kinds() const = 0;
    // The board's cells and its views' busy test.
    virtual CombBoard comb_board() = 0;
    virtual CombIconSkin comb_icon_skin() = 0;
    // Into the game's wallet (and the level's gold).
    virtual void add_gold(std::int32_t gold) = 0;
};

}  // namespace velto::petalines
