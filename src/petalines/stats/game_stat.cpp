/*
 * Scores the game as the board reports it. Match and comb submissions from the board manager
 * become points per cell. Each cell's points go into the game total, are shown through a pop-up
 * callback and, while a level is being played, are added to that level's stat. The current level
 * is asked for again through the callback on every credit, so scoring between levels changes only
 * the game's own numbers. Finished levels add their sums through add_level_stat, and the record
 * functions write and read the fields in one fixed order.
 */
#include "petalines/stats/game_stat.h"

#include "petalines/board/board_level.h"
#include "petalines/board/board_manager.h"
#include "petalines/board/game_events_listener_list.h"
#include "petalines/board/level_stat.h"
#include "petalines/cells/cell_grid.h"
#include "petalines/io/record_io.h"

#include <algorithm>

namespace velto::petalines {

// Worked example: 4 cells at chain step 3, not ill, give a bonus of (15 - 5) / 4 + 0.5, truncated
// to 3, so 5 + 5 * 1 + 3 = 13 points per cell. An ill cell gets 10. Three cells at step 1 give 5
// each.
std::int32_t match_cell_points(std::size_t match_size, std::uint32_t chain_count, bool ill)
{
    const double n = static_cast<double>(match_size);
    const double k = chain_count;
    // Halves go up; the first match of a move (k = 1) gets no bonus.
    const auto chain_bonus = static_cast<std::int32_t>((5.0 * k - 5.0) / n + 0.5);
    return (ill ? 2 : 5) + 5 * (static_cast<std::int32_t>(match_size) - 3) + chain_bonus;
}

std::int32_t comb_cell_points(std::size_t cells) { return 10 * static_cast<std::int32_t>(cells); }

GameStat::GameStat(GameEventsListenerList& listeners, CurrentLevel current_level)
    : listeners_(&listeners), current_level_(std::move(current_level))
{
    // The list keeps a raw pointer to this object, so the destructor removes it again, and the
    // list must outlive the stat.
    listeners_->add(this);
}

GameStat::~GameStat() { listeners_->remove(this); }

void GameStat::credit(std::int32_t points, const CellIndex& cell, const ShowPoints& show)
{
    points_ += points;
    if (show)
        show(points, cell);
    // The level's totals grow only while a level is being played. With an empty callback or a null
    // level, only the game's points move.
    if (BoardLevel* level = current_level_ ? current_level_() : nullptr)
        level->level_stat().add_points(points);
}

void GameStat::score_match(const CellGrid& board, std::uint32_t chain_count, const CellSet& match,
                           const ShowPoints& show)
{
    BoardLevel* level = current_level_ ? current_level_() : nullptr;
    for (const CellIndex& cell : match) {
        std::int32_t points = match_cell_points(match.size(), chain_count, board.at(cell).health() == cell_ill);
        // The level can cap a cell at a single point, which replaces the whole computed value,
        // chain bonus included.
        if (level && level->scores_one_point(cell))
            points = 1;
        credit(points, cell, show);
    }
}

namespace {

GameStat::ShowPoints popups_of(BoardManager& manager)
{
    // The lambda holds the manager by reference, so the pop-up callback must not run after the
    // manager is gone.
    return [&manager](std::int32_t points, const CellIndex& cell) { manager.add_float_points(points, cell); };
}

}  // namespace

void GameStat::on_chain_submit(BoardManager& manager, const CellSet& match)
{
    score_match(manager.grid(), manager.chain_count(), match, popups_of(manager));
}

void GameStat::on_comb_submit(BoardManager& manager, const boost::shared_ptr<Comb>& /*comb*/, const CellList& cells)
{
    score_comb(cells, popups_of(manager));
}

void GameStat::score_comb(const CellList& cells, const ShowPoints& show)
{
    // Every cell of a comb earns the same amount: a 4-cell comb credits 40 to each of its 4 cells,
    // 160 in all.
    const std::int32_t points = comb_cell_points(cells.size());
    for (const CellIndex& cell : cells)
        credit(points, cell, show);
}

void GameStat::add_gold(std::int32_t gold)
{
    gold_ += gold;
    if (BoardLevel* level = current_level_ ? current_level_() : nullptr)
        level->level_stat().add_gold(gold);
}

void GameStat::add_level_stat(const LevelStat& stat)
{
    total_points_ += stat.points();
    total_gold_ += stat.gold();
    total_turns_ += stat.turns();
    total_combs_ += stat.combs();
    total_butterflies_ += stat.butterflies();
    // The avalanche figure keeps the largest value of any level, while the other figures are sums.
    max_avalanche_ = std::max(max_avalanche_, stat.max_avalanche());
}

void write_game_stat(io::OStream& out, const GameStat& stat)
{
    write_record_version(out);
    // read_game_stat must read the fields in this same order. Changing the order on one side only
    // shifts every later field.
    for (std::int32_t field : {stat.points(), stat.gold(), stat.total_points(), stat.total_gold(), stat.total_turns(),
                               stat.max_avalanche(), stat.total_combs(), stat.total_butterflies()})
        io::write_pod32(out, field);
    io::write_pod32(out, stat.time());
}

void read_game_stat(io::IStream& in, GameStat& stat)
{
    read_record_version(in);
    for (std::int32_t* field : {&stat.points_, &stat.gold_, &stat.total_points_, &stat.total_gold_, &stat.total_turns_,
                                &stat.max_avalanche_, &stat.total_combs_, &stat.total_butterflies_})
        io::read_pod32(in, *field);
    io::read_pod32(in, stat.time_);
}

}  // namespace velto::petalines
