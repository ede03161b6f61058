/*
 * Builds an image font from a description file when that file exists in an archive or on the disk,
 * and keeps it current through a file watch whose callback rebuilds the font's data inside the
 * same font object. The loader makes one resource per path, and get_font_resource hands out the
 * font held by the "kit::font" resource, so every holder sees a reload.
 */
#include "kit/resources/resource_font.h"

#include "kit/app/kit_app_base.h"
#include "kit/pak/pak_file.h"
#include "kit/resources/resource_helpers.h"
#include "kit/text/image_font.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

namespace Kit {

ResourceFont::ResourceFont(const std::string& path, const std::string& options) : Resource(path, options)
{
    // A missing file leaves mFont empty and the watch without a path, so is_empty reports true and
    // get_font_resource returns an empty pointer.
    if (!pak_file_exists(path.c_str()))
        return;
    mFont.reset(new ImageFont(kit_app_instance, path));
    mFileWatch.set_path(path);
    mFileWatch.set_callback(boost::bind(&ResourceFont::reload, this));
}

std::uint32_t ResourceFont::get_size() const { return mFont ? detail::clamp_resource_size(mFont->GetMemorySize()) : 0; }

void ResourceFont::check_file_changed() { mFileWatch.check(); }

void ResourceFont::reload()
{
    // The cast yields null when mFont is empty or holds a font of another kind, so such a reload
    // does nothing.
    if (auto* font = dynamic_cast<ImageFont*>(mFont.get()))
        font->Reload();
}

boost::shared_ptr<velto::resources::Resource> ResourceFontLoader::load(const std::string& path,
                                                                       const std::string& options)
{
    return boost::make_shared<ResourceFont>(path, options);
}

FontPtr get_font_resource(velto::resources::ResourceManager* manager, const std::string& path)
{
    // The member pointer picks the font out of the resource found under the "kit::font" key.
    return detail::resource_content(manager, "kit::font", path, &ResourceFont::mFont);
}

FontPtr get_font_resource(const std::string& path) { return get_font_resource(detail::application_resources(), path); }

}  // namespace Kit
