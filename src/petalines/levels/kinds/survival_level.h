#pragma once
// The level of mode "survival", the one endless level of the survival game: no goal, a clock
// instead. Once the clock has run out the gold drains a coin a second, and the level is lost when
// no gold is left. It can be paused, has no lives control, and its shop button asks the game
// screen to open the shop in the middle of play.
#include "petalines/board/board_initer.h"
#include "petalines/levels/kinds/kind_services.h"
#include "petalines/levels/kinds/survival_clock.h"
#include "petalines/levels/level.h"
#include "petalines/rules/cell_generator.h"
#include "petalines/rules/cell_operation_rules.h"
#include "petalines/view/cell_skin.h"
#include "velto/io/stream.h"
#include "velto/math/point2.h"

#include <memory>

namespace velto::kit {
class Control;
class ImagePushButton;
}  // namespace velto::kit

namespace velto::petalines {

class TimeControl;

class SurvivalLevel : public Level {
public:
    SurvivalLevel(LevelGame* game, const LevelDesc& desc, const KindServices& services = default_kind_services());
    ~SurvivalLevel() override;

    // Every matched cell scores the chain formula.
    bool scores_one_point(const CellIndex& cell) const override;
    bool can_pause() const override { return true; }
    // The shop, once its button was clicked; closing it shows the bonuses bought.
    InactiveModeRequest make_inactive_mode(HintSession& session) override;
    // Once the clock has run out: the hint on the time and the gold, to a user who has not seen it.
    ScreenPtr make_tutorial_screen(HintSession& session) override;
    void init_board() override;
    bool is_goal_reached() override { return false; }
    // The dead limit, or the clock run out with no gold left.
    bool is_lost() const override;
    CellSkin& cell_skin() override { return cell_skin_; }
    CellGenerator& generator() override { return generator_; }
    CellOperationRules& rules() override { return rules_; }
    // The clock, then the drain.
    void update_kind(float dt) override;

    void make_lives_control(kit::Control& /*root*/) override {}
    void destroy_lives_control() override {}
    // The clock's display (in place of the lives) and the hidden shop button.
    void make_kind_controls(kit::Control& root) override;
    void destroy_kind_controls() override;
    // The shop button shows once the board has come to rest at its place.
    void on_side_panel_moved(const math::Point2<int>& board_position) override;
    // Record: version 0, the level's record, the generator's record, then the seconds left and
    // the time to the next coin as floats.
    void save(io::OStream& out) override;
    void load(io::IStream& in) override;

    // The shop button's click.
    void request_shop() { shop_requested_ = true; }
    // The shop has closed: the bonus bar shows what was bought.
    void on_shop_closed();
    bool shop_requested() const { return shop_requested_; }

    const SurvivalClock& clock() const { return clock_; }
    kit::ImagePushButton* shop_button() const { return shop_button_.get(); }
    TimeControl* time_control() const { return time_control_.get(); }

private:
    KindServices services_;
    CellSkin cell_skin_;
    SimpleCellOperationRules rules_;
    SimpleCellGenerator generator_;
    SimpleBoardIniter initer_;
    kit::Control* screen_control_ = nullptr;
    std::unique_ptr<kit::ImagePushButton> shop_button_;
    std::unique_ptr<TimeControl> time_control_;
    bool shop_requested_ = false;
    bool hint_considered_ = false;
    SurvivalClock clock_;
};

}  // namespace velto::petalines
