/*
 * Loads images as "kit::image" resources. The constructor first asks ImageLinkCache for a
 * sub-image of a shared texture; otherwise it decodes the file into a new MemoryImage and watches
 * the colour and alpha files that ImageLib::FindImageFiles reports. check_file_changed polls both
 * watches, and either one reloads the pixels into the same object, so every holder of mImage sees
 * the new artwork. take_pixels is shared by the first load and by reloads, so both apply the
 * application's purge setting.
 */
#include "kit/resources/resource_image.h"

#include "imagelib/image_lib.h"
#include "kit/app/kit_app_base.h"
#include "kit/graphics/memory_image.h"
#include "kit/resources/image_link_cache.h"
#include "kit/resources/resource_helpers.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

#include <memory>

namespace Kit {

namespace {

// The application's setting; without an application nothing is purged.
bool purge_loaded_bits() { return kit_app_instance && kit_app_instance->mPurgeBits; }

// Gives the image the decoded pixels and, by the application's setting, keeps only their
// compressed copy.
void take_pixels(MemoryImage& image, const ImageLib::Image& pixels)
{
    image.SetBits(pixels.GetBits(), pixels.GetWidth(), pixels.GetHeight(), true);
    // With purging on, only the compressed copy stays; with it off, mPurgeBits is cleared so the
    // decoded bits are kept.
    if (purge_loaded_bits())
        image.PurgeBits();
    else
        image.mPurgeBits = false;
}

}  // namespace

ResourceImage::ResourceImage(const std::string& path, const std::string& options) : Resource(path, options)
{
    // A link file wins over an image file of the same name.
    if (boost::shared_ptr<MemoryImage> linked = ImageLinkCache::GetLinkedImage(path)) {
        mImage = linked;  // a sub-image of a shared texture: not watched, never reloaded
        return;
    }
    std::unique_ptr<ImageLib::Image> pixels(ImageLib::LoadImageFile(path));
    if (!pixels)
        return;
    auto image = boost::make_shared<MemoryImage>();
    image->mFilePath = path;
    take_pixels(*image, *pixels);
    mImage = image;

    // Both callbacks reload from path(), so a change to either the colour or the alpha file
    // rereads the whole image.
    const auto [colourFile, alphaFile] = ImageLib::FindImageFiles(path);
    mImageWatch.set_path(colourFile);
    mImageWatch.set_callback(boost::bind(&ResourceImage::reload, this));
    mAlphaWatch.set_path(alphaFile);
    mAlphaWatch.set_callback(boost::bind(&ResourceImage::reload, this));
}

std::uint32_t ResourceImage::get_size() const
{
    return mImage ? detail::clamp_resource_size(mImage->GetMemorySize()) : 0;
}

void ResourceImage::check_file_changed()
{
    mImageWatch.check();
    mAlphaWatch.check();
}

void ResourceImage::reload()
{
    auto* image = dynamic_cast<MemoryImage*>(mImage.get());
    // An image with a parent is a sub-image of a shared texture.
    if (!image || image->mParent)
        return;
    // On failure the image is cleared but the object stays, so pointers handed out earlier remain
    // valid.
    std::unique_ptr<ImageLib::Image> pixels(ImageLib::LoadImageFile(path()));
    if (pixels)
        take_pixels(*image, *pixels);
    else
        image->Clear();
}

boost::shared_ptr<velto::resources::Resource> ResourceImageLoader::load(const std::string& path,
                                                                        const std::string& options)
{
    return boost::make_shared<ResourceImage>(path, options);
}

ImagePtr get_image_resource(velto::resources::ResourceManager* manager, const std::string& path)
{
    return detail::resource_content(manager, "kit::image", path, &ResourceImage::mImage);
}

ImagePtr get_image_resource(const std::string& path)
{
    return get_image_resource(detail::application_resources(), path);
}

}  // namespace Kit
