#pragma once
// What the game screen shows of a game's level: the real controls over the game's statistics,
// lives and bonuses, the board's cell views with the game board manager and the board controls,
// the buyers and the flying effects bound to the current skin.
#include "petalines/levels/level_parts.h"
#include "petalines/view/cell_view_grid.h"

#include <memory>

namespace velto::petalines {

class Game;

class GameScreenParts : public LevelScreenParts {
public:
    explicit GameScreenParts(Game& game);
    ~GameScreenParts() override;

    std::unique_ptr<LevelDeadCounter> make_dead_limit_control(kit::Control& root, std::int32_t limit,
                                                              std::int32_t count) override;
    std::unique_ptr<LevelCompleteEffect> make_complete_effect(kit::Control& root) override;
    // The board's cell views are made here and live until the next board manager is made.
    std::unique_ptr<BoardManager> make_board_manager(Level& level) override;
    std::unique_ptr<kit::Control> make_back_board(Level& level) override;
    std::unique_ptr<kit::Control> make_board_control(BoardManager& manager) override;
    void attach_board_control(BoardManager& manager, kit::Control& board_control) override;
    boost::shared_ptr<GoldFlights> make_gold_effect() override;
    std::unique_ptr<LevelBouquets> make_bouquets_control(kit::Control& root, Level& level,
                                                         const boost::shared_ptr<GoldFlights>& gold) override;
    std::unique_ptr<LevelPanel> make_game_stat_control(kit::Control& root) override;
    bool has_bonuses() override;
    std::unique_ptr<LevelPanel> make_select_bonus_control(kit::Control& root, kit::Control& board_control) override;
    std::unique_ptr<LevelPanel> make_lives_control(kit::Control& root) override;
    boost::shared_ptr<CombFlights> make_comb_flights(FlyPetalinesEffectLayer& layer) override;
    math::Point2<int> cell_view_position(const CellIndex& cell) override;
    math::Dimensions2<int> window_size() override;

    CellViewGrid* cell_views() const { return views_.get(); }

private:
    Game* game_;
    std::unique_ptr<CellViewGrid> views_;
};

}  // namespace velto::petalines
