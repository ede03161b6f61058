#pragma once
// Where the textures of 3D scenes come from: a loader object that turns a path (without its
// extension) into an image. Scene loaders hand one down to their maps.
#include "kit/graphics/image.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace velto::kit::a3d {

class AnimationLoaderBase {
public:
    virtual ~AnimationLoaderBase() = default;
    // The image of the path, or empty when none can be had.
    virtual boost::shared_ptr<Kit::Image> load_image(const std::string& path) = 0;
};

// The application's image resource of the path; without an application, the picture file read
// through the archive layer (the image readers try the known extensions and merge an alpha image
// found beside it).
class DefaultAnimationLoader : public AnimationLoaderBase {
public:
    boost::shared_ptr<Kit::Image> load_image(const std::string& path) override;
};

}  // namespace velto::kit::a3d
