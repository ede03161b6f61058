/*
 * Tests ScreenControl against the common skin. A background named in the skin is loaded either as
 * a 3D scene file or as an image that sizes the control. Clicks on the top screen are queued as
 * web-statistics heatmap events once a location is set, and the skin-enabled inactive overlay is
 * hidden and shown. A last test checks Control hit testing against an animated scene used as input
 * mask. The background fixture installs a skin written into a temporary directory for each test,
 * and its app makes an 8 x 4 image for any path and records the request.
 */
#include "velto/kit/gui/screen_control.h"

#include "kit/app/kit_app_base.h"
#include "kit/graphics/memory_image.h"
#include "kit/raster/triangle_rasterizer.h"
#include "kit/resources/resource_image.h"
#include "resources/group_resource_manager.h"
#include "support/temp_dir.h"
#include "velto/kit/a3d/render/animation_render.h"
#include "velto/kit/a3d/scene_fixtures.h"
#include "velto/kit/a3d/streams/factories.h"
#include "velto/kit/a3d/streams/resource_a3d.h"
#include "velto/kit/a3d/streams/writer.h"
#include "velto/kit/gui/screen_test_support.h"
#include "velto/kit/net/web_statistics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

using velto::math::Dimensions2;

namespace {

// Every image asked for exists, 8 x 4.
class AnyImageApp : public Kit::KitAppBase {
public:
    // Makes the image in memory whatever the path, stamps the path on it, and records the request,
    // so a test can tell whether an image was asked for at all.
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
        // dir, a member, is built before this body runs, so its paths are ready. root/menu names
        // bg.png in that directory, and root/bare has no background entry.
        const std::string file = dir.file("common_skin.xml");
        test_support::write_file(file, "<root><menu><backgroundA3D-image path=\"" + dir.file("bg.png") +
                                           "\"/></menu><bare/></root>");
        velto::kit::set_common_skin_file(file);
        velto::kit::create_common_skin(nullptr);
    }
    // Runs before the members are destroyed, so the skin is released while its file still exists.
    ~ScreenControlBackground() override { velto::kit::destroy_common_skin(); }

    AnyImageApp app;
    test_support::TempDir dir;
};

TEST_F(ScreenControlBackground, AnExistingPathIsLoadedAsTheImageAndSizesAControlWithoutDimensions)
{
    // The file only has to exist; the app makes the image without reading it.
    test_support::write_file(dir.file("bg.png"), "x");
    velto::kit::ScreenControl control("root/menu", nullptr);
    control.load_background();
    ASSERT_NE(control.background_image(), nullptr);
    // With no dimensions of its own the control takes the image's 8 x 4, while the second control
    // keeps its 100 x 50.
    EXPECT_EQ(control.get_dimensions(), Dimensions2<int>(8, 4));

    velto::kit::ScreenControl sized("root/menu", nullptr);
    sized.set_dimensions({100, 50});
    sized.load_background();
    EXPECT_EQ(sized.get_dimensions(), Dimensions2<int>(100, 50));
}

TEST_F(ScreenControlBackground, APathWhoseFileIsMissingFallsBackToItsSceneFileAndElseToTheImage)
{
    // Only "bg.png.a3d" exists: the path names a 3D scene, which plays as the background.
    namespace a3d = velto::kit::a3d;
    a3d::register_factories();
    auto* manager = new velto::resources::GroupResourceManager;
    // Threads are turned off before the manager starts. Loaders for images and for the a3d
    // animation type are registered so the scene file can be loaded.
    manager->set_threads_enabled(false);
    manager->start("", "", 0);
    manager->register_loader("kit::image", boost::make_shared<Kit::ResourceImageLoader>());
    manager->register_loader(velto::kit::a3d_animation_resource_type(),
                             boost::make_shared<velto::kit::ResourceA3dLoader>());
    app.mGroupResourceManager = manager;
    {
        a3d::Animation written;
        written.get_objects().push_back(boost::make_shared<a3d::Object>());
        // Only bg.png.a3d is written, holding one object; bg.png itself never exists in this test.
        ASSERT_TRUE(a3d::save_a3d_animation(written, dir.file("bg.png.a3d")));
    }
    velto::kit::ScreenControl scene("root/menu", nullptr);
    scene.load_background();
    EXPECT_EQ(scene.background_image(), nullptr);
    // No image was requested, so the scene took the place of the image.
    EXPECT_TRUE(app.asked.empty());
    ASSERT_TRUE(scene.animation_render()->has_animation());
    EXPECT_EQ(scene.animation_render()->get_animation()->get_objects().size(), 1u);
    // Calculating the control advances the scene's play time by the step.
    scene.on_calculate(0.25f);
    EXPECT_FLOAT_EQ(scene.animation_render()->get_time(), 0.25f);

    // With the scene file gone and bg.png still absent, the control falls back to asking the app
    // for the image.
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
    // No entry means no image, and the dimensions stay at 0 x 0.
    EXPECT_EQ(control.get_dimensions(), Dimensions2<int>(0, 0));
}

}  // namespace

namespace {

using gui_test::ScreenFixture;

TEST(ScreenControlHeatmap, ClicksOnTheTopScreenAreReportedWithTheirPosition)
{
    ScreenFixture fixture;
    auto menu = fixture.push("menu");
    menu->control()->set_dimensions({800, 600});
    fixture.system.calculate();
    auto* root = static_cast<velto::kit::ScreenControl*>(menu->control());
    // Only heatmap events are counted, measured against a baseline taken first, because the
    // statistics queue is shared.
    const auto heatmap_events = [] {
        std::vector<std::string> found;
        for (const std::string& event : velto::kit::net::web_statistics().queued_events())
            if (event.find("#heatmap") != std::string::npos)
                found.push_back(event);
        return found;
    };
    const std::size_t before = heatmap_events().size();
    fixture.driver.click(30, 40);
    EXPECT_EQ(heatmap_events().size(), before);  // no location: nothing reported

    // Once a group and location are set, a click queues one event carrying them and the click
    // position.
    root->set_heatmap("menus", "main");
    fixture.driver.click(30, 40);
    const std::vector<std::string> events = heatmap_events();
    ASSERT_EQ(events.size(), before + 1);
    EXPECT_NE(events.back().find("#heatmap&group=menus&location=main&x=30&y=40"), std::string::npos) << events.back();

    // A covered screen reports nothing.
    auto dialog = fixture.push("dialog", true);
    fixture.system.calculate();
    fixture.driver.click(30, 40);
    // The menu is no longer the top screen, so the click adds nothing.
    EXPECT_EQ(heatmap_events().size(), before + 1);
}

TEST(ScreenControlInactiveOverlay, HidingTheOverlayDisablesItAndShowingBringsItBack)
{
    const test_support::TempDir dir;
    test_support::write_file(dir.file("common_skin.xml"),
                             "<root><menu><InactiveScreenDrawer><BlackAndWhite enabled=\"true\"/>"
                             "</InactiveScreenDrawer></menu></root>");
    velto::kit::set_common_skin_file(dir.file("common_skin.xml"));
    velto::kit::create_common_skin(nullptr);
    {
        ScreenFixture fixture;
        // The screen is built from the skin's root/menu entry, which enables the black-and-white
        // inactive drawer.
        auto menu = boost::make_shared<velto::kit::BasicScreen>(&fixture.system, "root/menu");
        fixture.system.push(menu);
        fixture.system.calculate();
        auto* root = static_cast<velto::kit::ScreenControl*>(menu->control());
        root->hide_inactive_overlay();
        fixture.driver.update();
        EXPECT_EQ(root->inactive_overlay(), nullptr);  // not wanted: not asked for

        // Showing and then updating creates the overlay visible. The later hide and show change
        // visibility and enabled state together, with no update needed.
        root->show_inactive_overlay();
        fixture.driver.update();
        ASSERT_NE(root->inactive_overlay(), nullptr);
        EXPECT_TRUE(root->inactive_overlay()->is_visible());
        root->hide_inactive_overlay();
        EXPECT_FALSE(root->inactive_overlay()->is_visible());
        EXPECT_FALSE(root->inactive_overlay()->is_enabled());
        root->show_inactive_overlay();
        EXPECT_TRUE(root->inactive_overlay()->is_visible());
        EXPECT_TRUE(root->inactive_overlay()->is_enabled());
    }
    // The fixture's block has closed, so its screens are gone before the skin is destroyed.
    velto::kit::destroy_common_skin();
}

TEST(ControlAnimationMask, AScenesOpaquePixelsAtItsCurrentTimeAreHits)
{
    // Rasterizers are set up before the scene is rendered for hit testing.
    Kit::InitTriangleRasterizers();
    // The sprite scene's 8 x 4 picture (left half clear) moved to the scene's own pixels (0, 0)
    // to (8, 4): its camera puts scene (x, z) on pixel (x + 50, 50 - z).
    auto scene = boost::make_shared<velto::kit::a3d::Animation>();
    scene_test::sprite_scene(*scene);
    scene->get_objects()[0]->get_transformation().set_position({-46.0f, -10.0f, 48.0f});
    auto render = boost::make_shared<velto::kit::a3d::AnimationRender>();
    render->set_animation(scene);

    velto::kit::Control control;
    control.set_position({100, 100});
    control.set_dimensions({20, 20});
    control.set_input_mask_animation(render);
    // The control sits at (100, 100). (106, 101) is local (6, 1), in the opaque right half, and
    // (101, 101) is local (1, 1), in the clear left half. Local (10, 1) is past the 8-wide frame
    // and local (6, 5) is below its 4 rows.
    EXPECT_TRUE(control.hit_test({106, 101}));
    EXPECT_FALSE(control.hit_test({101, 101}));  // a clear pixel
    EXPECT_FALSE(control.hit_test({110, 101}));  // inside the control, outside the scene's frame
    EXPECT_FALSE(control.hit_test({106, 105}));

    // Without a scene nothing is hit; a mask image takes precedence over the scene.
    render->set_animation({});
    EXPECT_FALSE(control.hit_test({106, 101}));
    auto mask = boost::make_shared<Kit::MemoryImage>();
    // 400 words fill the 20 x 20 control with opaque pixels.
    std::vector<std::uint32_t> opaque(400, 0xFF000000u);
    mask->SetBits(opaque.data(), 20, 20);
    control.set_input_mask(mask);
    // The mask covers the whole control, so local (10, 1), outside the old scene frame, now hits.
    EXPECT_TRUE(control.hit_test({110, 101}));
}

}  // namespace
