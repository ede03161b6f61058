// The memory images whose pixels live in renderer textures, walked after a device change, and the
// group resource manager through which images are found by path.
#include "kit/app/kit_app_base.h"
#include "kit/graphics/memory_image.h"
#include "kit/renderer/d3d_interface.h"
#include "kit/resources/resource_font.h"
#include "kit/resources/resource_image.h"
#include "kit/util/kit_critical_section.h"
#include "resources/resource_manager.h"

#include <boost/make_shared.hpp>

namespace Kit {

namespace {

// Runs `step` on every image of the set, in order, with the renderer's lock held throughout, so
// that no image is destroyed halfway.
template <class Step>
void walk_images(D3DInterface* renderer, std::set<MemoryImage*>& images, Step step)
{
    if (!renderer)
        return;
    AutoCrit lock(renderer->mCritSect);
    for (MemoryImage* image : images)
        step(image);
}

}  // namespace

void KitAppBase::AddTextureImage(MemoryImage* image)
{
    if (!mD3DInterface)
        return;
    AutoCrit lock(mD3DInterface->mCritSect);
    mMemoryImageSet.insert(image);
}

void KitAppBase::ReleaseTextureImage(MemoryImage* image)
{
    if (!mD3DInterface)
        return;
    AutoCrit lock(mD3DInterface->mCritSect);
    mMemoryImageSet.erase(image);
    mD3DInterface->RemoveTextureImage(image);
}

void KitAppBase::RemoveImage(MemoryImage* image)
{
    if (mD3DInterface)
        mD3DInterface->RemoveTextureImage(image);
}

void KitAppBase::RebindAllImages()
{
    walk_images(mD3DInterface, mMemoryImageSet, [](MemoryImage* image) { image->ReInit(); });
}

void KitAppBase::DeleteAllImageExtraData()
{
    walk_images(mD3DInterface, mMemoryImageSet, [](MemoryImage* image) { image->DeleteNativeData(); });
}

void KitAppBase::SweepAllImages()
{
    walk_images(mD3DInterface, mMemoryImageSet, [](MemoryImage* image) { image->DeleteExtraBuffers(); });
}

void KitAppBase::CreateGroupResourceManager()
{
    velto::resources::ResourceManager* previous = mGroupResourceManager;
    mGroupResourceManager = new velto::resources::ResourceManager;
    delete previous;
}

void KitAppBase::DestroyGroupResourceManager()
{
    delete mGroupResourceManager;
    mGroupResourceManager = nullptr;
}

void KitAppBase::RegisterResourceLoaders()
{
    if (!mGroupResourceManager)
        return;
    mGroupResourceManager->register_loader("kit::image", boost::make_shared<ResourceImageLoader>());
    mGroupResourceManager->register_loader("kit::font", boost::make_shared<ResourceFontLoader>());
}

ImagePtr KitAppBase::GetImageByPath(const std::string& path) { return get_image_resource(mGroupResourceManager, path); }

ImagePtr KitAppBase::GetImageByPathChecked(const std::string& path, bool* ok)
{
    if (ok)
        *ok = false;
    return GetImageByPath(path);
}

}  // namespace Kit
