#include "petalines/levels/kinds/clear_weed_level.h"

namespace velto::petalines {

ClearWeedLevel::ClearWeedLevel(Game* game, const LevelDesc& desc, const KindServices& services)
    : ClearSpecLevel(game, desc, ClearStyle{overlay_weed, BoardFill::weed, false, true, true}, services)
{}

}  // namespace velto::petalines
