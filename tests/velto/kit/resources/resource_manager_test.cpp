/*
 * Drives ResourceManager through a subclass that adds records directly and stubs image loading, to
 * check step-by-step group loading, how a failure is reported, skin mode, and how sound paths are
 * moved into a language folder. GroupLoads makes any record whose path is "fail" fail, and marks a
 * "!program" path as made by the program. LocalSounds moves the working folder into a temporary
 * one for the test's lifetime, so that relative data paths resolve there, and gives the
 * application a sound manager that accepts every file.
 */
#include "velto/kit/resources/resource_manager.h"

#include "kit/app/app_test_fixture.h"
#include "kit/sound/fake_sound_manager.h"
#include "velto/kit/resources/skin_mode.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Image records loaded by the test: paths named "fail" fail.
class GroupLoads : public velto::kit::ResourceManager {
public:
    // The application stays null except in the sound tests, which need its sound manager.
    explicit GroupLoads(Kit::KitAppBase* app = nullptr) : ResourceManager(app) {}

    void image(const std::string& id, const std::string& group, const std::string& path = "ok.png")
    {
        auto* res = new ImageRes;
        // The new record is handed to AddResource, and the helper asserts that it was taken.
        file(res, id, group, path);
    }
    void sound(const std::string& id, const std::string& path)
    {
        auto* res = new SoundRes(this);
        file(res, id, "Sounds", path);
    }
    // at() throws for an id that was never added.
    const std::string& path_of_sound(const std::string& id) { return mSoundMap.at(id)->mPath; }

    bool DoLoadImage(ImageRes* res) override
    {
        if (res->mPath == "fail")
            return RecordError("Failed to load image: " + res->mPath);
        // An empty image is enough to mark the record as loaded.
        res->mImage = boost::make_shared<Kit::MemoryImage>();
        return true;
    }

private:
    void file(BaseRes* res, const std::string& id, const std::string& group, const std::string& path)
    {
        res->mId = id;
        res->mResGroup = group;
        res->mPath = path;
        res->mFromProgram = path == "!program";
        // An ASSERT in a void helper returns only from the helper. The test goes on.
        ASSERT_TRUE(AddResource(res));
    }
};

TEST(GuiResourceManager, AGroupCountsItsStepsAndIsMarkedLoadedAtItsEnd)
{
    GroupLoads m;
    for (const char* id : {"A", "B", "C", "D", "E"})
        m.image(id, "Menu");
    m.image("PROGRAM", "Menu", "!program");
    m.image("OTHER", "Game");

    // Menu holds six records, but the "!program" one is not counted, which leaves 5 steps. OTHER
    // belongs to Game.
    EXPECT_EQ(m.start_load_group("Menu"), 5);
    EXPECT_EQ(m.get_group_total(), 5);
    for (int step = 1; step <= 5; ++step) {
        EXPECT_TRUE(m.load_next());
        EXPECT_EQ(m.get_group_loaded(), step);
    }
    // The group is marked loaded only by the call after the last step, which returns false and
    // leaves the count at 5.
    EXPECT_FALSE(m.IsGroupLoaded("Menu"));
    EXPECT_FALSE(m.load_next());
    EXPECT_EQ(m.get_group_loaded(), 5);
    EXPECT_TRUE(m.IsGroupLoaded("Menu"));
    // Records of other groups are not touched.
    EXPECT_FALSE(m.GetImage("OTHER"));

    // A group nobody declared loads at once.
    EXPECT_EQ(m.start_load_group("Nowhere"), 0);
    EXPECT_FALSE(m.load_next());
    EXPECT_TRUE(m.IsGroupLoaded("Nowhere"));
}

TEST(GuiResourceManager, AFailedRecordThrowsCantLoadResourcesWithTheError)
{
    GroupLoads m;
    m.image("A", "G");
    m.image("B", "G");
    m.image("C", "G", "fail");
    m.image("D", "G");
    m.start_load_group("G");
    // A and B load; the third step reaches C's failing path.
    EXPECT_TRUE(m.load_next());
    EXPECT_TRUE(m.load_next());
    try {
        m.load_next();
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        // The prefix and the recorded message are joined with no separator.
        EXPECT_STREQ(e.what(), "Can't load resourcesFailed to load image: fail");
    }
    // The count stays at the steps that succeeded, and D is never reached.
    EXPECT_EQ(m.get_group_loaded(), 2);
    EXPECT_FALSE(m.IsGroupLoaded("G"));
    EXPECT_FALSE(m.GetImage("D"));

    // Starting the group again clears the error; the loaded records are skipped.
    EXPECT_EQ(m.start_load_group("G"), 4);
    // The first step of the restart reaches C again and throws again.
    EXPECT_THROW(m.load_next(), std::runtime_error);
}

TEST(GuiResourceManager, InSkinModeAGroupIsDoneAtOnce)
{
    GroupLoads m;
    m.image("A", "G");
    m.image("B", "G");
    // Skin mode is global, so it is switched off again before the test ends.
    velto::kit::set_skin_mode(true);
    EXPECT_EQ(m.start_load_group("G"), 2);
    // One call reports the whole group as loaded.
    EXPECT_TRUE(m.load_next());
    EXPECT_EQ(m.get_group_loaded(), 2);
    EXPECT_FALSE(m.load_next());
    EXPECT_FALSE(m.load_next());
    velto::kit::set_skin_mode(false);
    // No image was made in skin mode.
    EXPECT_FALSE(m.GetImage("A"));
}

// Takes every sound into the next id without reading it: these tests are about the paths the
// manager hands over.
class AcceptingSounds : public app_test::NullSoundManager {
public:
    bool LoadSound(Kit::SoundId, const std::string&) override { return true; }
    // Ids are handed out from 0 upward.
    Kit::SoundId GetFreeSoundId() override { return next_++; }

private:
    Kit::SoundId next_ = 0;
};

// Runs in a fresh folder, so that relative data paths resolve inside it.
class LocalSounds : public ::testing::Test {
protected:
    // The previous working folder is saved before the switch.
    LocalSounds() : previous_(std::filesystem::current_path())
    {
        app_test::use_temporary_user_data();
        std::filesystem::current_path(dir_.path());
        app_.mSoundManager = new AcceptingSounds;
    }
    // The destructor body runs before the members are destroyed, so the working folder is restored
    // before the temporary folder goes.
    ~LocalSounds() override { std::filesystem::current_path(previous_); }
    void create(const std::string& path)
    {
        // Parent folders are created first, since the paths hold subfolders.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        test_support::write_file(path, "sound");
    }

    std::filesystem::path previous_;
    test_support::TempDir dir_;
    app_test::TestApp app_;
};

TEST_F(LocalSounds, ASoundOfTheCurrentLanguageIsLoadedFromItsFolder)
{
    create("data/en/sounds/click.ogg");
    create("data/en/sounds/bell.wav");
    // Only click and bell.wav exist under the language folder; drum exists only in the plain one.
    create("data/sounds/drum.wav");
    GroupLoads m(&app_);
    m.sound("CLICK", "data/sounds/click");  // any extension matches
    m.sound("BELL", "data/sounds/bell.wav");
    m.sound("BELL_OGG", "data/sounds/bell.ogg");  // another extension does not
    m.sound("DRUM", "data/sounds/drum");
    ASSERT_TRUE(m.LoadResources("Sounds")) << m.GetErrorText();
    // A path given without an extension keeps none after the move.
    EXPECT_EQ(m.path_of_sound("CLICK"), "data/en/sounds/click");
    EXPECT_EQ(m.path_of_sound("BELL"), "data/en/sounds/bell.wav");
    // The language folder holds only bell.wav, so the .ogg path stays as given.
    EXPECT_EQ(m.path_of_sound("BELL_OGG"), "data/sounds/bell.ogg");
    EXPECT_EQ(m.path_of_sound("DRUM"), "data/sounds/drum");
    EXPECT_EQ(m.GetSoundThrow("CLICK"), 0);  // the sound manager's first free id
}

TEST(GuiResourceManager, AnyFileMatches)
{
    test_support::TempDir dir;
    test_support::write_file(dir.file("click.ogg"), "x");
    EXPECT_TRUE(velto::kit::ResourceManager::any_file_matches(dir.file("click")));
    EXPECT_TRUE(velto::kit::ResourceManager::any_file_matches(dir.file("click.ogg")));
    EXPECT_FALSE(velto::kit::ResourceManager::any_file_matches(dir.file("click.wav")));
    EXPECT_FALSE(velto::kit::ResourceManager::any_file_matches(dir.file("clack")));
    // A dot in a folder name is no extension.
    std::filesystem::create_directories(dir.file("v1.2"));
    test_support::write_file(dir.file("v1.2/bell.au"), "x");
    EXPECT_TRUE(velto::kit::ResourceManager::any_file_matches(dir.file("v1.2/bell")));
}

}  // namespace
