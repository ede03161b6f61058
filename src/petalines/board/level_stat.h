#pragma once
// The statistics of one level of play: points, gold, moves, the longest chain, combs and
// butterflies, kept by the level and folded into the game's sums when the level ends.
#include "velto/io/stream.h"

#include <cstdint>

namespace velto::petalines {

class LevelStat {
public:
    // Every field 0.
    void reset() { *this = LevelStat(); }

    void add_points(std::int32_t points) { points_ += points; }
    void add_gold(std::int32_t gold) { gold_ += gold; }
    void add_turn() { ++turns_; }
    void add_comb() { ++combs_; }
    void add_butterfly() { ++butterflies_; }
    // Keeps the larger of the stored and the given chain count.
    void raise_max_avalanche(std::int32_t chain_count);
    // Kept in memory only.
    void set_time(float seconds) { time_ = seconds; }

    std::int32_t points() const { return points_; }
    std::int32_t gold() const { return gold_; }
    std::int32_t turns() const { return turns_; }
    std::int32_t max_avalanche() const { return max_avalanche_; }
    std::int32_t combs() const { return combs_; }
    std::int32_t butterflies() const { return butterflies_; }
    float time() const { return time_; }

private:
    friend void read_level_stat(io::IStream& in, LevelStat& stat);

    std::int32_t points_ = 0;
    std::int32_t gold_ = 0;
    std::int32_t turns_ = 0;
    std::int32_t max_avalanche_ = 0;
    std::int32_t combs_ = 0;
    std::int32_t butterflies_ = 0;
    float time_ = 0;
};

// Record, 28 bytes: version 0, points, gold, turns, max_avalanche, combs, butterflies.
inline constexpr std::uint32_t level_stat_record_size = 28;
void write_level_stat(io::OStream& out, const LevelStat& stat);
// Reads the counters over the statistics; the time becomes 0, as it is not stored.
void read_level_stat(io::IStream& in, LevelStat& stat);

}  // namespace velto::petalines
