#pragma once
// Butterflies now and then settle on a healthy flower; a submitted line that holds one collects
// it: a coin flies from the cell to the gold counter and the wallet grows by the butterfly price
// when it lands. Every level owns a manager, which hears the board's events through the game's
// listener list. The budget is the number of butterflies the level may still give: every removal
// of a butterfly cell lowers it, collected or not; a butterfly whose cell dies only leaves.
#include "kit/graphics/image.h"
#include "petalines/anim/controller.h"
#include "petalines/board/game_events_listener.h"
#include "petalines/butterflies/butterfly_gold_flights.h"
#include "velto/io/stream.h"
#include "velto/math/point2.h"

#include <boost/function.hpp>

#include <cstdint>

namespace velto::petalines {

class CellViewGrid;
class FlyPetalinesEffectLayer;
class GameEventsListenerList;
class GameStat;
class Level;

class ButterflyManager : public GameEventsListener {
public:
    // The level being played, or null.
    using CurrentLevel = boost::function<Level*()>;

    // Of the game: its listeners (the manager adds itself), its statistics (the wallet) and its
    // current level. Reads the gold image, target and offset from the skin.
    ButterflyManager(GameEventsListenerList& listeners, GameStat& stat, CurrentLevel current_level,
                     std::int32_t budget);
    // Leaves the listeners.
    ~ButterflyManager() override;
    ButterflyManager(const ButterflyManager&) = delete;
    ButterflyManager& operator=(const ButterflyManager&) = delete;

    // Once the level has its effect layer: a level with butterflies to give makes its gold flights,
    // runs them among its controllers and has the layer draw them. No butterfly is collected
    // before.
    void start_gold_effects(ControllerList& controllers, FlyPetalinesEffectLayer& layer,
                            const ButterflyGoldFlightsMaker& make);
    // Up to 20 random tries for a healthy flower without overlay whose view rests; nothing while
    // as many butterflies are on the board as the budget allows. The listeners hear of a landing
    // with the board manager given, else with the current level's.
    void land_butterfly(CellViewGrid& views, BoardManager* manager = nullptr);

    void on_chain_submit(BoardManager& manager, const CellSet& match) override;
    void on_cell_removed(BoardManager& manager, const CellIndex& cell) override;
    void on_cell_died(BoardManager& manager, const CellIndex& cell) override;

    std::int32_t on_board() const { return on_board_; }
    std::int32_t budget() const { return budget_; }
    std::int32_t countdown() const { return countdown_; }
    void set_countdown(std::int32_t countdown) { countdown_ = countdown; }
    const ButterflyGoldFlightsPtr& gold_effect() const { return gold_effect_; }

    // Version 0, the butterflies on the board, the budget, the countdown; four int32.
    void save(io::OStream& out) const;
    void load(io::IStream& in);

private:
    GameEventsListenerList* listeners_;
    GameStat* stat_;
    CurrentLevel current_level_;
    ButterflyGoldFlightsPtr gold_effect_;
    Kit::ImagePtr gold_image_;
    math::Point2<int> gold_target_;
    math::Point2<int> gold_offset_;
    std::int32_t on_board_ = 0;
    std::int32_t budget_;
    std::int32_t countdown_;
};

}  // namespace velto::petalines
