/*
 * Registers the holder with the stream factory and saves it as one int32 zero; the game pointer is
 * never saved.
 */
#include "petalines/game/game_holder.h"

#include "velto/io/factory.h"

#include <cstdint>

namespace velto::petalines {

namespace {
const Factory<GameHolder> game_holder_factory("class velto::petalines::GameHolder");
}

void GameHolder::save(io::OStream& out) const { io::write_pod32(out, std::int32_t{0}); }

void GameHolder::load(io::IStream& in)
{
    std::int32_t unused = 0;
    io::read_pod32(in, unused);
}

}  // namespace velto::petalines
