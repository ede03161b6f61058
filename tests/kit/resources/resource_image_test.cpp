/*
 * Tests ResourceImage, the "kit::image" resource: its empty, in-use and size rules, the framework
 * loaders' type keys, and GetImageByPath caching through the group manager with a counting loader.
 * With the real loaders, it checks loading a PNG into a shared MemoryImage, the purge setting,
 * missing files, reloads that change the same object, the "_name" alpha file, and linked images,
 * which are never reloaded.
 */
#include "kit/resources/resource_image.h"

#include "kit/app/app_test_fixture.h"
#include "kit/graphics/memory_image.h"
#include "kit/resources/image_files.h"
#include "kit/resources/image_link_cache.h"
#include "kit/resources/resource_font.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

// Makes an image resource per path and remembers the paths it was asked for.
class CountingImageLoader : public velto::resources::ResourceLoader {
public:
    // Counts each load so that tests can tell cached answers from new loads.
    boost::shared_ptr<velto::resources::Resource> load(const std::string& path, const std::string&) override
    {
        requests.push_back(path);
        // Only "missing.png" gets a resource without an image.
        auto resource = app_test::image_resource(path, path != "missing.png");
        // Only a resource with an image gets its path set.
        if (resource->mImage)
            resource->mImage->mFilePath = path;
        return resource;
    }
    std::vector<std::string> requests;
};

TEST(ResourceImage, WithoutImageItIsEmptyAndCountsAsInUse)
{
    const auto resource = app_test::image_resource("a.png", false);
    EXPECT_TRUE(resource->is_empty());
    EXPECT_TRUE(resource->is_in_use());  // never released by the memory rule
    // An empty resource reports a size of 0.
    EXPECT_EQ(resource->get_size(), 0u);
}

TEST(ResourceImage, IsInUseWhileSomeoneElseHoldsTheImage)
{
    const auto resource = app_test::image_resource("a.png");
    EXPECT_FALSE(resource->is_empty());
    // The resource's own reference does not count as use.
    EXPECT_FALSE(resource->is_in_use());
    // The size is the image's memory size.
    EXPECT_EQ(resource->get_size(), static_cast<std::uint32_t>(resource->mImage->GetMemorySize()));
    boost::shared_ptr<Kit::Image> holder = resource->mImage;
    // A second holder makes it in use. Releasing that holder (below) ends the use.
    EXPECT_TRUE(resource->is_in_use());
    holder.reset();
    EXPECT_FALSE(resource->is_in_use());
}

TEST(ResourceImage, TheFrameworkLoadersRegisterUnderTheirTypeKeys)
{
    app_test::use_temporary_user_data();
    app_test::TestApp app;
    app.CreateGroupResourceManager();
    app.RegisterResourceLoaders();
    // Each type key gives its own resource class, and the path is kept as given.
    const auto image = app.mGroupResourceManager->get("kit::image", "data/a.png", "");
    const auto font = app.mGroupResourceManager->get("kit::font", "data/a.txt", "");
    EXPECT_TRUE(boost::dynamic_pointer_cast<Kit::ResourceImage>(image));
    EXPECT_TRUE(boost::dynamic_pointer_cast<Kit::ResourceFont>(font));
    EXPECT_EQ(image->path(), "data/a.png");
}

TEST(ResourceImage, ImagesByPathAreCachedByTheApplicationsGroupManager)
{
    app_test::use_temporary_user_data();
    app_test::TestApp app;
    app_test::use_group_resource_manager(app);
    auto loader = boost::make_shared<CountingImageLoader>();
    // Replaces the "kit::image" loader, so GetImageByPath goes to the counting loader.
    app.mGroupResourceManager->register_loader("kit::image", loader);

    const Kit::ImagePtr a = app.GetImageByPath("a.png");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->mFilePath, "a.png");
    EXPECT_EQ(app.GetImageByPath("a.png"), a);
    EXPECT_FALSE(app.GetImageByPath("missing.png"));
    EXPECT_FALSE(app.GetImageByPath("missing.png"));  // a failed load stays cached
    // One request per path: the repeated calls, including the failed one, were answered from the
    // cache.
    EXPECT_EQ(loader->requests, (std::vector<std::string>{"a.png", "missing.png"}));
}

using resource_test::pixel_at;

// An application with the caching group resource manager and the framework's loaders, and a
// folder for the files.
class ImageResources : public ::testing::Test {
protected:
    ImageResources()
    {
        // Linked images go through the shared link cache, so each test starts with it empty.
        Kit::ImageLinkCache::Clear();
        // Images keep their uncompressed pixels unless a test turns purging on.
        app.mPurgeBits = false;
        app_test::use_group_resource_manager(app);
        app.RegisterResourceLoaders();
    }
    ~ImageResources() override { Kit::ImageLinkCache::Clear(); }

    velto::resources::GroupResourceManager& manager()
    {
        return static_cast<velto::resources::GroupResourceManager&>(*app.mGroupResourceManager);
    }
    // Moves the file's time on, as an editor saving it would.
    void touch(const std::string& path)
    {
        const auto t = std::filesystem::last_write_time(path);
        std::filesystem::last_write_time(path, t + std::chrono::seconds(2));
    }

    test_support::TempDir dir;
    struct UserData {
        UserData() { app_test::use_temporary_user_data(); }
    } user_data;
    app_test::TestApp app;
};

TEST_F(ImageResources, AnImageFileLoadsIntoAMemoryImageAndIsSharedByPath)
{
    const std::string path = dir.file("data/a.png");
    resource_test::save_png(path, 5, 3);
    // Goes through the group manager, which the last two checks show hands out the same object by
    // path.
    const Kit::ImagePtr image = Kit::get_image_resource(path);
    ASSERT_TRUE(image);
    EXPECT_TRUE(dynamic_cast<Kit::MemoryImage*>(image.get()));
    EXPECT_EQ(image->GetWidth(), 5);
    EXPECT_EQ(image->GetHeight(), 3);
    EXPECT_EQ(image->mFilePath, path);
    EXPECT_EQ(image->GetPixel(4, 2), Kit::Color(static_cast<int>(pixel_at(4, 2))));
    EXPECT_EQ(Kit::get_image_resource(path), image);
    EXPECT_EQ(app.GetImageByPath(path), image);

    const auto resource = boost::dynamic_pointer_cast<Kit::ResourceImage>(manager().get("kit::image", path, ""));
    ASSERT_TRUE(resource);
    // The image file is watched. No "_a.png" exists, so the alpha watch has no path.
    EXPECT_EQ(resource->mImageWatch.path(), path);
    EXPECT_TRUE(resource->mAlphaWatch.path().empty());
}

TEST_F(ImageResources, ThePurgeSettingDecidesWhetherOnlyTheCompressedPixelsAreKept)
{
    const std::string path = dir.file("p.png");
    resource_test::save_png(path, 32, 32);
    {
        // The purge setting in force when the resource is constructed decides; here it is off, so
        // the bits stay.
        const auto kept = boost::make_shared<Kit::ResourceImage>(path, "");
        auto* image = static_cast<Kit::MemoryImage*>(kept->mImage.get());
        EXPECT_FALSE(image->mPurgeBits);
        EXPECT_NE(image->mBits, nullptr);
    }
    app.mPurgeBits = true;
    const auto purged = boost::make_shared<Kit::ResourceImage>(path, "");
    auto* image = static_cast<Kit::MemoryImage*>(purged->mImage.get());
    EXPECT_TRUE(image->mPurgeBits);
    // With purging on, only the compressed pixels are kept.
    EXPECT_EQ(image->mBits, nullptr);
    EXPECT_EQ(image->GetPixel(31, 31), Kit::Color(static_cast<int>(pixel_at(31, 31))));  // restored on use
}

TEST_F(ImageResources, AMissingImageIsAnEmptyResourceDroppedByTheNextCheck)
{
    const std::string path = dir.file("missing.png");
    EXPECT_FALSE(Kit::get_image_resource(path));
    const std::string id = velto::resources::make_resource_id("kit::image", path, "");
    // The failed load still has an entry, which the next check removes.
    EXPECT_TRUE(manager().is_loaded(id));
    manager().check_and_reload();
    EXPECT_FALSE(manager().is_loaded(id));
}

TEST_F(ImageResources, ReloadReplacesThePixelsOfTheSameImage)
{
    const std::string path = dir.file("r.png");
    resource_test::save_png(path, 4, 4, 1);
    const Kit::ImagePtr image = Kit::get_image_resource(path);
    ASSERT_TRUE(image);

    // Changed: the same object, new pixels and size.
    resource_test::save_png(path, 6, 2, 2);
    // The rewrite may land in the same second, so the time is moved on to make the change visible.
    touch(path);
    manager().check_and_reload();
    // The same object now carries 6 x 2 pixels of variant 2.
    EXPECT_EQ(Kit::get_image_resource(path), image);
    EXPECT_EQ(image->GetWidth(), 6);
    EXPECT_EQ(image->GetPixel(5, 1), Kit::Color(static_cast<int>(pixel_at(5, 1, 2))));

    // Deleted: the holders keep a valid, cleared image.
    std::filesystem::remove(path);
    manager().check_and_reload();
    // After deletion, holders keep the size but every pixel reads transparent black.
    EXPECT_EQ(image->GetWidth(), 6);
    EXPECT_EQ(image->GetPixel(5, 1), Kit::Color(0, 0, 0, 0));

    // Back again: the pixels return.
    resource_test::save_png(path, 6, 2, 3);
    // The file reappears where none was, so no touch is needed for it to count as changed.
    manager().check_and_reload();
    EXPECT_EQ(image->GetPixel(5, 1), Kit::Color(static_cast<int>(pixel_at(5, 1, 3))));
}

TEST_F(ImageResources, AChangedAlphaFileReloadsToo)
{
    const std::string path = dir.file("c.png");
    const std::uint32_t grey = 0xFF404040u, white = 0xFFFFFFFFu;
    resource_test::save_png(path, 2, 2, 0, &white);
    // "_c.png" beside c.png is its alpha file. Its grey value 0x40 becomes the alpha.
    resource_test::save_png(dir.file("_c.png"), 2, 2, 0, &grey);
    const Kit::ImagePtr image = Kit::get_image_resource(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetPixel(0, 0).mAlpha, 0x40);

    const std::uint32_t light = 0xFFC0C0C0u;
    resource_test::save_png(dir.file("_c.png"), 2, 2, 0, &light);
    // Only the alpha file changed; its watch triggers the reload.
    touch(dir.file("_c.png"));
    manager().check_and_reload();
    EXPECT_EQ(image->GetPixel(0, 0).mAlpha, 0xC0);
}

TEST_F(ImageResources, ALinkedImageIsASubImageThatIsNeverReloaded)
{
    resource_test::save_png(dir.file("atlas.png"), 16, 16);
    // ".." leads from ui back to the folder, so the texture is atlas.png there.
    resource_test::save_text(dir.file("ui/b.ilnk"), "rect=2,3,4,5\r\ntexture=..\\atlas.png\r\n");
    const std::string path = dir.file("ui/b.png");
    const uint32_t red = 0xFFFF0000u;
    resource_test::save_png(path, 4, 5, 0, &red);  // the image file beside the link is not read
    const Kit::ImagePtr image = Kit::get_image_resource(path);
    ASSERT_TRUE(image);
    ASSERT_TRUE(image->mParent);
    // Sub-image (0,0) is atlas (2,3), the rectangle's corner.
    EXPECT_EQ(image->GetPixel(0, 0), Kit::Color(static_cast<int>(pixel_at(2, 3))));

    std::filesystem::remove(path);
    std::filesystem::remove(dir.file("atlas.png"));
    // Deleting both files changes nothing: the linked image is neither reloaded nor cleared, and
    // it keeps its pixels through its parent.
    manager().check_and_reload();
    EXPECT_EQ(Kit::get_image_resource(path), image);
    EXPECT_EQ(image->GetPixel(0, 0), Kit::Color(static_cast<int>(pixel_at(2, 3))));
}

}  // namespace
