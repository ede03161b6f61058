#pragma once
// Makes the live level of a place in a mode's description (a location and a level index), of the
// kind its "mode" names, and writes and reads the current level inside a saved game.
#include "petalines/levels/kinds/kind_services.h"
#include "petalines/levels/level.h"
#include "velto/io/stream.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace velto::petalines {

class LevelsDesc;

enum class LevelKind { gather_petalines, clear_weed, clear_web, fairy, puzzle, survival };

// The kind of a "mode" text, compared as whole strings; none for any other text.
std::optional<LevelKind> level_kind_of_mode(const std::string& mode);

std::unique_ptr<Level> make_level(LevelKind kind, LevelGame* game, const LevelDesc& desc,
                                  const KindServices& services = default_kind_services());

// None for an index not below the location's level count or a mode outside the six; an unknown
// location raises "Location not exist", a negative index "Level not exist". The board stays
// empty: the caller fills it (init_board) or loads it.
std::unique_ptr<Level> level_factory(LevelGame* game, const LevelsDesc& levels, const std::string& location,
                                     std::int32_t index, const KindServices& services = default_kind_services());

// Version 0, one byte (1 with a level, 0 without, nothing more then), the location name, the
// index, then the level's own record. Saving lands the level's comb flights in the air.
void write_level(io::OStream& out, Level* level);
// The level made anew from the description at the stored place, then its record read. A place
// the description no longer gives a level for fails the stream (its exception mask decides
// whether that throws) and gives none.
std::unique_ptr<Level> read_level(io::IStream& in, LevelGame* game, const LevelsDesc& levels,
                                  const KindServices& services = default_kind_services());

}  // namespace velto::petalines
