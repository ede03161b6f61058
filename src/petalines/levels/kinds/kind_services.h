#pragma once
// What the level kinds need from the game and the screen besides what the level base reaches
// (`LevelGame`): the flights of gathered pictures, the star bursts, the goal counter of the clear
// kinds, the gathered-flower control, the sound player, the game's statistics and the survival
// clock's start. The game fills them in when it makes a level; every service may be left empty, and a kind
// then goes without it (no flight is drawn, its completion runs at once; no burst; no counter).
#include "kit/graphics/image.h"
#include "petalines/anim/controller.h"
#include "velto/math/dimensions2.h"
#include "velto/math/point2.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace velto::kit {
class Control;
}

namespace velto::petalines {

class CellSkin;
class FlyPetalinesEffectLayer;
class GameStat;
class GatheredPetalinesControl;
class LevelsDesc;
struct FairyLooks;

using FlightLanding = boost::function<void()>;

// Pictures flying from the board to a goal; the level advances the controller with its other
// controllers, and the effect layer the flights were made for draws them.
class GoalFlights {
public:
    virtual ~GoalFlights() = default;
    virtual void add_flight(const Kit::ImagePtr& image, const math::Point2<int>& from, const math::Point2<int>& to,
                            const math::Dimensions2<int>& size, FlightLanding landing) = 0;
    // Drops the flights in the air; their landings never run.
    virtual void clear() = 0;
    // Null when nothing needs stepping.
    virtual boost::shared_ptr<Controller> controller() = 0;
};

// A layer of star bursts.
class Sparkles {
public:
    virtual ~Sparkles() = default;
    virtual void add_explosion(const math::Point2<int>& point, std::int32_t count, std::int32_t speed, float spread,
                               std::int32_t distance) = 0;
    // False once no star is left.
    virtual bool update(float dt) = 0;
};

// The goal counter of the clear kinds: a count out of a total beside the overlay's icon.
class SpecCellsProgress {
public:
    virtual ~SpecCellsProgress() = default;
    virtual void set_total(std::int32_t total) = 0;
    virtual void set_current(std::int32_t current) = 0;
    virtual void increment() = 0;
    virtual void set_icon(const Kit::ImagePtr& icon) = 0;
    // Made without a parent; joins the screen here.
    virtual void attach_to(kit::Control* screen) = 0;
    // On the screen.
    virtual math::Point2<int> icon_center() const = 0;
    virtual math::Dimensions2<int> icon_size() const = 0;
    // The picture of the counter's tooltip.
    virtual void set_tooltip_icon(const Kit::ImagePtr& icon) = 0;
    // Lets the tooltip state the cells left.
    virtual void set_cells_left(std::int32_t left) = 0;
};

struct KindServices {
    // Made on the game screen's effect layer and registered with it.
    boost::function<boost::shared_ptr<GoalFlights>(FlyPetalinesEffectLayer& layer)> flights;
    // Over the parent, the stars' animation prefix and its number of variants.
    boost::function<std::unique_ptr<Sparkles>(kit::Control* parent, const std::string& prefix, std::int32_t variants)>
        sparkles;
    // Its tooltip's text under the key, "%left%" standing for the cells left.
    boost::function<std::unique_ptr<SpecCellsProgress>(const std::string& hint_key)> progress;
    // Made on "root/gathered_petalines_control" over the cell skin; by default from the skin.
    boost::function<std::unique_ptr<GatheredPetalinesControl>(CellSkin* cell_skin)> gathered_control;
    // The fairy's pictures for a fairy type; by default from the skin ("root/fairy").
    boost::function<FairyLooks(const std::string& fairy_type)> fairy_looks;
    // By default through play_game_sound.
    boost::function<void(const std::string& key)> sound;
    GameStat* game_stat = nullptr;
    // Seconds on the survival clock when the level starts.
    float survival_time = 60.0f;

    void play(const std::string& key) const;
    std::unique_ptr<GatheredPetalinesControl> make_gathered_control(CellSkin* cell_skin) const;
    FairyLooks make_fairy_looks(const std::string& fairy_type) const;
};

// The flights, bursts and goal counter of the game's skin: gather flights registered with the
// effect layer, star burst controls and the goal gauge with its tooltip.
void set_skin_effects(KindServices& services);

// The services every level is made with unless it is given others: those of the skin; the game
// sets its statistics and the survival time at start (game_kind_services).
KindServices& default_kind_services();

// The skin's services with the game's statistics and the survival time of its levels description.
KindServices game_kind_services(GameStat& stat, const LevelsDesc& levels);

}  // namespace velto::petalines
