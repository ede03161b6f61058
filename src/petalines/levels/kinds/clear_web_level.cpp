/*
 * Sets up the web kind with the web overlay and filler, a sound per chain step, dying cells
 * cleared, highlights on, and its hint keys.
 */
#include "petalines/levels/kinds/clear_web_level.h"

namespace velto::petalines {

ClearWebLevel::ClearWebLevel(LevelGame* game, const LevelDesc& desc, const KindServices& services)
    : ClearCoveredCellsLevel(
          game, desc,
          ClearStyle{overlay_web, BoardFill::web, true, true, true, "root/tooltips/@clear_web_hint", "clear_web"},
          services)
{}

}  // namespace velto::petalines
