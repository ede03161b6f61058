#include "kit/resources/resource_image.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <limits>

namespace Kit {

namespace {

std::uint32_t clamp_size(std::int64_t bytes)
{
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(bytes, 0, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace

ResourceImage::ResourceImage(const std::string& path, const std::string& options) : Resource(path, options) {}

std::uint32_t ResourceImage::get_size() const { return mImage ? clamp_size(mImage->GetMemorySize()) : 0; }

ResourceFont::ResourceFont(const std::string& path, const std::string& options) : Resource(path, options) {}

std::uint32_t ResourceFont::get_size() const { return mFont ? clamp_size(mFont->GetMemorySize()) : 0; }

boost::shared_ptr<velto::resources::Resource> ResourceImageLoader::load(const std::string& path,
                                                                        const std::string& options)
{
    return boost::make_shared<ResourceImage>(path, options);
}

boost::shared_ptr<velto::resources::Resource> ResourceFontLoader::load(const std::string& path,
                                                                       const std::string& options)
{
    return boost::make_shared<ResourceFont>(path, options);
}

}  // namespace Kit
