#pragma once
// The effects around a kind's goal control: the flights of gathered pictures to it, the small
// bursts where one lands, and the burst the goal control vanishes in when the level is won.
#include "petalines/anim/controller.h"
#include "petalines/levels/kinds/kind_services.h"
#include "velto/math/point2.h"

#include <boost/shared_ptr.hpp>

#include <memory>

namespace velto::kit {
class Control;
}

namespace velto::petalines {

class FlyPetalinesEffectLayer;

class GoalEffects {
public:
    // The services must outlive the effects.
    explicit GoalEffects(const KindServices& services) : services_(&services) {}

    // Makes the flights on the layer and adds them to the controllers that step them.
    void set_effect_layer(FlyPetalinesEffectLayer& layer, ControllerList& controllers);
    // Null before an effect layer (or without the service).
    GoalFlights* flights() const { return flights_.get(); }

    void make_icon_sparkle(kit::Control& root);
    // 10 stars at speed 100, spread 0.1, over 400 pixels.
    void sparkle_at(const math::Point2<int>& point);
    void update_sparkle(float dt);

    // Plays the level-complete sound, drops the flights in the air and the small bursts, and
    // bursts 100 stars at speed 300 over 800 pixels from the point.
    void start_complete(kit::Control& root, const math::Point2<int>& point);
    // True while the burst runs; it is dropped once it has ended.
    bool update_complete(float dt);

    void destroy_controls();

private:
    const KindServices* services_;
    boost::shared_ptr<GoalFlights> flights_;
    std::unique_ptr<Sparkles> icon_sparkle_;
    std::unique_ptr<Sparkles> complete_explosion_;
};

}  // namespace velto::petalines
