// The shipped 3D scenes: every ".a3d" file of the data set is reached by the game (the common
// skin's animated backgrounds, the logo folder's 3D logos), loads through the group resource
// manager with every texture its maps name, plays to its end with the picture changing as it
// goes, and its sound companion names sounds that load. The main menu's screen control plays its
// scene, and the logo screen shows the 3D logo after the image logos.
#include "data/shipped_skin.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "resources/group_resource_manager.h"
#include "support/image_compare.h"
#include "support/temp_dir.h"
#include "velto/kit/a3d/model/animation.h"
#include "velto/kit/a3d/render/animation_render.h"
#include "velto/kit/a3d/streams/resource_a3d.h"
#include "velto/kit/gui/screen_control.h"
#include "velto/kit/gui/screens/default_logo_screen.h"
#include "velto/kit/sound/resource_sound.h"
#include "velto/kit/sound/sound.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using velto::kit::a3d::Animation;
using velto::kit::a3d::AnimationRender;

// Every scene file of the data set, by its path from the source folder ("data/...").
std::set<std::string> shipped_scenes()
{
    std::set<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(data_test::kSource / "data"))
        if (entry.is_regular_file() && entry.path().extension() == ".a3d")
            found.insert(entry.path().lexically_relative(data_test::kSource).generic_string());
    return found;
}

// The scenes the game plays: the common skin's animated backgrounds (a path beside which the
// scene lies with ".a3d"), and the 3D logos of the logo folder's subfolders.
std::set<std::string> reached_scenes()
{
    std::set<std::string> reached;
    pugi::xml_document common;
    EXPECT_TRUE(common.load_file((data_test::kSource / "xml/common_skin.xml").c_str()));
    for (const pugi::xpath_node& node : common.select_nodes("//backgroundA3D-image[@path]"))
        reached.insert(node.node().attribute("path").value() + std::string(".a3d"));
    for (const auto& folder : fs::directory_iterator(data_test::kSource / "data/logo"))
        if (folder.is_directory())
            for (const auto& entry : fs::directory_iterator(folder.path()))
                if (entry.path().extension() == ".a3d")
                    reached.insert(entry.path().lexically_relative(data_test::kSource).generic_string());
    return reached;
}

// The shipped skin with the loaders of the game's application: scenes and sounds as resources.
class ShippedScenes : public ::testing::Test {
protected:
    ShippedScenes()
    {
        velto::resources::ResourceManager* manager = shipped.app().mGroupResourceManager;
        manager->register_loader(velto::kit::a3d_animation_resource_type(),
                                 boost::make_shared<velto::kit::ResourceA3dLoader>());
        manager->register_loader(velto::kit::sound_resource_type(),
                                 boost::make_shared<velto::kit::ResourceSoundLoader>());
        shipped.use_game_screen(20);
        // The scenes' sounds are decoded into a cache of their own, not beside the data set.
        if (auto* sounds = dynamic_cast<Kit::DSoundManager*>(shipped.app().mSoundManager))
            sounds->SetCacheFolder(cache.file("cache"));
        velto::kit::reset_sound_functions();
        // The common skin names the animated backgrounds.
        velto::kit::set_common_skin_file("xml/common_skin.xml");
        velto::kit::create_common_skin(nullptr);
    }
    // The sounds the scenes started belong to this test's application.
    ~ShippedScenes() override
    {
        velto::kit::destroy_common_skin();
        velto::kit::reset_sound_functions();
    }

    test_support::TempDir cache;
    data_test::ShippedSkin shipped{"en"};
    data_test::LanguageProperties properties{"en"};
};

// The scene's screen: the viewport of the camera it starts with.
std::pair<int, int> screen_of(Animation& scene)
{
    scene.set_time(0.0f);
    const auto* camera = scene.get_current_camera();
    if (!camera)
        return {0, 0};
    const auto& viewport = camera->get_viewport();
    return {static_cast<int>(viewport.right - viewport.left), static_cast<int>(viewport.bottom - viewport.top)};
}

// The player's picture at its time, on a cleared canvas of the scene's screen.
void draw(AnimationRender& player, Kit::MemoryImage& canvas, int width, int height)
{
    canvas.Create(width, height);
    canvas.Clear();
    Kit::Graphics g(&canvas);
    player.render(g);
}

int differing_pixels(Kit::MemoryImage& a, Kit::MemoryImage& b)
{
    int count = 0;
    const std::uint32_t *pa = a.GetBits(), *pb = b.GetBits();
    for (int i = 0; i < a.GetWidth() * a.GetHeight(); ++i)
        count += pa[i] != pb[i];
    return count;
}

TEST_F(ShippedScenes, EverySceneFileIsOneTheGamePlaysAndEveryOneItPlaysIsShipped)
{
    const std::set<std::string> shipped_files = shipped_scenes();
    const std::set<std::string> reached = reached_scenes();
    EXPECT_EQ(shipped_files, reached);
    // The three places the game shows scenes: the logos, the main menu and the adventure's end.
    EXPECT_TRUE(reached.count("data/logo/veltomark3d/veltomark.a3d"));
    EXPECT_TRUE(reached.count("data/screens/main_menu.a3d"));
    EXPECT_TRUE(reached.count("data/screens/adventure_complete.a3d"));
    // Each background keeps its still picture beside the scene, for a data set without the scene.
    pugi::xml_document common;
    ASSERT_TRUE(common.load_file((data_test::kSource / "xml/common_skin.xml").c_str()));
    for (const pugi::xpath_node& node : common.select_nodes("//backgroundA3D-image[@path]")) {
        const std::string still = node.node().attribute("path").value() + std::string(".png");
        EXPECT_TRUE(fs::is_regular_file(data_test::kSource / still)) << still;
    }
}

TEST_F(ShippedScenes, EverySceneLoadsWithItsTexturesAndSoundsAndPlaysToItsEndChangingAsItGoes)
{
    for (const std::string& path : shipped_scenes()) {
        SCOPED_TRACE(path);
        const boost::shared_ptr<Animation> scene = velto::kit::get_a3d_animation_resource(path);
        ASSERT_TRUE(scene) << "does not load as a resource";
        ASSERT_FALSE(scene->get_objects().empty());
        for (const Animation::ObjectPtr& object : scene->get_objects()) {
            const auto& material = object->get_material();
            EXPECT_TRUE(material.get_first_map().get_image())
                << object->get_name() << ": no texture " << material.get_first_map().get_name();
            for (const auto& image : material.get_first_map().get_frame_images())
                EXPECT_TRUE(image) << object->get_name() << ": a frame without its image";
            if (!material.get_second_map().get_name().empty()) {
                EXPECT_TRUE(material.get_second_map().get_image())
                    << object->get_name() << ": no second texture " << material.get_second_map().get_name();
            }
        }
        for (const Animation::SoundInfoPtr& event : scene->get_sound_events()) {
            ASSERT_FALSE(event->variants.empty()) << "no sound for the event " << event->name;
            for (const auto& sound : event->variants)
                EXPECT_NE(sound->id, -1) << event->name;
        }

        const auto [width, height] = screen_of(*scene);
        ASSERT_GT(width, 0) << "the scene has no camera";
        AnimationRender player;
        player.set_animation(scene);
        const float play_time = player.play_time();
        ASSERT_GT(play_time, 0.5f);
        ASSERT_LT(play_time, 600.0f);
        Kit::MemoryImage empty, frames[2];
        empty.Create(width, height);
        empty.Clear();
        draw(player, frames[0], width, height);
        // A quarter of a second a step, to the end: the pictures cover the screen and keep
        // changing.
        int shown = 0, steps = 0, changes = 0;
        while (!player.is_finished() && steps < 2400) {
            player.update(0.25f);
            ++steps;
            Kit::MemoryImage& now = frames[steps % 2];
            draw(player, now, width, height);
            shown += differing_pixels(now, empty) > width * height / 4;
            changes += differing_pixels(now, frames[(steps + 1) % 2]) > 0;
        }
        EXPECT_TRUE(player.is_finished())
            << "still playing after " << steps << " steps of a play time of " << play_time;
        EXPECT_GE(shown, steps * 2 / 3) << "steps showing the scene";
        EXPECT_GE(changes, steps * 2 / 3) << "steps that changed the picture";
    }
}

// Played from the start again, a scene shows what it showed at the same time before: the shipped
// scene depends on its clock alone, not on what was drawn in between.
TEST_F(ShippedScenes, ASceneShowsTheSamePictureAtTheSameTimeWhateverCameBefore)
{
    for (const std::string& path : shipped_scenes()) {
        SCOPED_TRACE(path);
        const boost::shared_ptr<Animation> scene = velto::kit::get_a3d_animation_resource(path);
        ASSERT_TRUE(scene);
        const auto [width, height] = screen_of(*scene);
        AnimationRender walked, jumped;
        walked.set_animation(scene);
        jumped.set_animation(scene);
        walked.set_resume_sounds(false);
        jumped.set_resume_sounds(false);
        Kit::MemoryImage first, second;
        for (int i = 0; i < 12; ++i)
            walked.update(0.25f);
        draw(walked, first, width, height);
        jumped.update(3.0f);
        draw(jumped, second, width, height);
        EXPECT_TRUE(test_support::images_match(first, second, {1, 1}, "scene_at_3s"));
    }
}

TEST_F(ShippedScenes, TheMainMenuAndTheAdventuresEndPlayTheirScenesAsBackground)
{
    for (const char* screen_path : {"root/main_menu", "root/adventure_complete_screen"}) {
        SCOPED_TRACE(screen_path);
        velto::kit::ScreenControl control(screen_path, nullptr);
        control.set_skin_path(screen_path);
        ASSERT_TRUE(control.animation_render());
        EXPECT_TRUE(control.animation_render()->has_animation());
        EXPECT_FALSE(control.background_image()) << "the still picture is only the fallback";
    }
}

TEST_F(ShippedScenes, TheLogoScreenShowsTheThreeDimensionalLogoAfterTheImageLogos)
{
    velto::kit::DefaultLogoScreen screen;
    screen.start();
    // The splash files are missing; the maker's picture is the logo shown first, the scene is next.
    EXPECT_EQ(screen.logo_count(), 1);
    EXPECT_EQ(screen.entries(), std::vector<std::string>{"a3d:data/logo/veltomark3d/veltomark.a3d"});
}

}  // namespace
