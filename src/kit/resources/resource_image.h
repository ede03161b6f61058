#pragma once
// The framework's resources of the group resource manager: images ("kit::image") and bitmap
// fonts ("kit::font"), each holding the shared object it loaded (none when the load failed).
// Reading the files and reloading them in place come with the image-file and font layers; until
// then a loader gives a resource without content, which callers take as a failed load.
#include "kit/font.h"
#include "kit/image.h"
#include "resources/resource.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace Kit {

class ResourceImage : public velto::resources::Resource {
public:
    ResourceImage(const std::string& path, const std::string& options);

    // The image's memory size; 0 without image.
    std::uint32_t get_size() const override;
    bool is_empty() const override { return !mImage; }
    // Without image, or while someone else holds the image: such a resource is never released.
    bool is_in_use() const override { return !mImage || mImage.use_count() > 1; }

    boost::shared_ptr<Image> mImage;
};

class ResourceFont : public velto::resources::Resource {
public:
    ResourceFont(const std::string& path, const std::string& options);

    std::uint32_t get_size() const override;
    bool is_empty() const override { return !mFont; }
    bool is_in_use() const override { return mFont && mFont.use_count() > 1; }

    boost::shared_ptr<Font> mFont;
};

class ResourceImageLoader : public velto::resources::ResourceLoader {
public:
    boost::shared_ptr<velto::resources::Resource> load(const std::string& path, const std::string& options) override;
};

class ResourceFontLoader : public velto::resources::ResourceLoader {
public:
    boost::shared_ptr<velto::resources::Resource> load(const std::string& path, const std::string& options) override;
};

}  // namespace Kit
