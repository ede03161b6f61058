#pragma once
// Images as resources of the group resource manager (type "kit::image"): the image of a path,
// from its image-link file when it has one (a sub-image of a shared texture), else from the image
// file itself. The resource watches the colour and alpha files it read and reloads their pixels
// into the same image object when one changes, so artwork can be edited while the game runs.
//
//   Kit::ImagePtr image = Kit::get_image_resource("data/ui/button.png");  // empty when missing
#include "kit/graphics/image.h"
#include "resources/resource.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace velto::resources {
class ResourceManager;
}

namespace Kit {

class ResourceImage : public velto::resources::Resource {
public:
    // Loads the image of the path; a missing or unreadable file leaves the resource without image.
    ResourceImage(const std::string& path, const std::string& options);

    // The image's memory size; 0 without image.
    std::uint32_t get_size() const override;
    bool is_empty() const override { return !mImage; }
    // Without image, or while someone else holds the image: such a resource is never released.
    bool is_in_use() const override { return !mImage || mImage.use_count() > 1; }
    void check_file_changed() override;

    // Reads the file again into the same image; a file that no longer reads leaves the image
    // cleared. Sub-images (linked images) are never reloaded. Main thread only.
    void reload();

    boost::shared_ptr<Image> mImage;
    velto::resources::FileWatch mImageWatch;
    velto::resources::FileWatch mAlphaWatch;
};

class ResourceImageLoader : public velto::resources::ResourceLoader {
public:
    boost::shared_ptr<velto::resources::Resource> load(const std::string& path, const std::string& options) override;
};

// The image of the "kit::image" resource of the path in the manager (shared with the resource);
// empty without manager or when the image did not load.
ImagePtr get_image_resource(velto::resources::ResourceManager* manager, const std::string& path);
// The same through the application's group resource manager.
ImagePtr get_image_resource(const std::string& path);

}  // namespace Kit
