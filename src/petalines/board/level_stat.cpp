/*
 * Keeps the running maximum chain and stores the six counters as 32-bit words after a version
 * word; writer and reader must list them in the same order.
 */
#include "petalines/board/level_stat.h"

#include "petalines/io/record_io.h"

#include <algorithm>

namespace velto::petalines {

void LevelStat::raise_max_avalanche(std::int32_t chain_count)
{
    max_avalanche_ = std::max(max_avalanche_, chain_count);
}

void write_level_stat(io::OStream& out, const LevelStat& stat)
{
    write_record_version(out);
    for (std::int32_t field :
         {stat.points(), stat.gold(), stat.turns(), stat.max_avalanche(), stat.combs(), stat.butterflies()})
        io::write_pod32(out, field);
}

void read_level_stat(io::IStream& in, LevelStat& stat)
{
    read_record_version(in);
    for (std::int32_t* field :
         {&stat.points_, &stat.gold_, &stat.turns_, &stat.max_avalanche_, &stat.combs_, &stat.butterflies_})
        io::read_pod32(in, *field);
    // The time is not in the record, so it is cleared rather than left stale.
    stat.time_ = 0;
}

}  // namespace velto::petalines
