#pragma once
// The process-wide texture cache of 3D scenes: normalised folder + texture name (without
// extension) to a weak reference to the loaded image. A texture used by several scenes, or loaded
// again, is shared while anybody holds it; the cache itself keeps no image alive.
//
// Scenes load on whichever thread loads their resource. One lock guards every look-up and store
// and is never held while an image loads: two threads may load one texture at once, the later
// store wins and both keep the image they loaded.
#include "kit/graphics/image.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velto::kit::a3d {

class AnimationLoaderBase;

// How a missing texture is reported.
enum : std::int32_t {
    missing_texture_log = 0,          // a message entry "animationA3d" in the general log
    missing_texture_message_box = 1,  // an "Error" message box
    missing_texture_silent = 2,       // nothing; the empty result is cached like an image
};

// Every "\" turned into "/", then lower-cased with the global locale.
std::string normalise_a3d_path(std::string_view text);

// The texture `name` of the folder from the cache, or else from the loader (asked for the folder
// + name without extension). Empty for an empty name (nothing stored) and for a missing file,
// which the mode reports; a missing file is only remembered with a mode other than 0 and 1.
boost::shared_ptr<Kit::Image> a3d_resource_cache_get(const std::string& name, const std::string& folder,
                                                     AnimationLoaderBase& loader, std::int32_t mode);

// Removes every entry (the application does it when it goes).
void a3d_texture_cache_clear();
// The number of keys held, whether or not their images still live.
std::size_t a3d_texture_cache_size();

}  // namespace velto::kit::a3d
