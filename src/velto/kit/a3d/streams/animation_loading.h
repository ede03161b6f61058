#pragma once
// Loading a 3D animation from its path ("folder/name.a3d"): the scene file, the textures of every
// map through the texture cache, and the sound companion "folder/name.snd" whose events get the
// sound files found for their names. The files come from a mounted archive or the disk.
//
//   boost::shared_ptr<velto::kit::a3d::Animation> ring = velto::kit::a3d::get_a3d_animation("data/ring.a3d", 2);
//
// A damaged scene or companion is no scene: the load answers false (an empty pointer) with a log
// line and leaves the animation it was given as it was.
#include "velto/kit/a3d/model/animation.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

namespace velto::kit::a3d {

class AnimationLoaderBase;

// Fills the animation from the path; the loader gives the textures and the mode says how a
// missing texture is reported (0 log, 1 message box, other nothing). False, with the animation
// untouched, when the scene file is missing, cannot be opened or is damaged, or its companion is
// damaged.
bool load_a3d_animation(Animation& animation, const std::string& path, std::int32_t mode, AnimationLoaderBase& loader);
// A new animation loaded from the path; empty when the load failed.
boost::shared_ptr<Animation> create_a3d_animation(const std::string& path, std::int32_t mode,
                                                  AnimationLoaderBase& loader);
// The same with the default texture loader. It always builds a new animation.
boost::shared_ptr<Animation> get_a3d_animation(const std::string& path, std::int32_t mode);

}  // namespace velto::kit::a3d
