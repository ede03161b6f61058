#pragma once
// The group resource manager of the maker's library: resources by type key and path, made by the
// loader registered for the type. This is the part the application shell uses: loader
// registration and image lookup by path.
#include "kit/image.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

namespace velto::resources {

class Loader {
public:
    virtual ~Loader() {}
    // The resource for a path, or empty when it cannot be made.
    virtual boost::shared_ptr<void> load(const std::string& path) = 0;
};

class ResourceManager {
public:
    ResourceManager();
    virtual ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // A later registration for the same type replaces the earlier loader.
    void register_loader(const std::string& type, const boost::shared_ptr<Loader>& loader);
    boost::shared_ptr<Loader> loader(const std::string& type) const;
    // The "kit::image" resource of the path; the same path gives the same image while it lives.
    boost::shared_ptr<Kit::Image> get_image_resource(const std::string& path);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace velto::resources

namespace Kit {

// Loads images ("kit::image") and fonts ("kit::font") for the group resource manager.
class ResourceImageLoader : public velto::resources::Loader {
public:
    boost::shared_ptr<void> load(const std::string& path) override;
};

class ResourceFontLoader : public velto::resources::Loader {
public:
    boost::shared_ptr<void> load(const std::string& path) override;
};

}  // namespace Kit
