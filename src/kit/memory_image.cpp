/*
 * Registers a memory image with its application (kit_app_instance by default, none when null)
 * while it lives; destruction also lowers its image-link count once.
 */
#include "kit/memory_image.h"

#include "kit/image_links.h"
#include "kit/kit_app_base.h"

namespace Kit {

MemoryImage::MemoryImage() : MemoryImage(kit_app_instance) {}

MemoryImage::MemoryImage(KitAppBase* app) : mApp(app)
{
    if (mApp)
        mApp->AddTextureImage(this);
}

MemoryImage::~MemoryImage()
{
    if (mApp)
        mApp->ReleaseTextureImage(this);
    release_image_link(this);
}

}  // namespace Kit
