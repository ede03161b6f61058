#pragma once
// The abstract base of one level of play: the board and its description, the running board
// animations, the refill mask, the level's statistics, its butterflies and combs, and while a game
// screen shows it, the board engine and the level's controls. It ages the flowers that move,
// counts the dead ones against the level's limit, sends finished combs to their buyers, slides the
// board in and out, runs the end effects and offers the one-time hints (level_screen.cpp,
// level_hints.cpp). Each level kind supplies its board filling, its goal, its cell skin, generator
// and rules.
#include "petalines/anim/controller.h"
#include "petalines/board/board_level.h"
#include "petalines/board/board_manager.h"
#include "petalines/board/game_events_listener.h"
#include "petalines/board/game_events_listener_list.h"
#include "petalines/cells/cell.h"
#include "petalines/cells/cell_grid.h"
#include "petalines/combs/comb_icon.h"
#include "petalines/combs/combs_manager.h"
#include "petalines/levels/level_hints.h"
#include "petalines/levels/level_parts.h"
#include "velto/io/stream.h"
#include "velto/kit/gui/control.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace velto::petalines {

namespace hud {
class BoardArea;
}

class CellGenerator;
class CellOperationRules;
class CellSkin;
class Comb;
struct LevelDesc;

// Row 0 refills wherever the board has a cell; lower rows where their code has the refill bit.
RefillMask make_refill_mask(const LevelDesc& desc);

// The comb icons drawn from the cell skin's healthy flowers at the skin's comb icon scale.
CombIconSkin comb_icon_skin_of(CellSkin& skin);

class Level : public GameEventsListener, public BoardLevel {
public:
    using Callback = boost::function<void()>;

    // The game owns the level; the description must outlive it. The level's butterflies and combs
    // join the game's listeners, then the level itself. Without a game the level keeps listeners of
    // its own and has no butterflies, and no screen can show it. The board stays empty until
    // init_board.
    Level(LevelGame* game, const LevelDesc& desc);
    // Leaves the game's listeners first.
    ~Level() override;
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    // Ageing: the flower grows older each time it moves, falls ill at turns_to_ill and dies when it
    // moves again.
    void on_cell_moved(BoardManager& manager, const CellIndex& cell) override;
    // A dead flower taken off the board is one dead flower fewer.
    void on_cell_removed(BoardManager& manager, const CellIndex& cell) override;
    // With buyers on the screen: the comb flies to the buyer who ordered it.
    void on_comb_submit(BoardManager& manager, const boost::shared_ptr<Comb>& comb, const CellList& cells) override;
    void on_butterfly_arrive(BoardManager& manager, const CellIndex& cell) override;
    // A flat point for every cell in the base.
    bool scores_one_point(const CellIndex& cell) const override;
    // A pause of play the level asks for now; none in the base.
    virtual InactiveModeRequest make_inactive_mode(HintSession& session);
    // The one-time hint due now, or null; the checks of each kind run after the base's.
    virtual ScreenPtr make_tutorial_screen(HintSession& session);
    // The flights of the level join the game screen's effect layer.
    virtual void set_effect_layer(FlyPetalinesEffectLayer& layer);
    // Whether the cell's removal is a gathering, which holds the flower visible a moment.
    bool is_cell_gathering(BoardManager& manager, const CellIndex& cell) const override;
    virtual bool can_pause() const;
    // Fills the board when the level starts (not when it is loaded).
    virtual void init_board() = 0;
    // Asked once a frame; a kind may act on the answer (the puzzle scores its solution).
    virtual bool is_goal_reached() = 0;
    // The dead flowers have reached the level's limit.
    virtual bool is_lost() const;
    virtual CellSkin& cell_skin() = 0;
    CellGenerator& generator() override = 0;
    virtual CellOperationRules& rules() = 0;
    // The kind's own per-frame work.
    virtual void update_kind(float dt);
    virtual void make_bouquets_control(kit::Control& root);
    virtual void make_game_stat_control(kit::Control& root);
    virtual void make_select_bonus_control(kit::Control& root);
    virtual void make_lives_control(kit::Control& root);
    virtual void destroy_bouquets_control();
    virtual void destroy_game_stat_control();
    virtual void destroy_select_bonus_control();
    virtual void destroy_lives_control();
    // The kind's own controls.
    virtual void make_kind_controls(kit::Control& root) = 0;
    virtual void destroy_kind_controls() = 0;
    // The end effect of a won (kind 0) or lost (kind 1) level; none in the base.
    virtual void start_complete_effect(kit::Control& root, int kind);
    // Steps the end effect; false once it is over (at once in the base).
    virtual bool update_complete_effect(float dt);
    // The board control moved to this position while sliding.
    virtual void on_side_panel_moved(const math::Point2<int>& position);
    // Record: version 0, the board, the combs, the level statistics, the butterflies, the dead
    // count, the current turns_to_ill, the moves since its last lowering, then one byte telling
    // whether the buyers follow and, when it is 1, the buyer list.
    virtual void save(io::OStream& out);
    virtual void load(io::IStream& in);

    // Per frame: the end call-back once the end effect is over, the controllers, the turn
    // resolution, the controls, the kind, then the board's slides.
    void update(float dt);
    // The board slides in from the right.
    void start();
    // Keeps the call-back for when the end effect is over and starts the effect.
    void play_end_effect(kit::Control& root, Callback callback, int kind);
    // The won board slides out; the call-back runs once the salute has finished.
    void start_complete_salute(Callback callback);
    // A heal bonus brought a dead flower back: one dead flower fewer.
    void on_dead_cell_healed() override;

    // Puts the level's controls on the game screen's root control, the board hidden right of the
    // screen; a second call does nothing until detach_screen.
    void build_screen(kit::Control& root);
    // Takes them off again, with the animations and flights that ran on them.
    void detach_screen();

    const LevelDesc& desc() const { return *desc_; }
    LevelGame* game() const { return game_; }
    CellGrid& board() override { return board_; }
    const CellGrid& board() const { return board_; }
    ControllerList& controllers() override { return controllers_; }
    CombsManager& combs_manager() { return combs_manager_; }
    LevelStat& level_stat() override { return level_stat_; }
    const LevelStat& level_stat() const { return level_stat_; }
    const std::string& location_name() const { return location_name_; }
    std::int32_t index() const { return index_; }
    const RefillMask& refill_mask() const override { return refill_mask_; }
    BoardManager* board_manager() const { return board_manager_.get(); }
    LevelBouquets* bouquets_control() const { return bouquets_control_.get(); }
    kit::Control* board_control() const { return board_control_.get(); }
    kit::Control* back_board() const { return back_board_.get(); }
    bool screen_built() const { return screen_built_; }

    std::int32_t turns_to_ill() const { return turns_to_ill_; }
    std::int32_t dec_turns() const { return dec_turns_; }
    std::int32_t moves_since_decrement() const { return moves_since_decrement_; }
    std::int32_t dead_limit() const { return dead_limit_; }
    std::int32_t dead_count() const { return dead_count_; }
    bool butterfly_arrived() const { return butterfly_arrived_; }
    const CellIndex& butterfly_cell() const { return butterfly_cell_; }
    bool cell_fell_ill() const { return cell_fell_ill_; }
    const CellIndex& last_ill_cell() const { return last_ill_cell_; }
    bool cell_died() const { return cell_died_; }
    bool board_sliding_in() const { return board_sliding_in_; }
    bool board_slid_out() const { return board_slid_out_; }
    const std::list<CellIndex>& last_comb_cells() const { return last_comb_cells_; }
    const boost::shared_ptr<Comb>& last_comb() const { return last_comb_; }
    const SavedBuyers* saved_buyers() const { return saved_buyers_.get(); }

protected:
    // The parts of the screen showing the level; only while one does.
    LevelScreenParts& screen_parts() const;

    const LevelDesc* desc_;
    CellGrid board_;
    ControllerList controllers_;
    LevelGame* game_;
    // The game's listeners, or the level's own when it has no game.
    std::unique_ptr<GameEventsListenerList> own_listeners_;
    GameEventsListenerList* listeners_;
    RefillMask refill_mask_;
    LevelStat level_stat_;
    std::string location_name_;
    std::int32_t index_;
    std::int32_t turns_to_ill_;
    std::int32_t dec_turns_;
    std::int32_t moves_since_decrement_ = 0;
    std::int32_t dead_limit_;
    std::int32_t dead_count_ = 0;
    Callback end_callback_;
    Callback salute_callback_;
    std::unique_ptr<LevelButterflies> butterflies_;
    CombsManager combs_manager_;
    std::unique_ptr<BoardManager> board_manager_;
    std::unique_ptr<LevelCompleteEffect> complete_effect_;
    std::unique_ptr<kit::Control> back_board_;
    std::unique_ptr<kit::Control> board_control_;
    // Where the board shows while the screen is built: the HUD's tooltips keep clear of it.
    std::unique_ptr<hud::BoardArea> board_area_;
    std::unique_ptr<LevelPanel> lives_control_;
    std::unique_ptr<LevelBouquets> bouquets_control_;
    std::unique_ptr<LevelPanel> game_stat_control_;
    std::unique_ptr<LevelDeadCounter> dead_limit_control_;
    std::unique_ptr<LevelPanel> select_bonus_control_;
    std::unique_ptr<SavedBuyers> saved_buyers_;
    boost::shared_ptr<CombFlights> fly_comb_controller_;
    boost::shared_ptr<GoldFlights> gold_effect_controller_;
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

private:
    // The comb as it lies on the board, in an image of its icon's unscaled size.
    Kit::ImagePtr make_comb_image(const Comb& comb, const CellList& cells, const math::Point2<int>& top_left);
    void render_comb_icons();
    void slide_in_step();
    void slide_out_step();
    ScreenPtr make_buyer_hint(HintSession& session, bool paid);
    ScreenPtr make_comb_hint(HintSession& session);
    ScreenPtr make_cell_hint(HintSession& session, const CellIndex& cell, const char* flag);
    ScreenPtr make_dead_hint(HintSession& session);
};

}  // namespace velto::petalines
