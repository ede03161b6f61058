#pragma once
// The level operations of the game's six level kinds: a level of the game's mode made by the level
// factory over the game's description, its own record and its per-frame update. The program
// installs them once at start-up.
#include "petalines/game/level_operations.h"

namespace velto::petalines {

LevelOperations level_kinds_operations();
void install_level_kinds();

}  // namespace velto::petalines
