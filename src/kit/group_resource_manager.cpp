/*
 * Maps type keys to loaders and caches images by path through weak pointers. get_image_resource
 * returns a still-living image for a path and otherwise asks the "kit::image" loader for a new
 * one. Both Kit loaders return an empty pointer for any path.
 */
#include "kit/group_resource_manager.h"

#include <boost/weak_ptr.hpp>

#include <map>

namespace velto::resources {

struct ResourceManager::Impl {
    std::map<std::string, boost::shared_ptr<Loader>> loaders;
    std::map<std::string, boost::weak_ptr<Kit::Image>> images;
};

ResourceManager::ResourceManager() : impl_(new Impl) {}

ResourceManager::~ResourceManager() {}

void ResourceManager::register_loader(const std::string& type, const boost::shared_ptr<Loader>& loader)
{
    impl_->loaders[type] = loader;
}

boost::shared_ptr<Loader> ResourceManager::loader(const std::string& type) const
{
    auto it = impl_->loaders.find(type);
    return it == impl_->loaders.end() ? boost::shared_ptr<Loader>() : it->second;
}

boost::shared_ptr<Kit::Image> ResourceManager::get_image_resource(const std::string& path)
{
    // operator[] inserts an empty entry for an unseen path, so lock gives null and the lookup
    // falls through to the loader.
    if (boost::shared_ptr<Kit::Image> image = impl_->images[path].lock())
        return image;
    const boost::shared_ptr<Loader> image_loader = loader("kit::image");
    if (!image_loader)
        return boost::shared_ptr<Kit::Image>();
    // The untyped result is cast unchecked. An empty result is cached too, so the next call for
    // that path loads again.
    boost::shared_ptr<Kit::Image> image = boost::static_pointer_cast<Kit::Image>(image_loader->load(path));
    impl_->images[path] = image;
    return image;
}

}  // namespace velto::resources

namespace Kit {

// The image and font readers arrive with the image-file and font layers; until then nothing
// loads and callers take the documented empty result.
boost::shared_ptr<void> ResourceImageLoader::load(const std::string&) { return boost::shared_ptr<void>(); }

boost::shared_ptr<void> ResourceFontLoader::load(const std::string&) { return boost::shared_ptr<void>(); }

}  // namespace Kit
