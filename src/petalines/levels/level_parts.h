#pragma once
// What a level takes from the parts around it, each seen only as far as the level uses it: the
// game that owns it (`LevelGame`), and while a game screen shows the level, the controls and
// flying effects the screen's parts make for it (`LevelScreenParts`). The game implements
// `LevelGame`; the controls, the buyers and the butterflies implement the small interfaces here.
#include "kit/graphics/image.h"
#include "petalines/anim/controller.h"
#include "petalines/cells/cell.h"
#include "petalines/effects/fly_visualizer.h"
#include "velto/io/stream.h"
#include "velto/math/dimensions2.h"
#include "velto/math/point2.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>

namespace velto::kit {
class Control;
}

namespace velto::petalines {

class BoardManager;
class Comb;
class FlyPetalinesEffectLayer;
class GameEventsListenerList;
class Level;

// The dead-cell counter on the screen: its count never goes above its limit.
class LevelDeadCounter {
public:
    virtual ~LevelDeadCounter() = default;
    virtual void add_dead() = 0;
    virtual void remove_dead() = 0;
    // The count has reached the limit.
    virtual bool is_limit_reached() const = 0;
};

// The effect played when a level ends, and its salute once the won board has slid out.
class LevelCompleteEffect {
public:
    virtual ~LevelCompleteEffect() = default;
    virtual bool is_running() const = 0;
    virtual void update(float dt) = 0;
    virtual void start() = 0;
    virtual bool salutes_finished() const = 0;
};

// A control of the level the level steps each frame (the lives, the bonus bar) or only holds (the
// game statistics).
class LevelPanel {
public:
    virtual ~LevelPanel() = default;
    virtual void calculate(float /*dt*/) {}
    // The bonus bar once the last bonus is used and it has gone; the level then deletes it.
    virtual bool is_removed() const { return false; }
};

// The buyers of a saved level, kept from loading until the board has slid in.
class SavedBuyers {
public:
    virtual ~SavedBuyers() = default;
    // The buyer list: a count, then each buyer's record.
    virtual void write(io::OStream& out) const = 0;
};

// A buyer as a hint shows it: the balloon control to cut out of the fader, the buyer's picture and
// where that stands on the screen.
struct HintedBuyer {
    kit::Control* balloon = nullptr;
    Kit::ImagePtr picture;
    math::Point2<int> picture_position;
};

// The bouquet buyers of a level.
class LevelBouquets {
public:
    virtual ~LevelBouquets() = default;
    virtual void update(float dt) = 0;
    // Every buyer has gone and no more will come.
    virtual bool is_done() const = 0;
    // The level is won: the buyers leave.
    virtual void finish() = 0;
    virtual bool any_buyer_present() const = 0;
    virtual std::unique_ptr<SavedBuyers> save_buyers() = 0;
    virtual void restore_buyers(const SavedBuyers& buyers) = 0;
    // The centre of the buyer who ordered the comb, in screen coordinates.
    virtual math::Point2<int> buyer_target(const boost::shared_ptr<Comb>& comb) = 0;
    virtual void deliver_comb(const boost::shared_ptr<Comb>& comb) = 0;
    // A buyer with an order, one holding gold, the one who ordered the comb; false when none.
    virtual bool find_ordering_buyer(HintedBuyer& out) = 0;
    virtual bool find_paid_buyer(HintedBuyer& out) = 0;
    virtual bool find_buyer_of(const boost::shared_ptr<Comb>& comb, HintedBuyer& out) = 0;
};

// The level's butterflies: their record in the level's and their gold flights.
class LevelButterflies {
public:
    virtual ~LevelButterflies() = default;
    virtual void write(io::OStream& out) const = 0;
    virtual void read(io::IStream& in) = 0;
    // With butterflies to come: the gold flight of the butterflies joins the controllers and the
    // layer draws it.
    virtual void start_gold_effects(ControllerList& controllers, FlyPetalinesEffectLayer& layer) = 0;
};

using FlightLanding = boost::function<void()>;

// The flights of finished combs to their buyers.
class CombFlights : public Controller, public FlyPetalinesVisualizer {
public:
    virtual void add_flight(const Kit::ImagePtr& image, const math::Point2<int>& start, const math::Point2<int>& target,
                            const math::Dimensions2<int>& final_size, FlightLanding landing) = 0;
    // Every flight in the air lands now, in the order they started.
    virtual void complete_all() = 0;
};

// The flights of the buyers' gold to the gold counter.
class GoldFlights : public Controller, public FlyPetalinesVisualizer {
public:
    // The control the flights are drawn on.
    virtual void set_control(kit::Control* layer) = 0;
};

// Makes what a game screen shows of a level. Every control made here is already placed on the root
// control it was given.
class LevelScreenParts {
public:
    virtual ~LevelScreenParts() = default;

    // "root/dead_limit_control" with the limit and the current count.
    virtual std::unique_ptr<LevelDeadCounter> make_dead_limit_control(kit::Control& root, std::int32_t limit,
                                                                      std::int32_t count) = 0;
    virtual std::unique_ptr<LevelCompleteEffect> make_complete_effect(kit::Control& root) = 0;
    // The turn engine over the level's board and its views.
    virtual std::unique_ptr<BoardManager> make_board_manager(Level& level) = 0;
    // "root/back_board" over the level's board and cell skin; not yet a child of the root.
    virtual std::unique_ptr<kit::Control> make_back_board(Level& level) = 0;
    // The board control over the manager; not yet a child of the root.
    virtual std::unique_ptr<kit::Control> make_board_control(BoardManager& manager) = 0;
    // Binds the board control to the manager, which then resolves the whole board.
    virtual void attach_board_control(BoardManager& manager, kit::Control& board_control) = 0;

    virtual boost::shared_ptr<GoldFlights> make_gold_effect() = 0;
    // "root/bouquets" for the level, its gold flying through the gold effect.
    virtual std::unique_ptr<LevelBouquets> make_bouquets_control(kit::Control& root, Level& level,
                                                                 const boost::shared_ptr<GoldFlights>& gold) = 0;
    // "root/game_stat" over the game's statistics.
    virtual std::unique_ptr<LevelPanel> make_game_stat_control(kit::Control& root) = 0;
    // Whether the game's bonus inventory holds a bonus; the bonus bar is made only then.
    virtual bool has_bonuses() = 0;
    // "root/select_bonus_control" over the bonus inventory, arming bonuses on the board control.
    virtual std::unique_ptr<LevelPanel> make_select_bonus_control(kit::Control& root, kit::Control& board_control) = 0;
    // "root/lives_control" over the game's lives.
    virtual std::unique_ptr<LevelPanel> make_lives_control(kit::Control& root) = 0;
    virtual boost::shared_ptr<CombFlights> make_comb_flights(FlyPetalinesEffectLayer& layer) = 0;

    // Where the cell's view stands now, relative to the board origin.
    virtual math::Point2<int> cell_view_position(const CellIndex& cell) = 0;
    // The application window's width and height.
    virtual math::Dimensions2<int> window_size() = 0;
};

// The game as its levels see it.
class LevelGame {
public:
    virtual ~LevelGame() = default;
    // The listeners of the game's board events; the level and its managers join them.
    virtual GameEventsListenerList& listeners() = 0;
    // The butterflies of a new level, already among the listeners.
    virtual std::unique_ptr<LevelButterflies> make_butterflies(std::int32_t budget) = 0;
    // A saved buyer list; the stream's failure state tells whether it could be read.
    virtual std::unique_ptr<SavedBuyers> read_saved_buyers(io::IStream& in) = 0;
    // What a game screen shows of a level.
    virtual LevelScreenParts& screen_parts() = 0;
};

}  // namespace velto::petalines
