/*
 * Keeps one process-wide set of level operations and uses it to write and read the level part of a
 * saved game. Writing puts down the version, a presence byte, the place and then the level's own
 * record. Reading checks the stream after each step and returns null on any failure.
 */
#include "petalines/game/level_operations.h"

#include "petalines/io/record_io.h"
#include "petalines/levels/level.h"

namespace velto::petalines {

namespace {

LevelOperations& installed()
{
    // A function-local static, made on first use; its functions stay empty until something is
    // installed.
    static LevelOperations operations;
    return operations;
}

}  // namespace

void install_level_operations(const LevelOperations& operations) { installed() = operations; }

const LevelOperations& level_operations() { return installed(); }

void write_game_level(io::OStream& out, const Level* level)
{
    write_record_version(out);
    // A null level writes only the version and a zero byte.
    const char present = level ? 1 : 0;
    out.write_bytes(&present, 1);
    if (!level)
        return;
    out.write_string(level->location_name());
    io::write_pod32(out, level->index());
    const LevelOperations& operations = level_operations();
    // Without an installed save, the place has already been written but the stream reports
    // failure.
    if (!operations.save)
        out.setstate(io::Stream::state_fail);
    else
        operations.save(out, *level);
}

std::unique_ptr<Level> read_game_level(io::IStream& in, Game& game)
{
    // The version is read but not checked.
    read_record_version(in);
    char present = 0;
    in.read_byte(present);
    if (!in.usable() || present == 0)
        return nullptr;
    std::string location;
    std::int32_t index = 0;
    in.read_string(location);
    io::read_pod32(in, index);
    if (!in.usable())
        return nullptr;
    const LevelOperations& operations = level_operations();
    // Both make and load must be installed; otherwise the stream fails as if the place gave no
    // level.
    std::unique_ptr<Level> level = operations.make && operations.load ? operations.make(game, location, index)
                                                                      : nullptr;
    if (!level) {
        in.setstate(io::Stream::state_fail);
        return nullptr;
    }
    operations.load(in, *level);
    if (!in.usable())
        return nullptr;
    return level;
}

}  // namespace velto::petalines
