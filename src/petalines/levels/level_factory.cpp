/*
 * Turns a level description's mode text into a level kind and builds the matching level object for
 * a game. level_factory finds the description at a location and index, maps its mode through the
 * name table, and hands the result to make_level. write_level and read_level put a level into a
 * saved record and take it back out. On reading, the level is rebuilt from the current
 * descriptions before its own record is loaded.
 */
#include "petalines/levels/level_factory.h"

#include "petalines/desc/levels_desc.h"
#include "petalines/io/record_io.h"
#include "petalines/levels/kinds/clear_web_level.h"
#include "petalines/levels/kinds/clear_weed_level.h"
#include "petalines/levels/kinds/fairy_level.h"
#include "petalines/levels/kinds/gather_petalines_level.h"
#include "petalines/levels/kinds/puzzle_level.h"
#include "petalines/levels/kinds/survival_level.h"

#include <array>
#include <utility>

namespace velto::petalines {

namespace {

// The six mode names, one for each LevelKind enumerator, searched in order by level_kind_of_mode.
const std::array<std::pair<const char*, LevelKind>, 6> mode_names{{
    {"gather_petalines", LevelKind::gather_petalines},
    {"clear_weed", LevelKind::clear_weed},
    {"clear_web", LevelKind::clear_web},
    {"fairy", LevelKind::fairy},
    {"puzzle", LevelKind::puzzle},
    {"survival", LevelKind::survival},
}};

}  // namespace

std::optional<LevelKind> level_kind_of_mode(const std::string& mode)
{
    // The std::string is compared with each C string as a whole, so the case must match: "fairy"
    // gives fairy, while "Fairy" or "fairy " gives none.
    for (const auto& [name, kind] : mode_names)
        if (mode == name)
            return kind;
    return std::nullopt;
}

std::unique_ptr<Level> make_level(LevelKind kind, LevelGame* game, const LevelDesc& desc, const KindServices& services)
{
    switch (kind) {
    case LevelKind::gather_petalines:
        return std::make_unique<GatherPetalinesLevel>(game, desc, services);
    case LevelKind::clear_weed:
        return std::make_unique<ClearWeedLevel>(game, desc, services);
    case LevelKind::clear_web:
        return std::make_unique<ClearWebLevel>(game, desc, services);
    case LevelKind::fairy:
        return std::make_unique<FairyLevel>(game, desc, services);
    case LevelKind::puzzle:
        return std::make_unique<PuzzleLevel>(game, desc, services);
    case LevelKind::survival:
        return std::make_unique<SurvivalLevel>(game, desc, services);
    }
    // Reached only for a kind value outside the listed enumerators, such as one cast from an
    // integer.
    return nullptr;
}

std::unique_ptr<Level> level_factory(LevelGame* game, const LevelsDesc& levels, const std::string& location,
                                     std::int32_t index, const KindServices& services)
{
    // Only the upper bound is tested here. With 5 levels at a location, index 5 gives none, while
    // index -1 goes on to levels.level.
    if (index >= levels.level_count(location))
        return nullptr;
    const LevelDesc& desc = levels.level(location, index);
    const std::optional<LevelKind> kind = level_kind_of_mode(desc.mode);
    // A description whose mode matches no table name yields no level rather than a default kind.
    return kind ? make_level(*kind, game, desc, services) : nullptr;
}

void write_level(io::OStream& out, Level* level)
{
    write_record_version(out);
    // The presence byte lets a save hold no current level; read_level then stops after this byte.
    const std::uint8_t present = level ? 1 : 0;
    out.write_bytes(&present, 1);
    if (!level)
        return;
    // The location and then the index are written in the order read_level reads them back, ahead
    // of the level's own record.
    out.write_string(level->location_name().data(), level->location_name().size());
    io::write_pod32(out, level->index());
    level->save(out);
}

std::unique_ptr<Level> read_level(io::IStream& in, LevelGame* game, const LevelsDesc& levels,
                                  const KindServices& services)
{
    read_record_version(in);
    std::uint8_t present = 0;
    in.read_bytes(&present, 1);
    // A failed read of the presence byte and an explicit "no level" both give null here; only the
    // stream state tells them apart.
    if (!in || present == 0)
        return nullptr;
    std::string location;
    std::int32_t index = 0;
    in.read_string(location);
    io::read_pod32(in, index);
    if (!in)
        return nullptr;
    std::unique_ptr<Level> level = level_factory(game, levels, location, index, services);
    if (!level) {
        // Unlike a save with no level, a stored place that no longer resolves is marked as a
        // stream failure. The caller can then treat the save as unreadable instead of levelless.
        in.setstate(io::Stream::state_fail);
        return nullptr;
    }
    // The level's own record is read only after the object exists, so the kind chosen from the
    // description decides how the rest of the stream is parsed.
    level->load(in);
    return level;
}

}  // namespace velto::petalines
