/*
 * Builds the game screen's real controls and effects for a game's level, one factory call each.
 * make_board_manager makes the cell-view grid that the bouquets control and cell_view_position use
 * afterwards, so it must be called before them; a later call replaces the grid. Board manager and
 * board control are made as the game's own types and cast back to them when attached, so both must
 * come from this object. Panels go onto the root behind the level's panel interface, and the
 * controls show the game's statistics, lives and bonuses.
 */
#include "petalines/game/game_screen_parts.h"

#include "petalines/anim/float_points.h"
#include "petalines/controls/board_control.h"
#include "petalines/controls/board_env.h"
#include "petalines/controls/hud/game_stat_control.h"
#include "petalines/controls/hud/lives_control.h"
#include "petalines/controls/hud/select_bonus_control.h"
#include "petalines/effects/effect_layers.h"
#include "petalines/effects/skin_effects.h"
#include "petalines/game/game.h"
#include "petalines/game/level_bouquets.h"
#include "petalines/game/level_controls.h"
#include "petalines/game/level_flights.h"
#include "petalines/levels/level.h"
#include "velto/kit/gui/skin/skin.h"

#include <boost/make_shared.hpp>

namespace velto::petalines {

namespace {

// A control made for the root, placed on it, behind the level's panel interface.
template <class C>
std::unique_ptr<LevelPanel> panel_on(kit::Control& root, std::unique_ptr<C> control)
{
    // A control that already has a parent, because its constructor placed it, is not added to the
    // root a second time.
    if (!control->get_parent())
        root.add_child(control.get());
    return std::make_unique<LevelPanelOf<C>>(std::move(control));
}

}  // namespace

GameScreenParts::GameScreenParts(Game& game) : game_(&game) {}

GameScreenParts::~GameScreenParts() = default;

std::unique_ptr<LevelDeadCounter> GameScreenParts::make_dead_limit_control(kit::Control& root, std::int32_t limit,
                                                                           std::int32_t count)
{
    // Unlike the panels, this control is always added to the root.
    auto control = std::make_unique<DeadLimitControl>("root/dead_limit_control", limit, count);
    root.add_child(control.get());
    return std::make_unique<LevelDeadCounterControl>(std::move(control));
}

std::unique_ptr<LevelCompleteEffect> GameScreenParts::make_complete_effect(kit::Control& root)
{
    return std::make_unique<LevelCompleteEffectOf>(std::make_unique<LevelCompleteEffectControl>(&root));
}

std::unique_ptr<BoardManager> GameScreenParts::make_board_manager(Level& level)
{
    // The grid keeps pointers to the level's board and cell skin, and replacing it destroys the
    // views of the previous board.
    views_ = std::make_unique<CellViewGrid>(&level.board(), &level.cell_skin());
    // The font is looked up once and captured by value, so each floating points label is rendered
    // with it.
    const Kit::FontPtr points_font = kit::skin()->font("root/float_points/font");
    BoardEnv env{views_.get(),
                 &level.rules(),
                 &level.cell_skin(),
                 &game_->listeners(),
                 &level.combs_manager(),
                 {},
                 [points_font](std::int32_t points) { return render_float_points(points_font, points); }};
    return std::make_unique<GameBoardManager>(level, env);
}

std::unique_ptr<kit::Control> GameScreenParts::make_back_board(Level& level)
{
    return std::make_unique<BackBoardControl>(level.board(), level.cell_skin(), "root/back_board");
}

std::unique_ptr<kit::Control> GameScreenParts::make_board_control(BoardManager& manager)
{
    // The cast is unchecked: the manager must be one made by make_board_manager here.
    return std::make_unique<BoardControl>(static_cast<GameBoardManager&>(manager));
}

void GameScreenParts::attach_board_control(BoardManager& manager, kit::Control& board_control)
{
    // Both casts are unchecked: the manager and the control must come from this object's factory
    // calls.
    static_cast<GameBoardManager&>(manager).attach_control(static_cast<BoardControl&>(board_control));
}

boost::shared_ptr<GoldFlights> GameScreenParts::make_gold_effect() { return boost::make_shared<LevelGoldFlights>(); }

std::unique_ptr<LevelBouquets> GameScreenParts::make_bouquets_control(kit::Control& root, Level& level,
                                                                      const boost::shared_ptr<GoldFlights>& gold)
{
    // The grid is null if no board manager has been made yet, and a gold effect not made by
    // make_gold_effect is passed on as null.
    return std::make_unique<LevelBouquetsControl>(root, level, *game_, views_.get(),
                                                  boost::dynamic_pointer_cast<LevelGoldFlights>(gold));
}

std::unique_ptr<LevelPanel> GameScreenParts::make_game_stat_control(kit::Control& root)
{
    return panel_on(root, std::make_unique<GameStatControl>("root/game_stat", game_->stat()));
}

// True when the player owns at least one bonus item.
bool GameScreenParts::has_bonuses() { return !game_->bonuses().items().empty(); }

std::unique_ptr<LevelPanel> GameScreenParts::make_select_bonus_control(kit::Control& root, kit::Control& board_control)
{
    // A board control that is not a BoardControl is passed on as null.
    return panel_on(root, std::make_unique<SelectBonusControl>(&root, "root/select_bonus_control", game_->bonuses(),
                                                               dynamic_cast<BoardControl*>(&board_control)));
}

std::unique_ptr<LevelPanel> GameScreenParts::make_lives_control(kit::Control& root)
{
    return panel_on(root, std::make_unique<LivesControl>(game_->lives(), "root/lives_control"));
}

boost::shared_ptr<CombFlights> GameScreenParts::make_comb_flights(FlyPetalinesEffectLayer& layer)
{
    return boost::make_shared<BasicLevelCombFlights<effects::SkinFx>>(&layer);
}

math::Point2<int> GameScreenParts::cell_view_position(const CellIndex& cell)
{
    // Before any board manager exists, every cell reports (0, 0).
    return views_ ? views_->at(cell.x, cell.y).position() : math::Point2<int>{0, 0};
}

// The size comes from a fresh skin effects object, not from any control.
math::Dimensions2<int> GameScreenParts::window_size() { return effects::SkinFx().window_size(); }

}  // namespace velto::petalines
