/*
 * Tests that get_font_resource reads a font description file into an ImageFont through the
 * application's group resource manager and shares it by path. The glyph image arrives through the
 * image resources. A missing file leaves an empty resource that the next check_and_reload drops. A
 * changed file is read again into the same font object, so holders see the new widths.
 */
#include "kit/resources/resource_font.h"

#include "kit/app/app_test_fixture.h"
#include "kit/resources/image_files.h"
#include "kit/text/image_font.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace {

// One glyph 'a', 3 pixels wide, advancing by the given width.
std::string description(int width)
{
    // The width becomes the character advance, so StringWidth(L"a") equals it.
    return "SetDefaultPointSize 12;\n"
           "CreateLayer Main;\n"
           "LayerSetImage Main 'glyphs.png';\n"
           "LayerSetAscent Main 4;\n"
           "LayerSetImageMap Main ('a') ((0 0 3 4));\n"
           "LayerSetCharWidths Main ('a') (" +
           std::to_string(width) + ");\n";
}

class FontResources : public ::testing::Test {
protected:
    FontResources()
    {
        // The group manager comes first; the registered loaders serve get_font_resource through
        // it.
        app_test::use_group_resource_manager(app);
        app.RegisterResourceLoaders();
        resource_test::save_png(dir.file("fonts/glyphs.png"), 3, 4);
        resource_test::save_text(path, description(5));
    }
    velto::resources::GroupResourceManager& manager()
    {
        return static_cast<velto::resources::GroupResourceManager&>(*app.mGroupResourceManager);
    }

    test_support::TempDir dir;
    // Initialised after dir, which is declared above it and so already exists.
    std::string path = dir.file("fonts/small.txt");
    struct UserData {
        UserData() { app_test::use_temporary_user_data(); }
    } user_data;
    app_test::TestApp app;
};

TEST_F(FontResources, ADescriptionLoadsIntoAnImageFontSharedByPath)
{
    const Kit::FontPtr font = Kit::get_font_resource(path);
    ASSERT_TRUE(font);
    auto* image_font = dynamic_cast<Kit::ImageFont*>(font.get());
    ASSERT_TRUE(image_font);
    EXPECT_TRUE(image_font->mFontData->mInitialized);
    // Two advances of 5 give 10.
    EXPECT_EQ(image_font->StringWidth(L"aa"), 10);
    EXPECT_EQ(Kit::get_font_resource(path), font);
    // The glyph image came through the image resources.
    EXPECT_EQ(image_font->mFontData->mFontLayerList.front().mImage,
              Kit::get_image_resource(dir.file("fonts/glyphs.png")));
}

TEST_F(FontResources, AMissingDescriptionIsAnEmptyResourceDroppedByTheNextCheck)
{
    const std::string missing = dir.file("fonts/none.txt");
    EXPECT_FALSE(Kit::get_font_resource(missing));
    // The id the manager keys the font under, from its type key and path.
    const std::string id = velto::resources::make_resource_id("kit::font", missing, "");
    // A failed load still leaves a loaded, empty entry.
    EXPECT_TRUE(manager().is_loaded(id));
    manager().check_and_reload();
    EXPECT_FALSE(manager().is_loaded(id));
}

TEST_F(FontResources, AChangedDescriptionIsReadAgainIntoTheSameFont)
{
    const Kit::FontPtr font = Kit::get_font_resource(path);
    ASSERT_TRUE(font);
    ASSERT_EQ(font->StringWidth(L"a"), 5);
    resource_test::save_text(path, description(7));
    // Moves the write time on 2 seconds so that the check sees the file as changed even if the
    // rewrite kept the same timestamp.
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(2));
    manager().check_and_reload();
    EXPECT_EQ(Kit::get_font_resource(path), font);
    // The same font object now advances 7.
    EXPECT_EQ(font->StringWidth(L"a"), 7);
}

}  // namespace
