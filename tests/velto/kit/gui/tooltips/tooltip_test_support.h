#pragma once
// Tooltips with their skins: an application serving a 32 x 32 frame image (10 red columns, 12
// green ones and 10 blue ones; the software rasteriser takes textures of powers of two), the common skin with that
// image as the frame of "root/tips/tip", a language skin with texts, and the property managers holding borders and
// paddings.
#include "kit/app/kit_app_base.h"
#include "kit/graphics/memory_image.h"
#include "kit/raster/triangle_rasterizer.h"
#include "kit/resources/resource_manager.h"
#include "support/temp_dir.h"
#include "velto/kit/dev/dev_test_support.h"
#include "velto/kit/gui/skin/skin.h"

#include <boost/make_shared.hpp>

#include <memory>
#include <string>
#include <vector>

namespace tooltip_test {

class FrameApp : public Kit::KitAppBase {
public:
    FrameApp() { mWidth = 800; }
    Kit::ImagePtr GetImageByPath(const std::string& path) override
    {
        if (path != "frame.png")
            return Kit::ImagePtr();
        std::vector<std::uint32_t> pixels(32 * 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                pixels[y * 32 + x] = x < 10 ? 0xFFFF0000u : x < 22 ? 0xFF00FF00u : 0xFF0000FFu;
        auto image = boost::make_shared<Kit::MemoryImage>(this);
        image->SetBits(pixels.data(), 32, 32);
        image->mFilePath = path;
        return image;
    }
};

class TooltipSkins {
public:
    // The properties document of the common manager (borders and paddings). Without an
    // application a FrameApp serves the frame; another application must find the image of
    // frame_path itself.
    explicit TooltipSkins(const std::string& properties_xml, Kit::KitAppBase* app = nullptr,
                          const std::string& frame_path = "frame.png")
        : own_app(app ? nullptr : std::make_unique<FrameApp>()),
          resources(app ? app : own_app.get()),
          managers(properties_xml, "")
    {
        // As the application does at its start: frames are drawn as textured triangles.
        Kit::InitTriangleRasterizers();
        test_support::write_file(dir.file("resource.xml"),
                                 "<ResourceManifest><Resources id=\"Tips\"><Image id=\"root/tips/tip\" path=\"" +
                                     frame_path + "\"/></Resources></ResourceManifest>");
        test_support::write_file(dir.file("common_skin.xml"), "<root/>");
        test_support::write_file(dir.file("skin.xml"),
                                 "<root><tips><tip><text color=\"10,20,30\"/></tip></tips></root>");
        test_support::write_file(dir.file("en.xml"),
                                 "<root><tips><tip><text>From the skin</text></tip></tips><msg>A message</msg></root>");
        velto::kit::set_resource_definitions_file(dir.file("resource.xml"));
        velto::kit::set_common_skin_file(dir.file("common_skin.xml"));
        velto::kit::set_skin_file(dir.file("skin.xml"));
        velto::kit::set_language_text_file(dir.file("en.xml"));
        // The language skin reads the manifest; the common skin shares its resources.
        velto::kit::create_skin(&resources);
        velto::kit::create_common_skin_and_load(&resources, "Tips");
    }
    ~TooltipSkins()
    {
        velto::kit::destroy_skin();
        velto::kit::destroy_common_skin();
        velto::kit::set_resource_definitions_file("properties/resources.xml");
    }

    // Edits a property of the common manager as the live editor would.
    void edit(const std::string& path, const std::string& name, const std::string& value)
    {
        managers.selecter->property_manager(velto::kit::common_property_manager_id)
            ->properties(path)
            ->property(name)
            ->set_value(value);
    }

    std::unique_ptr<FrameApp> own_app;
    test_support::TempDir dir;
    Kit::ResourceManager resources;
    dev_test::InstalledManagers managers;
};

}  // namespace tooltip_test
