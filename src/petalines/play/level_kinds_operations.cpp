#include "petalines/play/level_kinds_operations.h"

#include "petalines/game/game.h"
#include "petalines/levels/kinds/kind_services.h"
#include "petalines/levels/level.h"
#include "petalines/levels/level_factory.h"

namespace velto::petalines {

namespace {

// The game's own statistics and survival time: the survival clock reads the time, its drain and the
// puzzle's bonus points the game's gold and points.
std::unique_ptr<Level> make_kind_level(Game& game, const std::string& location, std::int32_t index)
{
    const LevelsDesc& levels = game.levels_desc();
    return level_factory(&game, levels, location, index, game_kind_services(game.stat(), levels));
}

// Saving lands the comb flights in the air, so the record is written from the level itself.
void save_kind_level(io::OStream& out, const Level& level) { const_cast<Level&>(level).save(out); }

void load_kind_level(io::IStream& in, Level& level) { level.load(in); }

void update_kind_level(Level& level, float dt) { level.update(dt); }

}  // namespace

LevelOperations level_kinds_operations()
{
    return LevelOperations{&make_kind_level, &save_kind_level, &load_kind_level, &update_kind_level};
}

void install_level_kinds() { install_level_operations(level_kinds_operations()); }

}  // namespace velto::petalines
