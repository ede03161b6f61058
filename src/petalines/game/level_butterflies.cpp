/*
 * Starts the butterflies' gold effects through the manager, handing it a maker that builds a new
 * flights object of the butterfly gold effect kind on whichever control it is given.
 */
#include "petalines/game/level_butterflies.h"

#include "petalines/butterflies/butterfly_gold_flights.h"
#include "petalines/effects/effect_layers.h"
#include "petalines/effects/skin_effects.h"

#include <boost/make_shared.hpp>

namespace velto::petalines {

void LevelButterfliesOf::start_gold_effects(ControllerList& controllers, FlyPetalinesEffectLayer& layer)
{
    manager_->start_gold_effects(controllers, layer, [](kit::Control* on) -> ButterflyGoldFlightsPtr {
        return boost::make_shared<ButterflyGoldFlightsOf<ButterflyGoldEffectController>>(on);
    });
}

}  // namespace velto::petalines
