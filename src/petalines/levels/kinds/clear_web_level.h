#pragma once
// The level of mode "clear_web": free the board of every web; one submit sound for a chain step that cleared web.
#include "petalines/levels/kinds/clear_covered_cells_level.h"

namespace velto::petalines {

class ClearWebLevel : public ClearCoveredCellsLevel {
public:
    ClearWebLevel(LevelGame* game, const LevelDesc& desc, const KindServices& services = default_kind_services());
};

}  // namespace velto::petalines
