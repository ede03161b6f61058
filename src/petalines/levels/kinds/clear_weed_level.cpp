/*
 * Sets up the weed kind with the weed overlay and filler, a sound per cleared cell, dying cells
 * cleared, highlights on, and its hint keys.
 */
#include "petalines/levels/kinds/clear_weed_level.h"

namespace velto::petalines {

ClearWeedLevel::ClearWeedLevel(LevelGame* game, const LevelDesc& desc, const KindServices& services)
    : ClearCoveredCellsLevel(
          game, desc,
          ClearStyle{overlay_weed, BoardFill::weed, false, true, true, "root/tooltips/@clear_weed_hint", "clear_weed"},
          services)
{}

}  // namespace velto::petalines
