#include "velto/kit/a3d/animation_loader.h"

#include <memory>

#include "imagelib/image_lib.h"
#include "kit/graphics/memory_image.h"

namespace velto::kit::a3d {

// The group resource manager's image resources are meant to serve this (shared with every other
// user of the same path); until they load pictures, the file is read here directly.
boost::shared_ptr<Kit::Image> DefaultAnimationLoader::load_image(const std::string& path)
{
    const std::unique_ptr<ImageLib::Image> picture(ImageLib::LoadImageFile(path));
    if (!picture || !picture->GetBits())
        return {};
    boost::shared_ptr<Kit::MemoryImage> image(new Kit::MemoryImage);
    image->SetBits(picture->GetBits(), picture->GetWidth(), picture->GetHeight());
    image->mFilePath = path;
    return image;
}

}  // namespace velto::kit::a3d
