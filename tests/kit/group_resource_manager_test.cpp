/*
 * Tests that the resource manager loads images only through the loader registered under
 * "kit::image", and that it hands back the same image while some holder keeps it alive. It loads
 * the image again once the last holder lets go. It also tests that the image link counts rise and
 * fall per image and never go below zero.
 */
#include "kit/group_resource_manager.h"

#include "kit/image_links.h"
#include "kit/memory_image.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <vector>

namespace {

// Makes a memory image per path and remembers the paths it was asked for.
class CountingImageLoader : public velto::resources::Loader {
public:
    // Records every request, including failed ones, so the test can count how often the manager
    // really loaded.
    boost::shared_ptr<void> load(const std::string& path) override
    {
        requests.push_back(path);
        // An empty pointer here stands for a failed load.
        if (path == "missing.png")
            return boost::shared_ptr<void>();
        boost::shared_ptr<Kit::Image> image = boost::make_shared<Kit::MemoryImage>(nullptr);
        image->mFilePath = path;
        return image;
    }
    std::vector<std::string> requests;
};

TEST(GroupResourceManager, ImagesComeFromTheImageLoaderAndAreSharedWhileTheyLive)
{
    velto::resources::ResourceManager manager;
    EXPECT_FALSE(manager.get_image_resource("a.png"));  // no loader yet

    auto loader = boost::make_shared<CountingImageLoader>();
    manager.register_loader("kit::image", loader);
    EXPECT_EQ(manager.loader("kit::image"), loader);
    EXPECT_FALSE(manager.loader("kit::font"));

    boost::shared_ptr<Kit::Image> a = manager.get_image_resource("a.png");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->mFilePath, "a.png");
    // The second request is answered without a call to load: the request list stays at "a.png"
    // then "missing.png".
    EXPECT_EQ(manager.get_image_resource("a.png"), a);
    // A failed load is not remembered as an image, and the request still reaches the loader.
    EXPECT_FALSE(manager.get_image_resource("missing.png"));
    EXPECT_EQ(loader->requests, (std::vector<std::string>{"a.png", "missing.png"}));

    a.reset();  // the last holder let go: the next request loads again
    EXPECT_TRUE(manager.get_image_resource("a.png"));
    EXPECT_EQ(loader->requests.size(), 3u);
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
