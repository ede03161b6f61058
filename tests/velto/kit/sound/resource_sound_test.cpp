/*
 * Registers ResourceSoundLoader with the group resource manager under sound_resource_type(). The
 * tests then check that a sound name maps to one shared resource, that a resource holds one
 * reference of the sound manager's sound, that the last holder releases the sound, and that a
 * missing sound gives an empty resource or a sound whose id is -1.
 */
#include "velto/kit/sound/resource_sound.h"

#include "velto/kit/sound/sound_app.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

namespace {

using namespace velto::kit;

class SoundResources : public ::testing::Test {
protected:
    SoundResources()
    {
        app_test::use_group_resource_manager(*sounds.app);
        // The loader must be registered before any sound resource is requested.
        sounds.app->mGroupResourceManager->register_loader(sound_resource_type(),
                                                           boost::make_shared<ResourceSoundLoader>());
    }
    sound_test::SoundApp sounds;
};

TEST_F(SoundResources, AResourceHoldsOneReferenceOfItsSound)
{
    EXPECT_EQ(sound_resource_type(), "velto::kit::sound");
    sounds.write("sfx/pop.wav", sound_test::wav({1, 2, 3}));
    // The name has no extension, yet the file written as sfx/pop.wav is found.
    boost::shared_ptr<Sound> sound = get_sound_resource("sfx/pop", false);
    ASSERT_TRUE(sound);
    ASSERT_NE(sound->id, -1);
    EXPECT_EQ(get_sound_resource("sfx/pop", false), sound);  // the same resource
    const int id = sound->id;
    // load_sound_file adds a reference to the same id, and release_sound_file drops it, leaving
    // one sound.
    EXPECT_EQ(load_sound_file("sfx/pop", false), id);  // a second reference
    release_sound_file(id);
    EXPECT_EQ(sounds.manager->GetNumSounds(), 1);

    ResourceSound resource("sfx/pop", "");
    EXPECT_FALSE(resource.is_empty());
    EXPECT_FALSE(resource.is_in_use());
    // Three 16-bit samples give 6 bytes.
    EXPECT_EQ(resource.get_size(), 6u);
    boost::shared_ptr<Sound> held = resource.sound;
    // Another shared pointer to the sound makes the resource count as in use.
    EXPECT_TRUE(resource.is_in_use());
}

TEST_F(SoundResources, TheLastHolderReleasesTheSound)
{
    sounds.write("pop.wav", sound_test::wav({1, 2, 3}));
    {
        ResourceSound resource("pop", "");
        EXPECT_EQ(sounds.manager->GetNumSounds(), 1);
    }
    // The manager's sound goes when the only resource holding it is destroyed.
    EXPECT_EQ(sounds.manager->GetNumSounds(), 0);
}

TEST_F(SoundResources, AMissingSoundIsAnEmptyResource)
{
    ResourceSound resource("nothing", "");
    EXPECT_TRUE(resource.is_empty());
    EXPECT_EQ(resource.get_size(), 0u);

    boost::shared_ptr<Sound> sound = get_sound_resource("sfx/gone", true);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->id, -1);
    EXPECT_TRUE(std::filesystem::exists(sounds.file("sfx/gone.wav")));  // the placeholder for the next run
    // Passing a null first argument gives an empty pointer even though the placeholder now exists.
    EXPECT_FALSE(get_sound_resource(nullptr, "sfx/gone", true));
}

}  // namespace
