// The skin's 3D animations: scenes by file name through the group resource manager with the
// skin's own cache, and players made from the "path" attribute of a skin element.
#include "kit/pak/pak_test_folder.h"
#include "kit/resources/resource_image.h"
#include "resources/group_resource_manager.h"
#include "velto/kit/a3d/render/animation_render.h"
#include "velto/kit/a3d/streams/factories.h"
#include "velto/kit/a3d/streams/resource_a3d.h"
#include "velto/kit/a3d/streams/writer.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/gui/skin/skin_test_support.h"
#include "velto/log_capture.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace velto::kit;
using velto::PlaceholderMap;
using velto::set_placeholder;

namespace {

// The real scene loader, recording every path the manager hands it.
class RecordingA3dLoader : public ResourceA3dLoader {
public:
    boost::shared_ptr<velto::resources::Resource> load(const std::string& path, const std::string& options) override
    {
        loaded.push_back(path);
        return ResourceA3dLoader::load(path, options);
    }
    std::vector<std::string> loaded;
};

class SkinA3d : public ::testing::Test {
protected:
    SkinA3d()
    {
        a3d::register_factories();
        use_new_manager();
    }

    // A fresh group resource manager, as if the old one had released every scene.
    void use_new_manager()
    {
        app.DestroyGroupResourceManager();
        auto* manager = new velto::resources::GroupResourceManager;
        manager->set_threads_enabled(false);
        manager->start("", "", 0);
        manager->register_loader("kit::image", boost::make_shared<Kit::ResourceImageLoader>());
        scenes = boost::make_shared<RecordingA3dLoader>();
        manager->register_loader(a3d_animation_resource_type(), scenes);
        app.mGroupResourceManager = manager;
    }

    // A scene of one object with that name, written to the path below the current folder.
    static void write_scene(const std::string& path, const std::string& name)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        a3d::Animation scene;
        auto object = boost::make_shared<a3d::Object>();
        object->set_name(name);
        scene.get_objects().push_back(object);
        ASSERT_TRUE(a3d::save_a3d_animation(scene, path));
    }

    static std::string name_of(const boost::shared_ptr<a3d::Animation>& scene)
    {
        return scene && !scene->get_objects().empty() ? scene->get_objects()[0]->get_name() : "<none>";
    }

    pak_test::PakFolder folder;  // the current folder while the test runs
    skin_test::ImageApp app;
    boost::shared_ptr<RecordingA3dLoader> scenes;
};

TEST_F(SkinA3d, ScenesAreLookedForInTheLanguagesCopyFirstAndCached)
{
    write_scene("data/scenes/ring.a3d", "ring");
    Skin skin(nullptr, "", "en");
    const boost::shared_ptr<a3d::Animation> ring = skin.get_a3d_animation("data/scenes/ring.a3d");
    EXPECT_EQ(name_of(ring), "ring");
    EXPECT_EQ(scenes->loaded, (std::vector<std::string>{"data/en/scenes/ring.a3d", "data/scenes/ring.a3d"}));

    // The skin keeps the scene even when the manager has let it go.
    use_new_manager();
    EXPECT_EQ(skin.get_a3d_animation("data/scenes/ring.a3d"), ring);
    EXPECT_TRUE(scenes->loaded.empty());

    // The language's copy wins when it exists.
    write_scene("data/en/scenes/title.a3d", "title in English");
    write_scene("data/scenes/title.a3d", "title");
    EXPECT_EQ(name_of(skin.get_a3d_animation("data/scenes/title.a3d")), "title in English");
}

TEST_F(SkinA3d, AMissingSceneIsSilentAndStaysEmptyUntilTheCacheIsCleared)
{
    Skin skin(nullptr, "", "en");
    {
        DefaultLogCapture log;
        EXPECT_FALSE(skin.get_a3d_animation("data/scenes/late.a3d"));
        EXPECT_EQ(log.text(), "");
    }
    EXPECT_EQ(scenes->loaded.size(), 2u);

    write_scene("data/scenes/late.a3d", "late");
    use_new_manager();
    EXPECT_FALSE(skin.get_a3d_animation("data/scenes/late.a3d"));
    EXPECT_TRUE(scenes->loaded.empty());

    // The cached failure is returned even to a call that does not cache.
    EXPECT_FALSE(skin.get_a3d_animation("data/scenes/late.a3d", true));

    // A name fetched without caching is asked for again on the next call.
    EXPECT_FALSE(skin.get_a3d_animation("data/scenes/later.a3d", true));
    write_scene("data/scenes/later.a3d", "later");
    use_new_manager();
    EXPECT_EQ(name_of(skin.get_a3d_animation("data/scenes/later.a3d", true)), "later");
    EXPECT_EQ(scenes->loaded.size(), 2u);

    skin.clear_a3d_cache();
    const boost::shared_ptr<a3d::Animation> late = skin.get_a3d_animation("data/scenes/late.a3d");
    EXPECT_EQ(name_of(late), "late");
    use_new_manager();
    EXPECT_EQ(skin.get_a3d_animation("data/scenes/late.a3d"), late);
}

TEST_F(SkinA3d, TheCacheBelongsToEachSkin)
{
    write_scene("data/ring.a3d", "ring");
    Skin first(nullptr, "", "en");
    Skin second(nullptr, "", "en");
    const boost::shared_ptr<a3d::Animation> ring = first.get_a3d_animation("data/ring.a3d");
    ASSERT_TRUE(ring);
    use_new_manager();
    const boost::shared_ptr<a3d::Animation> other = second.get_a3d_animation("data/ring.a3d");
    EXPECT_EQ(name_of(other), "ring");
    EXPECT_NE(other, ring);
    second.clear_a3d_cache();
    EXPECT_EQ(first.get_a3d_animation("data/ring.a3d"), ring);
}

TEST_F(SkinA3d, PlayersTakeTheSceneOfThePathAttributeFromTheManager)
{
    write_scene("data/scenes/ring.a3d", "ring");
    const test_support::TempDir dir;
    const auto skin = skin_test::skin_of(dir, "<root><intro path=\"scenes/%state%.a3d\"/><gone path=\"x.a3d\"/>"
                                              "<blank path=\"\"/></root>");
    PlaceholderMap placeholders;
    set_placeholder(placeholders, "%state%", "ring");

    const boost::shared_ptr<a3d::AnimationRender> player = skin->animation_render("root/intro", placeholders);
    ASSERT_TRUE(player);
    EXPECT_EQ(name_of(player->get_animation()), "ring");
    EXPECT_EQ(scenes->loaded, (std::vector<std::string>{"data/scenes/ring.a3d"}));
    // Every player is new; the scene is the one the manager shares.
    const boost::shared_ptr<a3d::AnimationRender> again = skin->animation_render("root/intro", placeholders);
    EXPECT_NE(again, player);
    EXPECT_EQ(again->get_animation(), player->get_animation());

    // The skin's cache is not used: a new manager gives a new scene.
    const boost::shared_ptr<a3d::Animation> cached = skin->get_a3d_animation("data/scenes/ring.a3d");
    use_new_manager();
    const boost::shared_ptr<a3d::AnimationRender> fresh = skin->animation_render("root/intro", placeholders);
    EXPECT_EQ(name_of(fresh->get_animation()), "ring");
    EXPECT_NE(fresh->get_animation(), cached);

    // A missing file, an empty attribute or no attribute give a player without scene; only the
    // missing file is asked for.
    scenes->loaded.clear();
    for (const char* path : {"root/gone", "root/blank", "root/none"}) {
        const boost::shared_ptr<a3d::AnimationRender> empty = skin->animation_render(path);
        ASSERT_TRUE(empty) << path;
        EXPECT_FALSE(empty->has_animation()) << path;
    }
    EXPECT_EQ(scenes->loaded, (std::vector<std::string>{"data/x.a3d"}));
}

}  // namespace
