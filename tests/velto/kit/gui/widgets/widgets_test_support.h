#pragma once
// Helpers of the skinned widget tests: an application with a 400 x 300 widget manager that a
// GuiDriver feeds, a resource manager the test fills with images and fonts by id, a current skin
// made from a document the test writes, a font of fixed advances and the framework widget tests'
// pixel reader.
#include "kit/app/kit_app_base.h"
#include "kit/graphics/memory_image.h"
#include "kit/resources/resource_manager.h"
#include "kit/text/font.h"
#include "kit/widgets/drawn_pixel.h"
#include "kit/widgets/widget_manager.h"
#include "support/gui_driver.h"
#include "support/temp_dir.h"
#include "velto/kit/gui/skin/skin.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace widgets_test {

class TestApp : public Kit::KitAppBase {
public:
    TestApp()
    {
        static test_support::TempDir data;
        setenv("XDG_DATA_HOME", data.path().c_str(), 1);
        mWidth = 400;
        mHeight = 300;
        test_support::GuiDriver::set_area(*mWidgetManager, mWidth, mHeight);
    }
};

// Every character is ten pixels wide; lines are sixteen pixels high.
class FixedFont : public Kit::Font {
public:
    FixedFont()
    {
        mAscent = 12;
        mHeight = 16;
    }
    int StringWidth(const std::wstring& text) override { return 10 * static_cast<int>(text.size()); }
};

// An opaque image of one colour (0xRRGGBB).
inline Kit::ImagePtr solid_image(int width, int height, std::uint32_t rgb)
{
    boost::shared_ptr<Kit::MemoryImage> image(new Kit::MemoryImage);
    image->Create(width, height);
    std::uint32_t* bits = image->GetBits();
    for (int i = 0; i < width * height; ++i)
        bits[i] = 0xFF000000u | rgb;
    image->BitsChanged();
    return image;
}

// Resources filed by id as if a manifest group had loaded them.
class TestResources : public Kit::ResourceManager {
public:
    TestResources() : Kit::ResourceManager(nullptr) {}

    void put_image(const std::string& id, const Kit::ImagePtr& image)
    {
        auto* res = new ImageRes;
        res->mId = id;
        res->mImage = image;
        AddResource(res);
    }
    void put_font(const std::string& id, const Kit::FontPtr& font)
    {
        auto* res = new FontRes;
        res->mId = id;
        res->mFont = font;
        AddResource(res);
    }
};

// The current skin, read from the document given, over the resources; destroyed with the fixture.
class CurrentSkin {
public:
    CurrentSkin(TestResources& resources, const std::string& document)
    {
        test_support::write_file(dir_.file("skin.xml"), document);
        velto::kit::set_resource_definitions_file(dir_.file("no_resources.xml"));
        velto::kit::set_skin_file(dir_.file("skin.xml"));
        velto::kit::create_skin(&resources);
    }
    ~CurrentSkin()
    {
        velto::kit::destroy_skin();
        velto::kit::set_skin_file("");
        velto::kit::set_resource_definitions_file("properties/resources.xml");
    }
    CurrentSkin(const CurrentSkin&) = delete;
    CurrentSkin& operator=(const CurrentSkin&) = delete;

private:
    test_support::TempDir dir_;
};

using widget_test::drawn_at;

// What every skinned widget test starts from: the application with its manager and a driver,
// resources the test fills, the current skin read from the test's document over them, and a font
// of fixed advances. Resources are looked up when a widget is built, so they may come later.
class SkinnedWidgetTest : public ::testing::Test {
protected:
    explicit SkinnedWidgetTest(const std::string& document) : skin(resources, document) {}

    TestApp app;
    Kit::WidgetManager* manager = app.mWidgetManager;
    test_support::GuiDriver drive{*manager};
    TestResources resources;
    Kit::FontPtr font = boost::make_shared<FixedFont>();
    CurrentSkin skin;
};

// The colours differ by at most one step in each channel, as a transparent fill over a picture
// leaves it.
inline bool nearly(std::uint32_t a, std::uint32_t b)
{
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d < -1 || d > 1)
            return false;
    }
    return true;
}

}  // namespace widgets_test
