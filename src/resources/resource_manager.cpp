/*
 * Holds the loaders by type key and an optional path localiser it owns. get goes straight to
 * do_load, which localises the path, loads and falls back to the common file, building a new
 * resource on every call with no cache. A result is never null: it is at worst an EmptyResource.
 */
#include "resources/resource_manager.h"

#include "resources/detail/empty_resource.h"
#include "velto/errors/exception.h"

#include <boost/make_shared.hpp>

#include <map>

namespace velto::resources {

MissingLoaderError::MissingLoaderError(const std::string& type) : std::runtime_error("no loader for type" + type) {}

struct ResourceManager::_Impl_ {
    std::map<std::string, boost::shared_ptr<ResourceLoader>> loaders;
    std::unique_ptr<PathLocalizer> localizer;
};

ResourceManager::ResourceManager() : impl_(new _Impl_) {}

ResourceManager::~ResourceManager() {}

void ResourceManager::register_loader(const std::string& type, const boost::shared_ptr<ResourceLoader>& loader)
{
    // Registering a type again replaces its loader.
    impl_->loaders[type] = loader;
}

boost::shared_ptr<ResourceLoader> ResourceManager::loader(const std::string& type) const
{
    const auto it = impl_->loaders.find(type);
    return it == impl_->loaders.end() ? boost::shared_ptr<ResourceLoader>() : it->second;
}

void ResourceManager::set_path_localizer(PathLocalizer* localizer)
{
    // Without this check, handing in the current localiser again would delete it through reset.
    if (impl_->localizer.get() == localizer)
        return;
    impl_->localizer.reset(localizer);
}

PathLocalizer* ResourceManager::path_localizer() const { return impl_->localizer.get(); }

boost::shared_ptr<Resource> ResourceManager::get(const std::string& type, const std::string& file,
                                                 const std::string& options)
{
    return do_load(type, file, options);
}

boost::shared_ptr<Resource> ResourceManager::do_load(const std::string& type, const std::string& file,
                                                     const std::string& options)
{
    const auto it = impl_->loaders.find(type);
    // An unknown type and a type registered with a null loader both throw MissingLoaderError.
    if (it == impl_->loaders.end() || !it->second)
        hooked_throw(VELTO_HERE, MissingLoaderError(type));
    ResourceLoader& type_loader = *it->second;
    const std::string path = impl_->localizer ? impl_->localizer->localize(file) : file;
    boost::shared_ptr<Resource> resource = type_loader.load(path, options);
    // A missing localised copy falls back to the common file.
    if ((!resource || resource->is_empty()) && path != file)
        resource = type_loader.load(file, options);
    // When both loads return null, the empty resource is made with the requested file, not the
    // localised path.
    if (!resource)
        resource = boost::make_shared<detail::EmptyResource>(file, options);
    return resource;
}

}  // namespace velto::resources
