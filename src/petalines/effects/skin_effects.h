#pragma once
// The game's flying effects and star bursts: the controllers of flight_controllers.h and
// star_explosion_control.h bound to the GUI layer's animation spots and positions paths, which they
// load from the current skin, and to the application window's size.
#include "petalines/effects/flight_controllers.h"
#include "petalines/effects/star_explosion_control.h"
#include "velto/kit/gui/paths/positions_path.h"
#include "velto/kit/gui/paths/positions_path_controller.h"
#include "velto/kit/gui/spots/animation_spot.h"
#include "velto/math/dimensions2.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace velto::petalines {

namespace effects {

struct SkinFx {
    using Spot = kit::AnimationSpot;
    using Path = kit::PositionsPath;
    using PathController = kit::PositionsPathController;

    // Not yet playing; without a skin a spot that never plays.
    boost::shared_ptr<Spot> load_spot(const std::string& key) const;
    // The path of the skin image; a missing image raises the skin's "Image resource not found".
    Path load_path(const std::string& key) const;
    // The application's width and height; without an application the screens' size.
    math::Dimensions2<int> window_size() const;
};

}  // namespace effects

using GatherEffectController = BasicGatherEffectController<effects::SkinFx>;
using GetGoldEffectController = BasicGetGoldEffectController<effects::SkinFx>;
using FlyCombController = BasicFlyCombController<effects::SkinFx>;
using ButterflyGoldEffectController = BasicButterflyGoldEffectController<effects::SkinFx>;
using StarExplosionControl = BasicStarExplosionControl<effects::SkinFx>;

extern template class BasicGatherEffectController<effects::SkinFx>;
extern template class BasicGetGoldEffectController<effects::SkinFx>;
extern template class BasicFlyCombController<effects::SkinFx>;
extern template class BasicButterflyGoldEffectController<effects::SkinFx>;
extern template class BasicStarExplosionControl<effects::SkinFx>;

}  // namespace velto::petalines
