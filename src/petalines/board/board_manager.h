#pragma once
// The turn engine of one level, as the rest of the game sees it: the level and its board, the
// chain counter of the current move, the running falls, removals and arrivals, and the score
// pop-ups. The engine itself (the move, turn resolution, gravity and refill) is
// `BasicBoardManager` (basic_board_manager.h), written over the cell views it animates.
#include "petalines/anim/buzz_controllers.h"
#include "petalines/anim/float_points.h"
#include "petalines/board/match_finder.h"
#include "petalines/cells/cell.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

namespace velto::petalines {

class BoardManager;
class CellGrid;
class BoardLevel;

// Told about each board cell as its shake ends (the heal bonuses).
using BuzzCompleteHandler = BasicBuzzCompleteHandler<BoardManager>;

// The folder every board sound key ("/board/rotate") is appended to.
inline constexpr const char* sound_folder = "data/sounds";
// Plays the sound of a key once, not looped; a sound that cannot be loaded plays nothing.
void play_game_sound(const std::string& key);

class BoardManager {
public:
    virtual ~BoardManager();
    BoardManager(const BoardManager&) = delete;
    BoardManager& operator=(const BoardManager&) = delete;

    BoardLevel* level() const { return level_; }
    CellGrid& grid() const;
    CellGrid& cells() const { return grid(); }

    // Matches submitted since the last rotation.
    std::uint32_t chain_count() const { return chain_count_; }
    std::int32_t falling_count() const { return falling_count_; }
    std::int32_t removing_count() const { return removing_count_; }
    std::int32_t arriving_count() const { return arriving_count_; }
    // Cells whose content changed since the last resolution.
    const PendingCells& pending() const { return pending_; }

    const boost::shared_ptr<FloatPointsController>& float_points() const { return float_points_; }
    bool is_float_points_running() const { return float_points_ && !float_points_->is_empty(); }
    // No fall, removal or arrival runs and no score pop-up is on the screen.
    bool is_settled() const
    {
        return falling_count_ == 0 && removing_count_ == 0 && arriving_count_ == 0 && !is_float_points_running();
    }

    // The move: the cells of the selected triangle in rotation order.
    virtual void rotate_cells(const CellList& cells) = 0;
    // Resolves the pending cells; once per frame, after the level's controllers.
    virtual void update() = 0;
    // Starts the removal of one cell (type 0 fade out, 1 hold, 2 immediate) when the rules allow.
    virtual void remove_cell(std::int32_t x, std::int32_t y, std::int32_t type) = 0;

    // The views as the bonuses see them: whether an animation or a rule holds the cell's view
    // (positions without a cell always are), and the view taking its image again after its
    // cell's health changed.
    virtual bool is_cell_busy(const CellIndex& cell) = 0;
    virtual void refresh_cell_image(const CellIndex& cell) = 0;
    // Shakes every board cell, row after row, on the level's controllers; the handler hears of
    // each cell when its shake ends.
    virtual void buzz_all(const boost::shared_ptr<BuzzCompleteHandler>& handler) = 0;
    // Plays the sound of a key ("/bonuses/cut") under the sound folder once.
    virtual void play_sound(const std::string& key) = 0;

    // Shows the points a cell scored, centred on the cell; the pop-ups of one frame gather into one
    // batch.
    void add_float_points(std::int32_t points, const CellIndex& cell);

protected:
    // Adds the pop-up controller to the level's controllers.
    explicit BoardManager(BoardLevel& level);

    // The cell's centre on the screen: its position plus half its size plus the board origin.
    virtual velto::math::Point2<int> float_points_point(const CellIndex& cell) const = 0;
    // The "+N" image of a number of points.
    virtual Kit::ImagePtr render_float_points(std::int32_t points) const = 0;

    BoardLevel* level_;
    PendingCells pending_;
    boost::shared_ptr<FloatPointsController> float_points_;
    boost::shared_ptr<DefferedAddFloatPoints> deferred_points_;
    std::uint32_t chain_count_ = 0;
    std::int32_t falling_count_ = 0;
    std::int32_t removing_count_ = 0;
    std::int32_t arriving_count_ = 0;
};

}  // namespace velto::petalines
