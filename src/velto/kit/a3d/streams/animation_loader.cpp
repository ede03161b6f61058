#include "velto/kit/a3d/streams/animation_loader.h"

#include "imagelib/image_lib.h"
#include "kit/app/kit_app_base.h"
#include "kit/graphics/memory_image.h"

#include <memory>

namespace velto::kit::a3d {

// Inside the program a texture is the image resource of its path, shared with every other user
// of that path and reloaded with it; without an application the picture file is read directly.
boost::shared_ptr<Kit::Image> DefaultAnimationLoader::load_image(const std::string& path)
{
    if (Kit::kit_app_instance && Kit::kit_app_instance->mGroupResourceManager)
        return Kit::kit_app_instance->GetImageByPath(path);
    const std::unique_ptr<ImageLib::Image> picture(ImageLib::LoadImageFile(path));
    if (!picture || !picture->GetBits())
        return {};
    boost::shared_ptr<Kit::MemoryImage> image(new Kit::MemoryImage);
    image->SetBits(picture->GetBits(), picture->GetWidth(), picture->GetHeight());
    image->mFilePath = path;
    return image;
}

}  // namespace velto::kit::a3d
