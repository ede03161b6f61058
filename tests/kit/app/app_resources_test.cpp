/*
 * Checks that resource records filed in a Kit resource manager load and unload through the
 * application. Images come from the group resource manager's loader, and sounds go into the
 * application's sound manager. Each test builds an AppManager against the fixture's TestApp, files
 * records in the group it names, then loads, fetches or deletes that group. The fixture swaps in a
 * caching group resource manager with a stub image loader and a sound manager that records
 * releases, so every outcome shows in the application's own objects.
 */
#include "kit/app/app_test_fixture.h"
#include "kit/graphics/memory_image.h"
#include "kit/pak/pak_test_folder.h"
#include "kit/resources/resource_manager.h"
#include "kit/sound/dsound_manager.h"
#include "kit/sound/sound_files.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Answers every image path with a resource, but only "good.png" gets an image, so any other path
// loads as a failure.
class ImagesByName : public velto::resources::ResourceLoader {
public:
    boost::shared_ptr<velto::resources::Resource> load(const std::string& path, const std::string&) override
    {
        return app_test::image_resource(path, path == "good.png");
    }
};

// Passes no window to the base and records each released id instead of releasing it.
class ReleasedSounds : public Kit::DSoundManager {
public:
    ReleasedSounds() : DSoundManager(nullptr, false) {}
    void ReleaseSound(Kit::SoundId id) override { released.push_back(id); }
    std::vector<int> released;
};

// Records filed by hand, as a manifest would declare them.
class AppManager : public Kit::ResourceManager {
public:
    explicit AppManager(Kit::KitAppBase* app) : ResourceManager(app) {}
    void image(const std::string& id, const std::string& path)
    {
        auto* res = new ImageRes;
        res->mPath = path;
        file(res, id);
    }
    void sound(const std::string& id, const std::string& path, double volume, int pan)
    {
        auto* res = new SoundRes(this);
        res->mPath = path;
        res->mVolume = volume;
        res->mPanning = pan;
        file(res, id);
    }
    void loaded_sound(const std::string& id, int sound_id)
    {
        auto* res = new SoundRes(this);
        res->mSoundId = sound_id;
        file(res, id);
    }
    const std::string group = "G";

private:
    // Every record gets the manager's `group`, which is why the tests hand `manager.group` to
    // LoadResources and DeleteResources.
    void file(BaseRes* res, const std::string& id)
    {
        res->mId = id;
        res->mResGroup = group;
        AddResource(res);
    }
};

class AppResources : public ::testing::Test {
protected:
    AppResources()
    {
        app_test::use_temporary_user_data();
        app_test::use_group_resource_manager(app);
        // Must come after use_group_resource_manager, which replaces app.mGroupResourceManager
        // with the manager the loader is registered on.
        app.mGroupResourceManager->register_loader("kit::image", boost::make_shared<ImagesByName>());
        app.mSoundManager = sounds = new ReleasedSounds;
    }
    app_test::TestApp app;
    ReleasedSounds* sounds;
};

TEST_F(AppResources, ImagesLoadThroughTheApplication)
{
    AppManager manager(&app);
    manager.image("GOOD", "good.png");
    manager.image("BAD", "bad.png");
    Kit::ImagePtr image = manager.GetOrLoadImage("GOOD");
    ASSERT_TRUE(image);
    EXPECT_EQ(app.GetImageByPath("good.png"), image);  // the very image the application holds
    // The BAD record finds a resource without an image, so it yields a null pointer and sets the
    // error text naming its path.
    EXPECT_FALSE(manager.GetOrLoadImage("BAD"));
    EXPECT_EQ(manager.GetErrorText(), "Failed to load image: bad.png");
}

TEST_F(AppResources, UnloadedSoundsAreReleasedByTheApplicationsSoundManager)
{
    AppManager manager(&app);
    manager.loaded_sound("S1", 4);
    // A record with id -1 holds no loaded sound, so deleting the group releases only id 4.
    manager.loaded_sound("S2", -1);
    manager.DeleteResources(manager.group);
    EXPECT_EQ(sounds->released, (std::vector<int>{4}));
    manager.DeleteResources(manager.group);  // already released: nothing more
    EXPECT_EQ(sounds->released, (std::vector<int>{4}));
}

TEST_F(AppResources, SoundsLoadIntoFreeIdsWithTheirVolumeAndPan)
{
    pak_test::PakFolder folder;
    test_support::write_file("click.wav", sound_test::wav({1, 2, 3, 4}));
    test_support::write_file("tock.wav", sound_test::wav({1, 2}));
    AppManager manager(&app);
    manager.sound("CLICK", "click", 0.5, -300);
    manager.sound("TOCK", "tock", -1.0, 0);
    manager.sound("MISSING", "nothing", 0.7, 5);
    // The group reports false because one record failed: MISSING's path "nothing" has no file.
    // CLICK and TOCK are still loaded into slots 0 and 1 in filing order.
    EXPECT_FALSE(manager.LoadResources(manager.group));
    EXPECT_EQ(manager.GetErrorText(), "Failed to load sound: nothing");
    EXPECT_EQ(sounds->GetSoundName(0), "click");
    EXPECT_EQ(sounds->GetSoundDataSize(0), 8);
    EXPECT_EQ(sounds->mBaseVolumes[0], 0.5);
    EXPECT_EQ(sounds->mBasePans[0], -300);
    EXPECT_EQ(sounds->GetSoundName(1), "tock");
    EXPECT_EQ(sounds->mBaseVolumes[1], 1.0);  // not set by the record
    // The next slot, 2, keeps 1.0 as well, so the failed record leaves no volume of 0.7 behind.
    EXPECT_EQ(sounds->mBaseVolumes[2], 1.0);
}

}  // namespace
