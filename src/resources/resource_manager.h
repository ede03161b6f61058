#pragma once
// The resource manager: one loader per type key and an optional path localiser; builds a new
// resource on every request. The group resource manager derives from it and adds the cache, the
// groups and the background loading.
#include "resources/resource.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <stdexcept>
#include <string>

namespace velto::resources {

// A request for a type key that no loader serves: what() is "no loader for type" followed
// directly by the type key. It is an exception class, not a bare string, so that the loader
// threads and every caller that catches std::exception see it with its text.
class MissingLoaderError : public std::runtime_error {
public:
    explicit MissingLoaderError(const std::string& type);
};

class ResourceManager {
public:
    ResourceManager();
    // Deletes the localiser and releases the loaders.
    virtual ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Sets up the manager on the main thread before the first request; a later registration for
    // the same type replaces the earlier loader.
    void register_loader(const std::string& type, const boost::shared_ptr<ResourceLoader>& loader);
    // The loader of a type key, or empty.
    boost::shared_ptr<ResourceLoader> loader(const std::string& type) const;
    // Takes ownership; the previous localiser is deleted unless it is the same object.
    void set_path_localizer(PathLocalizer* localizer);
    PathLocalizer* path_localizer() const;

    // The resource of the type, file and options. Here a new one is built on every call.
    virtual boost::shared_ptr<Resource> get(const std::string& type, const std::string& file,
                                            const std::string& options);

    // Builds a new resource through the type's loader: from the localised path first, and from
    // the file as given when the localised copy loads empty. Throws MissingLoaderError (through
    // the throw hook) when no loader serves the type. Safe from any thread once set up.
    boost::shared_ptr<Resource> do_load(const std::string& type, const std::string& file, const std::string& options);

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::resources
