#include "petalines/levels/level.h"

#include "petalines/levels/level_desc.h"

#include <algorithm>

namespace velto::petalines {

RefillMask make_refill_mask(const LevelDesc& desc)
{
    const BoardDesc& board = desc.board;
    RefillMask mask(static_cast<std::size_t>(std::max(board.width, 0)),
                    std::vector<bool>(static_cast<std::size_t>(std::max(board.height, 0)), false));
    for (std::int32_t x = 0; x < board.width; ++x)
        for (std::int32_t y = 0; y < board.height; ++y) {
            const std::int32_t code = board.code(x, y);
            mask[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = y == 0 ? code != board_code_no_cell
                                                                                    : (code & board_code_refill) != 0;
        }
    return mask;
}

Level::Level(Game* game, const LevelDesc& desc)
    : desc_(&desc),
      game_(game),
      refill_mask_(make_refill_mask(desc)),
      location_name_(desc.location),
      index_(desc.index),
      turns_to_ill_(desc.turns_to_ill),
      dec_turns_(desc.dec_turns),
      dead_limit_(desc.dead_limit)
{
    level_stat_.reset();
}

Level::~Level() = default;

void Level::on_butterfly_arrive(BoardManager& /*manager*/, const CellIndex& cell)
{
    butterfly_arrived_ = true;
    butterfly_cell_ = cell;
}

bool Level::scores_one_point(const CellIndex& /*cell*/) const { return true; }

bool Level::is_cell_gathering(BoardManager& /*manager*/, const CellIndex& /*cell*/) const { return false; }

bool Level::can_pause() const { return false; }

void Level::update_kind(float /*dt*/) {}

void Level::on_dead_cell_healed() { --dead_count_; }

}  // namespace velto::petalines
