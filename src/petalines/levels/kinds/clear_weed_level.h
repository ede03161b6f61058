#pragma once
// The level of mode "clear_weed": free the board of every weed; one submit sound for every weed cell cleared.
#include "petalines/levels/kinds/clear_covered_cells_level.h"

namespace velto::petalines {

class ClearWeedLevel : public ClearCoveredCellsLevel {
public:
    ClearWeedLevel(LevelGame* game, const LevelDesc& desc, const KindServices& services = default_kind_services());
};

}  // namespace velto::petalines
