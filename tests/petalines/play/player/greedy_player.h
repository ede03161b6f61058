#pragma once
// The simple greedy player of the balance tests: it looks at most two turns ahead for weed and web
// to clear and otherwise lines up the most flowers at once, and leaves ill flowers alone. Its
// search weighs every pair of turns and is the costliest work of the tests, so unlike the test
// code it compiles with the build's optimisation.
#include "petalines/board/cell_selection.h"
#include "petalines/cells/cell_grid.h"

#include <cstdint>
#include <vector>

namespace greedy_player {

// A cleared weed or web is worth this many flowers lined up.
constexpr int overlay_worth = 10;

// The greedy player's turn: the one that clears weed or web at once; else one that readies such a
// turn for the next move; else the one that lines up the most flowers; else, when no turn lines
// anything up, one picked by the player's own random numbers (advanced here). Never a turn that
// moves an ill flower; empty when no triangle can be turned.
velto::petalines::CellList greedy_turn(const velto::petalines::CellGrid& level_board,
                                       const std::vector<velto::petalines::SelectionTriangle>& triangles,
                                       std::uint32_t& random);

}  // namespace greedy_player
