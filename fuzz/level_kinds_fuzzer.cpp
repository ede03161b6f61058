// The current level of a saved game, of each of the game's six level kinds: the input is the level
// record as a saved game holds it (place, then the kind's own record) over a levels document with
// one level of every kind (and places of unknown modes), read with the test skin loaded. A level
// read is written again, and what it writes must read back.
//
// Seeds: run the target with PETALINES_WRITE_LEVEL_SEEDS=<folder> to write a fresh level of every
// kind there (seed-<mode>.bin).
#include "fuzz_support.h"
#include "petalines/controls/level_kinds/fairy_control.h"
#include "petalines/desc/levels_desc.h"
#include "petalines/fixture/skin_fixture.h"
#include "petalines/levels/kinds/every_kind_levels.h"
#include "petalines/levels/level_factory.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

using namespace velto::petalines;

const char* const modes[] = {"gather_petalines", "clear_weed", "clear_web", "fairy", "puzzle", "survival"};

using every_kind_levels::document;

struct Setting {
    petalines_fixture::SkinFixture skin;
    KindServices services;
    std::unique_ptr<LevelsDesc> levels;

    Setting()
    {
        const std::string path = (fuzz::scratch_folder() / "levels.xml").string();
        std::ofstream(path, std::ios::binary) << document;
        levels = std::make_unique<LevelsDesc>("root/adventure", path);
        services.fairy_looks = [](const std::string&) { return FairyLooks{}; };
        services.sound = [](const std::string&) {};
    }
};

Setting& setting()
{
    static Setting made;
    return made;
}

std::string written(Level* level)
{
    std::stringbuf buffer(std::ios_base::out | std::ios_base::binary);
    velto::io::OStream out(&buffer);
    out.write_header();
    write_level(out, level);
    return buffer.str();
}

std::unique_ptr<Level> read(const std::string& bytes, bool& good)
{
    std::stringbuf buffer(bytes, std::ios_base::in | std::ios_base::binary);
    velto::io::IStream in(&buffer);
    in.read_header();
    std::unique_ptr<Level> level;
    try {
        level = read_level(in, nullptr, *setting().levels, setting().services);
    } catch (const char*) {
        // A place the description does not have.
        in.setstate(velto::io::Stream::state_fail);
    }
    good = static_cast<bool>(in);
    return level;
}

void write_seeds(const char* folder)
{
    for (std::int32_t index = 0; index < 6; ++index) {
        std::unique_ptr<Level> level = level_factory(nullptr, *setting().levels, "park", index, setting().services);
        level->init_board();
        std::ofstream(std::string(folder) + "/seed-" + modes[index] + ".bin", std::ios::binary) << written(level.get());
    }
}

}  // namespace

FUZZ_TARGET(const std::uint8_t* data, std::size_t size)
{
    static const bool seeds_written = [] {
        if (const char* folder = std::getenv("PETALINES_WRITE_LEVEL_SEEDS"))
            write_seeds(folder);
        return true;
    }();
    (void)seeds_written;
    bool good = false;
    std::unique_ptr<Level> level = read(std::string(fuzz::as_text(data, size)), good);
    if (!level || !good)
        return 0;
    (void)level->is_goal_reached();
    const std::string again = written(level.get());
    bool good_again = false;
    std::unique_ptr<Level> reread = read(again, good_again);
    if (!reread || !good_again)
        std::abort();
    return 0;
}
