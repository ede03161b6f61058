/*
 * Binds the flight controllers and star bursts to the GUI layer: spots and paths come from the
 * current skin and the window size from the application. The instantiations below compile the
 * SkinFx controllers once, matching the extern declarations of the header.
 */
#include "petalines/effects/skin_effects.h"

#include "kit/app/kit_app_base.h"
#include "velto/kit/gui/skin/skin.h"

#include <boost/make_shared.hpp>

namespace velto::petalines {

// The controllers are built here once for the game, so their code is compiled with the library.
template class BasicGatherEffectController<effects::SkinFx>;
template class BasicGetGoldEffectController<effects::SkinFx>;
template class BasicFlyCombController<effects::SkinFx>;
template class BasicButterflyGoldEffectController<effects::SkinFx>;
template class BasicStarExplosionControl<effects::SkinFx>;

namespace effects {

boost::shared_ptr<kit::AnimationSpot> SkinFx::load_spot(const std::string& key) const
{
    auto spot = boost::make_shared<kit::AnimationSpot>();
    // The spot is filled in place through `load` and returned without `play` being called.
    kit::AnimationSpot::load(*spot, key);
    return spot;
}

kit::PositionsPath SkinFx::load_path(const std::string& key) const
{
    kit::Skin* skin = kit::skin();
    // Without a skin a default-constructed path is returned, so a controller built then holds that
    // path.
    if (!skin)
        return kit::PositionsPath();
    return kit::PositionsPath(skin->image(key).get());
}

math::Dimensions2<int> SkinFx::window_size() const
{
    // The application's size takes precedence; the screen size is read only when there is no
    // application instance.
    if (Kit::kit_app_instance)
        return {Kit::kit_app_instance->mWidth, Kit::kit_app_instance->mHeight};
    const auto [width, height] = kit::screen_size();
    return {width, height};
}

}  // namespace effects

}  // namespace velto::petalines
