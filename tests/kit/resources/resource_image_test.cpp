#include "kit/app_test_fixture.h"

#include "kit/image_links.h"
#include "kit/memory_image.h"
#include "kit/resources/resource_image.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <vector>

namespace {

// Makes an image resource per path and remembers the paths it was asked for.
class CountingImageLoader : public velto::resources::ResourceLoader {
public:
    boost::shared_ptr<velto::resources::Resource> load(const std::string& path, const std::string&) override
    {
        requests.push_back(path);
        auto resource = app_test::image_resource(path, path != "missing.png");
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
    EXPECT_EQ(resource->get_size(), 0u);
}

TEST(ResourceImage, IsInUseWhileSomeoneElseHoldsTheImage)
{
    const auto resource = app_test::image_resource("a.png");
    EXPECT_FALSE(resource->is_empty());
    EXPECT_FALSE(resource->is_in_use());
    EXPECT_EQ(resource->get_size(), static_cast<std::uint32_t>(resource->mImage->GetMemorySize()));
    boost::shared_ptr<Kit::Image> holder = resource->mImage;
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
    app.mGroupResourceManager->register_loader("kit::image", loader);

    const Kit::ImagePtr a = app.GetImageByPath("a.png");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->mFilePath, "a.png");
    EXPECT_EQ(app.GetImageByPath("a.png"), a);
    EXPECT_FALSE(app.GetImageByPath("missing.png"));
    EXPECT_FALSE(app.GetImageByPath("missing.png"));  // a failed load stays cached
    EXPECT_EQ(loader->requests, (std::vector<std::string>{"a.png", "missing.png"}));
}

TEST(ImageLinks, CountsAndReleases)
{
    Kit::MemoryImage image(nullptr);
    Kit::add_image_link(&image);
    Kit::add_image_link(&image);
    EXPECT_EQ(Kit::image_link_count(&image), 2);
    Kit::release_image_link(&image);
    EXPECT_EQ(Kit::image_link_count(&image), 1);
    Kit::release_image_link(&image);
    EXPECT_EQ(Kit::image_link_count(&image), 0);
    Kit::release_image_link(&image);  // nothing left: no effect
    EXPECT_EQ(Kit::image_link_count(&image), 0);
    Kit::add_image_link(&image);
    Kit::clear_image_links();
    EXPECT_EQ(Kit::image_link_count(&image), 0);
}

}  // namespace
