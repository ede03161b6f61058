/*
 * Base of the turn engine. It binds to one level, tracks the pending cells of that level's board,
 * and owns the score pop-up controller, which it adds to the level's controllers once.
 */
#include "petalines/board/board_manager.h"

#include "petalines/board/board_level.h"
#include "velto/kit/sound/sound.h"

#include <boost/make_shared.hpp>

namespace velto::petalines {

void play_game_sound(const std::string& key)
{
    velto::kit::play_sound_file(sound_folder + key, false, velto::kit::app_create_missing_sounds());
}

BoardManager::BoardManager(BoardLevel& level)
    : level_(&level), pending_(level.board()), float_points_(boost::make_shared<FloatPointsController>())
{
    level.controllers().push_back(float_points_);
}

BoardManager::~BoardManager() = default;

CellGrid& BoardManager::grid() const { return level_->board(); }

void BoardManager::add_float_points(std::int32_t points, const CellIndex& cell)
{
    // An absent or finished batch is replaced by a new one that is pushed onto the controllers; an
    // unfinished batch keeps collecting points.
    if (!deferred_points_ || deferred_points_->is_finished()) {
        deferred_points_ = boost::make_shared<DefferedAddFloatPoints>(
            *float_points_, [this](std::int32_t value) { return render_float_points(value); });
        level_->controllers().push_back(deferred_points_);
    }
    deferred_points_->add(points, float_points_point(cell), cell);
}

}  // namespace velto::petalines
