#pragma once
// The game's running numbers: the points of the whole game, the gold wallet, the play time and
// the sums of every finished level. As the first listener of the game it scores every match and
// comb the board manager submits before the level reacts to them.
#include "petalines/board/game_events_listener.h"
#include "petalines/cells/cell.h"
#include "velto/io/stream.h"

#include <boost/function.hpp>

#include <cstdint>

namespace velto::petalines {

class CellGrid;
class GameEventsListenerList;
class BoardLevel;
class LevelStat;

// Points per cell of one match of `match_size` cells at chain step `chain_count`; an ill cell
// starts from 2 instead of 5.
std::int32_t match_cell_points(std::size_t match_size, std::uint32_t chain_count, bool ill);
// Points per cell of a comb covering `cells` cells.
std::int32_t comb_cell_points(std::size_t cells);
// The gold worth of one point in the final score.
inline constexpr std::int32_t points_per_gold() { return 5; }

class GameStat : public GameEventsListener {
public:
    // The level being played, or null between levels.
    using CurrentLevel = boost::function<BoardLevel*()>;
    // Shows the points a cell scored (the board manager's pop-up).
    using ShowPoints = boost::function<void(std::int32_t points, const CellIndex& cell)>;

    // Adds itself to the game's listeners (first, being made with the game); removes itself when
    // destroyed.
    GameStat(GameEventsListenerList& listeners, CurrentLevel current_level);
    ~GameStat() override;
    GameStat(const GameStat&) = delete;
    GameStat& operator=(const GameStat&) = delete;

    // Scores the match at the board manager's chain step, each cell shown as a pop-up.
    void on_chain_submit(BoardManager& manager, const CellSet& match) override;
    void on_comb_submit(BoardManager& manager, const boost::shared_ptr<Comb>& comb, const CellList& cells) override;

    // The scoring itself, on the board of the match, each scored cell shown through `show`.
    void score_match(const CellGrid& board, std::uint32_t chain_count, const CellSet& match, const ShowPoints& show);
    void score_comb(const CellList& cells, const ShowPoints& show);

    std::int32_t points() const { return points_; }
    std::int32_t gold() const { return gold_; }
    float time() const { return time_; }
    void add_points(std::int32_t points) { points_ += points; }
    // Also the current level's gold.
    void add_gold(std::int32_t gold);
    // The wallet only (purchases, prizes).
    void set_gold(std::int32_t gold) { gold_ = gold; }
    void add_time(float dt) { time_ += dt; }
    void add_level_stat(const LevelStat& stat);

    std::int32_t total_points() const { return total_points_; }
    std::int32_t total_gold() const { return total_gold_; }
    std::int32_t total_turns() const { return total_turns_; }
    std::int32_t max_avalanche() const { return max_avalanche_; }
    std::int32_t total_combs() const { return total_combs_; }
    std::int32_t total_butterflies() const { return total_butterflies_; }
    // What enters the high-score tables.
    std::int32_t score() const { return total_points_ + points_per_gold() * total_gold_; }

private:
    friend void read_game_stat(io::IStream& in, GameStat& stat);
    void credit(std::int32_t points, const CellIndex& cell, const ShowPoints& show);

    GameEventsListenerList* listeners_;
    CurrentLevel current_level_;
    std::int32_t points_ = 0;
    std::int32_t gold_ = 0;
    float time_ = 0;
    std::int32_t total_points_ = 0;
    std::int32_t total_gold_ = 0;
    std::int32_t total_turns_ = 0;
    std::int32_t max_avalanche_ = 0;
    std::int32_t total_combs_ = 0;
    std::int32_t total_butterflies_ = 0;
};

// Record, 40 bytes: version 0, points, gold, the six sums, then the time as a float.
void write_game_stat(io::OStream& out, const GameStat& stat);
void read_game_stat(io::IStream& in, GameStat& stat);

}  // namespace velto::petalines
