#pragma once
// The conversion of an old sprite animation: objects of records before version 7 could animate
// their texture by a discrete transformation controller whose position and scale keys placed each
// frame. The conversion builds the first map's frame list and a texture switcher stepping through
// it at the keys' times, and turns the object into a sprite.
#include "velto/kit/a3d/model/object.h"
#include "velto/kit/anim/transformation_controller.h"

namespace velto::kit::a3d::detail {

// False, with the object unchanged, when the record lacks what the conversion reads: position and
// scale tracks (at least as many scale keys as position keys), mesh vertices, a discrete texture
// transformation controller on the first map, a texture switcher behind the first texture
// animation controller, and a frame of the first map for every frame number the switcher picks.
bool convert_old_sprite(Object& object, const g::DiscreteTransformationController& old);

}  // namespace velto::kit::a3d::detail
