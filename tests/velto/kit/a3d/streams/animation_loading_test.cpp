// Loading scenes from their files: textures through the loader with the scene's folder, the
// sound companion with the sound variants of each event, missing and damaged files that leave
// the animation as it was, and the scenes as resources cached by path and reloaded in place.
#include "velto/kit/a3d/streams/animation_loading.h"

#include "velto/kit/a3d/a3d_fixtures.h"
#include "velto/kit/a3d/a3d_records.h"
#include "velto/kit/a3d/streams/resource_a3d.h"
#include "velto/kit/a3d/streams/writer.h"
#include "velto/kit/sound/resource_sound.h"
#include "velto/kit/sound/sound_app.h"
#include "velto/log_capture.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <filesystem>

using namespace velto::kit::a3d;
using namespace a3d_records;
using velto::kit::Sound;

namespace {

// Fixture shared by the loading tests: a SoundApp with a group resource manager that has loaders
// for sounds, "kit::image" images and a3d scenes, plus a CountingLoader that the texture tests
// seed through `known` and check through `asked`.
class SceneLoading : public ::testing::Test {
protected:
    SceneLoading()
    {
        // manager() downcasts the app's mGroupResourceManager, so the group manager is installed
        // before any register_loader call below.
        app_test::use_group_resource_manager(*sounds.app);
        // The sound loader lets get_sound_resource hand out the same objects the scene loader
        // stores as variants, and the a3d loader lets get_a3d_animation_resource and
        // check_and_reload work in the cache tests.
        manager().register_loader(velto::kit::sound_resource_type(),
                                  boost::make_shared<velto::kit::ResourceSoundLoader>());
        manager().register_loader("kit::image", boost::make_shared<Kit::ResourceImageLoader>());
        manager().register_loader(velto::kit::a3d_animation_resource_type(),
                                  boost::make_shared<velto::kit::ResourceA3dLoader>());
    }

    velto::resources::GroupResourceManager& manager()
    {
        // The static_cast is unchecked; it holds only because the constructor installed a group
        // manager first.
        return static_cast<velto::resources::GroupResourceManager&>(*sounds.app->mGroupResourceManager);
    }

    // A scene of one object named `name` whose first map shows `texture`.
    static std::unique_ptr<Animation> scene(const std::string& name, const std::string& texture = "")
    {
        auto animation = std::make_unique<Animation>();
        auto object = boost::make_shared<Object>();
        object->set_name(name);
        // With the default empty texture, the first map keeps an empty name.
        object->get_material().get_first_map().set_name(texture);
        animation->get_objects().push_back(object);
        return animation;
    }
    void write_scene(const std::string& path, const Animation& animation)
    {
        // An ASSERT in a void helper returns only from the helper. The failure is still recorded,
        // but the calling test goes on.
        ASSERT_TRUE(save_a3d_animation(animation, sounds.file(path)));
    }
    // A version-3 companion of these events.
    void write_companion(const std::string& path, const std::vector<std::string>& events, bool looping = false)
    {
        // Companion layout: version 3 as i32, the event count as u32, one version-3 event record
        // per name with start time 1.0, then the looping byte.
        Records r;
        // The count field is 32 bits wide, so the size_t from size() is narrowed explicitly.
        r.i32(3).u32(static_cast<std::uint32_t>(events.size()));
        for (const std::string& name : events)
            event(r, 3, {name, 1.0f});
        r.u8(looping);
        sounds.write(path, r.bytes());
    }
    void write_sound(const std::string& path) { sounds.write(path, sound_test::wav({1, 2, 3})); }

    // An animation holding one object named "before", to see that failed loads leave it so.
    static void expect_untouched(const Animation& animation)
    {
        // This is an ASSERT so that an emptied animation stops the check before [0] is indexed.
        ASSERT_EQ(animation.get_objects().size(), 1u);
        EXPECT_EQ(animation.get_objects()[0]->get_name(), "before");
    }

    sound_test::SoundApp sounds;
    // Records the texture names the loader is asked for, so tests can check the folder prefix and
    // name shaping.
    a3d_fixtures::CountingLoader textures;
    a3d_fixtures::CacheReset cache;
};

TEST_F(SceneLoading, ASceneWithoutFolderLoadsItsTexturesAndCompanionBesideIt)
{
    // The scene sits at the root, so "Wood.PNG" is asked for as plain "wood": lowercased,
    // extension dropped, no folder prefix.
    write_scene("ring.a3d", *scene("ring", "Wood.PNG"));
    write_companion("ring.snd", {"chime"}, true);
    write_sound("chime.wav");
    textures.known = {"wood"};

    Animation animation;
    // missing_texture_silent is passed so that an unknown texture would not fail or log. Here
    // "wood" is known and gets an image.
    ASSERT_TRUE(load_a3d_animation(animation, "ring.a3d", missing_texture_silent, textures));
    EXPECT_EQ(textures.asked, (std::vector<std::string>{"wood"}));
    ASSERT_EQ(animation.get_objects().size(), 1u);
    const Map& map = animation.get_objects()[0]->get_material().get_first_map();
    ASSERT_TRUE(map.get_image());
    EXPECT_EQ(map.get_image()->mFilePath, "wood");
    // Looping comes from the companion's last byte, which write_companion wrote as true.
    EXPECT_TRUE(animation.is_looping());
    ASSERT_EQ(animation.get_sound_events().size(), 1u);
    const Animation::SoundInfo& chime = *animation.get_sound_events()[0];
    EXPECT_FALSE(chime.loop || chime.fade_in);
    // No numbered file: the bare name is the one variant.
    ASSERT_EQ(chime.variants.size(), 1u);
    // Pointer equality with the cache lookup shows the variant is the cached resource for "chime".
    // An id other than -1 is what these tests take as a loaded sound.
    EXPECT_EQ(chime.variants[0], velto::kit::get_sound_resource("chime", false));
    EXPECT_NE(chime.variants[0]->id, -1);
}

TEST_F(SceneLoading, NumberedSoundFilesAreTheVariantsOfAnEvent)
{
    // A scene inside "scenes/" gets that folder put before its texture and sound names:
    // "panel.png" is asked for as "scenes/panel".
    write_scene("scenes/door.a3d", *scene("door", "panel.png"));
    write_companion("scenes/door.snd", {"Door_Loop", "silent"});
    // Variant 0 is an .au file and variant 1 a .wav, so both kinds count as numbered variants.
    sounds.write("scenes/Door_Loop_0.au", sound_test::au(1, std::string(8, '\x10')));
    write_sound("scenes/Door_Loop_1.wav");
    write_sound("scenes/Door_Loop_3.wav");  // after the gap at 2: not looked at
    write_sound("scenes/Door_Loop.wav");    // the bare name is only the fallback

    Animation animation;
    ASSERT_TRUE(load_a3d_animation(animation, "scenes/door.a3d", missing_texture_silent, textures));
    EXPECT_EQ(textures.asked, (std::vector<std::string>{"scenes/panel"}));
    ASSERT_EQ(animation.get_sound_events().size(), 2u);
    const Animation::SoundInfo& door = *animation.get_sound_events()[0];
    // This event is written like chime, whose flags read false. Here loop and fade_in come back
    // set.
    EXPECT_TRUE(door.loop);
    EXPECT_TRUE(door.fade_in);
    // Numbering runs 0, 1 and stops at the missing 2. The bare Door_Loop.wav is not added because
    // numbered files exist.
    ASSERT_EQ(door.variants.size(), 2u);
    EXPECT_EQ(door.variants[0], velto::kit::get_sound_resource("scenes/Door_Loop_0", false));
    EXPECT_EQ(door.variants[1], velto::kit::get_sound_resource("scenes/Door_Loop_1", false));
    for (const auto& variant : door.variants)
        EXPECT_NE(variant->id, -1);
    // No file at all: no variant is kept.
    EXPECT_TRUE(animation.get_sound_events()[1]->variants.empty());
}

TEST_F(SceneLoading, TheWriterSavesTheCompanionBesideTheScene)
{
    const auto saved = scene("bells");
    // SoundInfo fields run name, variants, fade_in, loop, start_time, stop_time, so this event has
    // both flags clear, start 2.5 and stop 3.0.
    saved->get_sound_events().push_back(
        boost::make_shared<Animation::SoundInfo>(Animation::SoundInfo{"peal", {}, false, false, 2.5f, 3.0f}));
    write_scene("tower/bells.a3d", *saved);
    EXPECT_TRUE(std::filesystem::exists(sounds.file("tower/bells.snd")));
    // Saving leaves no "bells.a3d.tmp" beside the scene.
    EXPECT_FALSE(std::filesystem::exists(sounds.file("tower/bells.a3d.tmp")));
    write_scene("tower/quiet.a3d", *scene("quiet"));
    // A scene with no sound events and no looping writes no companion.
    EXPECT_FALSE(std::filesystem::exists(sounds.file("tower/quiet.snd")));  // nothing to say

    Animation animation;
    ASSERT_TRUE(load_a3d_animation(animation, "tower/bells.a3d", missing_texture_silent, textures));
    ASSERT_EQ(animation.get_sound_events().size(), 1u);
    EXPECT_EQ(animation.get_sound_events()[0]->name, "peal");
    EXPECT_EQ(animation.get_sound_events()[0]->start_time, 2.5f);
    EXPECT_EQ(animation.get_sound_events()[0]->stop_time, 3.0f);
    // The saved scene never set looping, and the companion carries that false back.
    EXPECT_FALSE(animation.is_looping());
}

TEST_F(SceneLoading, AnEventNamingAFileOutsideTheFolderGetsNoSound)
{
    write_scene("scenes/box.a3d", *scene("box"));
    // "../secret" would reach the root, where secret_0.wav and secret.wav exist; "/etc/bell" is
    // absolute. Both stay without variants, and the first is logged.
    write_companion("scenes/box.snd", {"../secret", "/etc/bell"});
    write_sound("secret_0.wav");
    write_sound("secret.wav");
    DefaultLogCapture log;
    Animation animation;
    // The load still succeeds; only the escaping events lose their sounds.
    ASSERT_TRUE(load_a3d_animation(animation, "scenes/box.a3d", missing_texture_silent, textures));
    ASSERT_EQ(animation.get_sound_events().size(), 2u);
    EXPECT_TRUE(animation.get_sound_events()[0]->variants.empty());
    EXPECT_TRUE(animation.get_sound_events()[1]->variants.empty());
    EXPECT_NE(log.text().find("\"../secret\" names no file inside scenes/"), std::string::npos) << log.text();
}

TEST_F(SceneLoading, AMissingPathLoadsNothing)
{
    const auto before = scene("before");
    Animation& animation = *before;
    // All four entry points are tried on a missing path. None may touch the animation or ask for a
    // texture.
    EXPECT_FALSE(load_a3d_animation(animation, "missing/ring.a3d", missing_texture_log, textures));
    expect_untouched(animation);
    EXPECT_TRUE(textures.asked.empty());
    EXPECT_FALSE(create_a3d_animation("missing/ring.a3d", 2, textures));
    EXPECT_FALSE(get_a3d_animation("missing/ring.a3d", 2));
    EXPECT_FALSE(Animation::load(animation, "missing/ring.a3d", 2));
    expect_untouched(animation);
}

TEST_F(SceneLoading, ADamagedSceneOrCompanionLeavesTheAnimationAsItWas)
{
    write_scene("good.a3d", *scene("good"));
    const std::string whole = test_support::read_file(sounds.file("good.a3d"));
    // "cut.a3d" is the good scene with its last three bytes dropped.
    sounds.write("cut.a3d", whole.substr(0, whole.size() - 3));
    write_scene("noisy.a3d", *scene("noisy"));
    // The companion claims 1000 events but holds none, so reading runs out of bytes.
    sounds.write("noisy.snd", Records().i32(3).u32(1000).bytes());

    for (const char* path : {"cut.a3d", "noisy.a3d"}) {
        SCOPED_TRACE(path);
        DefaultLogCapture log;
        const auto before = scene("before");
        Animation& animation = *before;
        EXPECT_FALSE(load_a3d_animation(animation, path, missing_texture_silent, textures));
        expect_untouched(animation);
        EXPECT_FALSE(create_a3d_animation(path, 2, textures));
        // The log names the file at fault: "cut.a3d" for the cut scene, and "noisy.snd" (not the
        // .a3d) for the noisy one, whose scene is whole.
        const std::string damaged = std::string(path).substr(0, std::string(path).size() - 4) +
                                    (std::string(path) == "cut.a3d" ? ".a3d" : ".snd");
        EXPECT_NE(log.text().find("a3d: " + damaged + " is damaged"), std::string::npos) << log.text();
    }
    const auto before = scene("before");
    Animation& animation = *before;
    // After both failures, a whole scene still loads into a fresh animation.
    EXPECT_TRUE(load_a3d_animation(animation, "good.a3d", missing_texture_silent, textures));
    EXPECT_EQ(animation.get_objects()[0]->get_name(), "good");
}

TEST_F(SceneLoading, ScenesAreResourcesCachedByPath)
{
    write_scene("scenes/ring.a3d", *scene("ring"));
    boost::shared_ptr<Animation> ring = velto::kit::get_a3d_animation_resource("scenes/ring.a3d");
    ASSERT_TRUE(ring);
    // A second lookup of the same path returns the cached pointer, not a new load.
    EXPECT_EQ(velto::kit::get_a3d_animation_resource("scenes/ring.a3d"), ring);
    EXPECT_EQ(velto::kit::a3d_animation_resource_type(), "a3d::animation");
    EXPECT_FALSE(velto::kit::get_a3d_animation_resource("scenes/none.a3d"));
    // A null first argument gives no animation even for a path that loads.
    EXPECT_FALSE(velto::kit::get_a3d_animation_resource(nullptr, "scenes/ring.a3d"));

    velto::kit::ResourceA3d resource("scenes/ring.a3d", "");
    EXPECT_FALSE(resource.is_empty());
    // The resource's size is the animation's memory size. For this one-object scene that is 272
    // plus the object's own memory_size.
    EXPECT_EQ(resource.get_size(), static_cast<std::uint32_t>(resource.animation->get_memory_size()));
    EXPECT_EQ(resource.get_size(),
              272u + static_cast<std::uint32_t>(resource.animation->get_objects()[0]->memory_size()));
    EXPECT_FALSE(resource.is_in_use());
    // Another holder of the shared animation makes is_in_use true. Before that, the resource's own
    // pointer alone leaves it false.
    boost::shared_ptr<Animation> held = resource.animation;
    EXPECT_TRUE(resource.is_in_use());

    velto::kit::ResourceA3d missing("scenes/none.a3d", "");
    EXPECT_TRUE(missing.is_empty());
    EXPECT_FALSE(missing.is_in_use());
    EXPECT_EQ(missing.get_size(), 0u);
    // A failed load leaves the resource empty, with size 0 and no watched path.
    EXPECT_TRUE(missing.watch.path().empty());
}

TEST_F(SceneLoading, AChangedFileReloadsIntoTheSameAnimation)
{
    write_scene("ring.a3d", *scene("old"));
    boost::shared_ptr<Animation> ring = velto::kit::get_a3d_animation_resource("ring.a3d");
    ASSERT_TRUE(ring);
    // Moves the modification time ten seconds forward, so check_and_reload sees a change even if
    // the rewrite landed in the same timestamp tick.
    const auto touch = [&] {
        const auto file = sounds.file("ring.a3d");
        std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(10));
    };

    const auto changed = scene("new");
    changed->get_objects().push_back(boost::make_shared<Object>());
    write_scene("ring.a3d", *changed);
    touch();
    manager().check_and_reload();
    // Reloading fills the Animation the holder already has: `ring` now shows two objects, and the
    // cache still returns the same pointer.
    ASSERT_EQ(ring->get_objects().size(), 2u);
    EXPECT_EQ(ring->get_objects()[0]->get_name(), "new");
    EXPECT_EQ(velto::kit::get_a3d_animation_resource("ring.a3d"), ring);

    // A file that no longer loads leaves the scene its holders have.
    sounds.write("ring.a3d", "velto::io::Stream");
    touch();
    manager().check_and_reload();
    // A rewritten file that fails to load leaves the reloaded content in place rather than
    // clearing it.
    ASSERT_EQ(ring->get_objects().size(), 2u);
    EXPECT_EQ(ring->get_objects()[0]->get_name(), "new");
}

}  // namespace
