#include "velto/kit/gui/screen_control.h"

#include "kit/app/kit_app_base.h"
#include "kit/graphics/memory_image.h"
#include "screen_test_support.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

using velto::math::Dimensions2;

namespace {

// Every image asked for exists, 8 x 4.
class AnyImageApp : public Kit::KitAppBase {
public:
    Kit::ImagePtr GetImageByPath(const std::string& path) override
    {
        asked.push_back(path);
        boost::shared_ptr<Kit::MemoryImage> image(new Kit::MemoryImage);
        image->Create(8, 4);
        image->mFilePath = path;
        return image;
    }
    std::vector<std::string> asked;
};

class ScreenControlBackground : public ::testing::Test {
protected:
    ScreenControlBackground()
    {
        const std::string file = dir.file("common_skin.xml");
        test_support::write_file(file, "<root><menu><backgroundA3D-image path=\"" + dir.file("bg.png") +
                                           "\"/></menu><bare/></root>");
        velto::kit::set_common_skin_file(file);
        velto::kit::create_common_skin(nullptr);
    }
    ~ScreenControlBackground() override { velto::kit::destroy_common_skin(); }

    AnyImageApp app;
    test_support::TempDir dir;
};

TEST_F(ScreenControlBackground, AnExistingPathIsLoadedAsTheImageAndSizesAControlWithoutDimensions)
{
    test_support::write_file(dir.file("bg.png"), "x");
    velto::kit::ScreenControl control("root/menu", nullptr);
    control.load_background();
    ASSERT_NE(control.background_image(), nullptr);
    EXPECT_EQ(control.get_dimensions(), Dimensions2<int>(8, 4));

    velto::kit::ScreenControl sized("root/menu", nullptr);
    sized.set_dimensions({100, 50});
    sized.load_background();
    EXPECT_EQ(sized.get_dimensions(), Dimensions2<int>(100, 50));
}

TEST_F(ScreenControlBackground, APathWhoseFileIsMissingFallsBackToItsSceneFileAndElseToTheImage)
{
    // Only "bg.png.a3d" exists: the path names a 3D scene, which is not loaded as an image.
    test_support::write_file(dir.file("bg.png.a3d"), "x");
    velto::kit::ScreenControl scene("root/menu", nullptr);
    scene.load_background();
    EXPECT_EQ(scene.background_image(), nullptr);
    EXPECT_TRUE(app.asked.empty());

    std::filesystem::remove(dir.file("bg.png.a3d"));
    velto::kit::ScreenControl image("root/menu", nullptr);
    image.load_background();
    EXPECT_NE(image.background_image(), nullptr);
}

TEST_F(ScreenControlBackground, AMissingEntryLeavesTheControlWithoutBackground)
{
    velto::kit::ScreenControl control("root/bare", nullptr);
    control.load_background();
    EXPECT_EQ(control.background_image(), nullptr);
    EXPECT_EQ(control.get_dimensions(), Dimensions2<int>(0, 0));
}

}  // namespace
