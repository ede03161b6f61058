#pragma once
// Bitmap fonts as resources of the group resource manager (type "kit::font"): an image font built
// from a font description file. The resource watches the description and rebuilds the font's data
// in the same font object when the file changes.
//
//   Kit::FontPtr font = Kit::get_font_resource("data/fonts/title.txt");  // empty when missing
#include "kit/text/font.h"
#include "resources/resource.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace velto::resources {
class ResourceManager;
}

namespace Kit {

class ResourceFont : public velto::resources::Resource {
public:
    // Builds the font when the description file exists (in an archive or on the disk).
    ResourceFont(const std::string& path, const std::string& options);

    std::uint32_t get_size() const override;
    bool is_empty() const override { return !mFont; }
    bool is_in_use() const override { return mFont && mFont.use_count() > 1; }
    void check_file_changed() override;

    // Reads the description again into the same font. Main thread only.
    void reload();

    boost::shared_ptr<Font> mFont;
    velto::resources::FileWatch mFileWatch;
};

class ResourceFontLoader : public velto::resources::ResourceLoader {
public:
    boost::shared_ptr<velto::resources::Resource> load(const std::string& path, const std::string& options) override;
};

// The font of the "kit::font" resource of the path in the manager; empty without manager or when
// the description file exists nowhere.
FontPtr get_font_resource(velto::resources::ResourceManager* manager, const std::string& path);
// The same through the application's group resource manager.
FontPtr get_font_resource(const std::string& path);

}  // namespace Kit
