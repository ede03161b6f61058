#pragma once
// The turn engine bound to what a level shows on the game screen: the board's cell view grid, the
// board control, the level's cell rules and cell skin, the game's listener list and the level's
// combs manager. `GameBoardManager` is the board manager of every level played on the screen.
#include "kit/graphics/image.h"
#include "petalines/board/basic_board_manager.h"
#include "petalines/rules/cell_rules.h"
#include "petalines/view/cell_view_grid.h"
#include "velto/math/point2.h"

#include <boost/function.hpp>

#include <cstdint>
#include <string>
#include <type_traits>

namespace velto::petalines {

class BoardControl;
class CellSkin;
class CombsManager;
class GameEventsListenerList;

struct BoardEnv {
    using Views = CellViewGrid;
    using Board = BoardControl;
    using SoundSink = boost::function<void(const std::string& key)>;
    using PointsRenderer = boost::function<Kit::ImagePtr(std::int32_t points)>;

    // None of the pointers is owned; all outlive the board manager. The combs manager may be
    // null. Without a sound sink the sounds play through play_game_sound; without a renderer
    // the pop-ups have no image.
    CellViewGrid* cell_views;
    CellOperationRules* cell_rules;
    CellSkin* skin;
    GameEventsListenerList* listener_list;
    CombsManager* combs_manager = nullptr;
    SoundSink sounds;
    PointsRenderer points;

    CellViewGrid& views() { return *cell_views; }
    GameEventsListenerList& listeners() { return *listener_list; }
    CombsManager* combs() { return combs_manager; }
    const CellOperationRules& rules() const { return *cell_rules; }
    void play_sound(const std::string& key) const;
    math::Point2<int> cell_position(const CellIndex& cell) const;
    math::Point2<int> cell_size() const;
    math::Point2<int> board_origin() const;
    Kit::ImagePtr render_points(std::int32_t value) const;
};

using GameBoardManager = BasicBoardManager<BoardEnv>;

static_assert(std::is_same_v<GameBoardManager::SwapCellController, SwapCellController> &&
                  std::is_same_v<GameBoardManager::FallCellController, FallCellController> &&
                  std::is_same_v<GameBoardManager::ArriveCellController, ArriveCellController> &&
                  std::is_same_v<GameBoardManager::RemoveCellController, RemoveCellController> &&
                  std::is_same_v<GameBoardManager::BuzzAllController, BuzzAllController>,
              "the game's levels start the controllers of the game's names");

}  // namespace velto::petalines
