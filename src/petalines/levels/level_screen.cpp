// The level on a game screen: its controls put on the screen's root control and taken off again,
// and its flights joining the screen's effect layer.
#include "petalines/combs/comb.h"
#include "petalines/controls/hud/beside_board.h"
#include "petalines/effects/effect_layers.h"
#include "petalines/levels/level.h"
#include "petalines/view/cell_skin.h"
#include "velto/kit/gui/skin/skin.h"

namespace velto::petalines {

// Guarded by screen_built_, so repeated calls without detach_screen in between build nothing
// twice.
void Level::build_screen(kit::Control& root)
{
    if (screen_built_)
        return;
    screen_built_ = true;
    LevelScreenParts& parts = screen_parts();
    const CellSkin& skin = cell_skin();
    board_area_ = std::make_unique<hud::BoardArea>(
        Kit::Rect(skin.origin().x, skin.origin().y, skin.reference_size().width, skin.reference_size().height), root);

    dead_limit_control_ = parts.make_dead_limit_control(root, dead_limit_, dead_count_);
    complete_effect_ = parts.make_complete_effect(root);
    // The controls go before the manager they point into.
    board_control_.reset();
    back_board_.reset();
    // The manager is made first because the board control is built over it.
    board_manager_ = parts.make_board_manager(*this);
    back_board_ = parts.make_back_board(*this);
    board_control_ = parts.make_board_control(*board_manager_);

    // The board control takes the skin's origin and reference size. It is added to root hidden so
    // it stays out of sight until play starts.
    board_control_->set_position(skin.origin());
    board_control_->set_dimensions(skin.reference_size());
    root.add_child(back_board_.get());
    root.add_child(board_control_.get());
    board_control_->hide();
    back_board_->hide();

    // Right of the screen, waiting for start to slide in; the background keeps its offset.
    const int dx = kit::screen_size().first - board_control_->get_position().x;
    // For example, with a screen 1024 wide and the board at x 200, dx is 824. The board's left
    // edge moves to 1024, and the back board moves by the same 824.
    for (kit::Control* control : {board_control_.get(), back_board_.get()}) {
        const math::Point2<int> at = control->get_position();
        control->set_position({at.x + dx, at.y});
    }

    make_bouquets_control(root);
    make_game_stat_control(root);
    // This needs board_control_, which is made above, so it must follow the board setup.
    make_select_bonus_control(root);
    make_lives_control(root);
    make_kind_controls(root);
    // This comes last: once bound, the manager resolves the whole board, and every control is in
    // place by then.
    parts.attach_board_control(*board_manager_, *board_control_);
}

void Level::detach_screen()
{
    if (!screen_built_)
        return;
    screen_built_ = false;
    // Controls are removed before board_manager_, since the board control and views point into the
    // manager.
    destroy_kind_controls();
    destroy_lives_control();
    destroy_select_bonus_control();
    destroy_game_stat_control();
    destroy_bouquets_control();
    dead_limit_control_.reset();
    complete_effect_.reset();
    back_board_.reset();
    board_control_.reset();
    board_area_.reset();
    board_manager_.reset();
    // Every running animation points into the views, the controls or the effect layer that go
    // with the screen; a later screen starts the board afresh.
    controllers_.clear();
    // These flights are also held in controllers_. Both references must go for them to be released
    // along with the layer they draw on.
    fly_comb_controller_.reset();
    gold_effect_controller_.reset();
}

void Level::make_bouquets_control(kit::Control& root)
{
    // Comb icons are rendered even when no bouquets control is made below.
    render_comb_icons();
    // With no room for another comb and no saved buyers, the level has no buyers, so it gets no
    // bouquets control and no gold flights.
    if (!combs_manager_.can_add_comb() && !saved_buyers_)
        return;
    LevelScreenParts& parts = screen_parts();
    // The gold effect is made first because the bouquets control sends its gold through it.
    gold_effect_controller_ = parts.make_gold_effect();
    bouquets_control_.reset();
    bouquets_control_ = parts.make_bouquets_control(root, *this, gold_effect_controller_);
}

void Level::render_comb_icons()
{
    if (combs_manager_.combs().empty())
        return;
    const CombIconSkin icons = comb_icon_skin_of(cell_skin());
    for (const CombPtr& comb : combs_manager_.combs())
        comb->render_icon(icons);
}

CombIconSkin comb_icon_skin_of(CellSkin& skin)
{
    CombIconSkin icons;
    // The lambdas hold skin by reference, so the icon skin must be used only while that CellSkin
    // lives; render_comb_icons uses it at once. Icons always show the healthy flower state.
    icons.flower_image = [&skin](CellType kind) { return skin.flower_image(kind, cell_healthy); };
    icons.cell_position = [&skin](std::int32_t x, std::int32_t y) {
        const math::Point2<int> at = skin.cell_position(x, y);
        return std::pair<std::int32_t, std::int32_t>(at.x, at.y);
    };
    icons.half_cell_width = skin.half_cell_width();
    icons.scale = comb_icon_scale();
    return icons;
}

void Level::make_game_stat_control(kit::Control& root)
{
    game_stat_control_.reset();
    game_stat_control_ = screen_parts().make_game_stat_control(root);
}

void Level::make_select_bonus_control(kit::Control& root)
{
    LevelScreenParts& parts = screen_parts();
    // Without a bonus in the inventory, select_bonus_control_ is left as it was.
    if (!parts.has_bonuses())
        return;
    select_bonus_control_.reset();
    select_bonus_control_ = parts.make_select_bonus_control(root, *board_control_);
}

void Level::make_lives_control(kit::Control& root)
{
    lives_control_.reset();
    lives_control_ = screen_parts().make_lives_control(root);
}

void Level::destroy_bouquets_control() { bouquets_control_.reset(); }

void Level::destroy_game_stat_control() { game_stat_control_.reset(); }

void Level::destroy_select_bonus_control() { select_bonus_control_.reset(); }

void Level::destroy_lives_control() { lives_control_.reset(); }

// This must run after build_screen, which decides whether a bouquets control exists. Butterflies
// start their gold flights either way.
void Level::set_effect_layer(FlyPetalinesEffectLayer& layer)
{
    if (butterflies_)
        butterflies_->start_gold_effects(controllers_, layer);
    if (!bouquets_control_)
        return;
    fly_comb_controller_ = screen_parts().make_comb_flights(layer);
    // Each flight joins controllers_ so it is stepped each frame, and joins the layer so it is
    // drawn.
    controllers_.push_back(fly_comb_controller_);
    layer.add_visualizer(fly_comb_controller_.get());
    // The gold effect exists only when make_bouquets_control made it alongside the bouquets
    // control.
    if (gold_effect_controller_) {
        gold_effect_controller_->set_control(&layer);
        controllers_.push_back(gold_effect_controller_);
        layer.add_visualizer(gold_effect_controller_.get());
    }
}

}  // namespace velto::petalines
