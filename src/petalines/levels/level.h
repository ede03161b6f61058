#pragma once
// The abstract base of one level of play: the board and its description, the running board
// animations, the refill mask, the level's statistics and the state its kinds and hints share.
// Each level kind supplies its board filling, its goal, its cell skin, generator and rules.
#include "petalines/anim/controller.h"
#include "petalines/board/cell.h"
#include "petalines/board/cell_grid.h"
#include "petalines/board/game_events_listener.h"
#include "petalines/levels/level_stat.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace velto::petalines {

class BoardManager;
class CellGenerator;
class CellOperationRules;
class CellSkin;
class Comb;
class Game;
struct LevelDesc;

// Where new flowers arrive: one column of row flags per board column.
using RefillMask = std::vector<std::vector<bool>>;

// Row 0 refills wherever the board has a cell; lower rows where their code has the refill bit.
RefillMask make_refill_mask(const LevelDesc& desc);

class Level : public GameEventsListener {
public:
    // The game owns the level; the description must outlive it. The board stays empty until
    // init_board.
    Level(Game* game, const LevelDesc& desc);
    ~Level() override;
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    void on_butterfly_arrive(BoardManager& manager, const CellIndex& cell) override;
    // Whether a matched cell scores a flat point (rather than the kind's own score).
    virtual bool scores_one_point(const CellIndex& cell) const;
    // Whether the cell's removal is a gathering, which holds the flower visible a moment.
    virtual bool is_cell_gathering(BoardManager& manager, const CellIndex& cell) const;
    virtual bool can_pause() const;
    // Fills the board when the level starts (not when it is loaded).
    virtual void init_board() = 0;
    virtual bool is_goal_reached() const = 0;
    virtual CellSkin& cell_skin() = 0;
    virtual CellGenerator& generator() = 0;
    virtual CellOperationRules& rules() = 0;
    // The kind's own per-frame work.
    virtual void update_kind(float dt);
    // A heal bonus brought a dead flower back: one dead flower fewer.
    virtual void on_dead_cell_healed();

    const LevelDesc& desc() const { return *desc_; }
    Game* game() const { return game_; }
    CellGrid& board() { return board_; }
    const CellGrid& board() const { return board_; }
    ControllerList& controllers() { return controllers_; }
    LevelStat& level_stat() { return level_stat_; }
    const LevelStat& level_stat() const { return level_stat_; }
    const std::string& location_name() const { return location_name_; }
    std::int32_t index() const { return index_; }
    const RefillMask& refill_mask() const { return refill_mask_; }
    BoardManager* board_manager() const { return board_manager_; }

    std::int32_t turns_to_ill() const { return turns_to_ill_; }
    std::int32_t dec_turns() const { return dec_turns_; }
    std::int32_t dead_limit() const { return dead_limit_; }
    std::int32_t dead_count() const { return dead_count_; }
    bool butterfly_arrived() const { return butterfly_arrived_; }
    const CellIndex& butterfly_cell() const { return butterfly_cell_; }

protected:
    const LevelDesc* desc_;
    CellGrid board_;
    ControllerList controllers_;
    Game* game_;
    RefillMask refill_mask_;
    LevelStat level_stat_;
    std::string location_name_;
    std::int32_t index_;
    std::int32_t turns_to_ill_;
    std::int32_t dec_turns_;
    std::int32_t moves_since_decrement_ = 0;
    std::int32_t dead_limit_;
    std::int32_t dead_count_ = 0;
    boost::function<void()> end_callback_;
    boost::function<void()> salute_callback_;
    // Made by the screen when one shows the level; not owned here until the board manager exists.
    BoardManager* board_manager_ = nullptr;
    bool board_sliding_in_ = false;
    bool board_slid_out_ = false;
    bool first_hint_tried_ = false;
    bool cell_fell_ill_ = false;
    bool butterfly_arrived_ = false;
    bool cell_died_ = false;
    bool order_hint_tried_ = false;
    bool comb_hint_done_ = false;
    bool gold_hint_done_ = false;
    std::list<CellIndex> last_comb_cells_;
    boost::shared_ptr<Comb> last_comb_;
    CellIndex last_ill_cell_;
    CellIndex butterfly_cell_;
    bool screen_built_ = false;
};

}  // namespace velto::petalines
