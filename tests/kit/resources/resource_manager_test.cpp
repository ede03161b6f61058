/*
 * Tests the resource manager's group loading, use counting, on-demand lookups and duplicate
 * handling through a subclass that files records directly, with no manifest. The subclass
 * overrides the three load hooks. Each hook logs the record's id into loads in call order, and the
 * image hook fails when a record's path equals fail_path. Tests can then check which records were
 * loaded, in what order, and where a failed group load stops. Each fixture files six records in
 * SetUp across the groups "Game", "Menu" and "game", one of them marked as coming from the
 * program.
 */
#include "kit/resources/resource_manager.h"

#include "kit/graphics/memory_image.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <vector>

namespace {

using Kit::ResourceManager;

// A manager with records made in the test and loaders that count and can be told to fail.
class TestManager : public ResourceManager {
public:
    // Passes null to the base constructor; loads in these tests go through the overridden hooks
    // below, which make images, fonts and sound ids without reading any file.
    TestManager() : ResourceManager(nullptr) {}

    // Files an image record in a group; with from_program the path becomes "!program" and the
    // record is flagged, and the tests expect such a record to get no image from a group load or
    // from GetOrLoadImage.
    void image(const std::string& id, const std::string& group, bool from_program = false)
    {
        auto* res = new ImageRes;
        fill(res, id, group, from_program);
    }
    void sound(const std::string& id, const std::string& group)
    {
        // Unlike the other two record types, SoundRes takes the manager in its constructor.
        auto* res = new SoundRes(this);
        fill(res, id, group, false);
    }
    void font(const std::string& id, const std::string& group)
    {
        auto* res = new FontRes;
        fill(res, id, group, false);
    }
    // Builds a second image with an id already filed and no group, and returns AddResource's
    // answer so the duplicate test can check that it is refused.
    bool add_duplicate_image(const std::string& id) { return AddResource(make_image(id, "dup.png")); }

    // The id is logged before the failure check, so a failing record still appears as the last
    // entry of loads; the tests expect the group load to answer false when RecordError is returned
    // here.
    bool DoLoadImage(ImageRes* res) override
    {
        loads.push_back(res->mId);
        if (res->mPath == fail_path)
            return RecordError("Failed to load image: " + res->mPath);
        // A non-null image is what GetImage reports as a loaded record.
        res->mImage = boost::make_shared<Kit::MemoryImage>();
        return true;
    }
    bool DoLoadFont(FontRes* res) override
    {
        loads.push_back(res->mId);
        res->mFont = boost::make_shared<Kit::Font>();
        return true;
    }
    bool DoLoadSound(SoundRes* res) override
    {
        loads.push_back(res->mId);
        // Hands out 0, 1, 2 and so on in call order, so a loaded sound reads at least 0, while the
        // tests expect -1 once its group is released.
        res->mSoundId = next_sound++;
        return true;
    }
    // at throws std::out_of_range for an id that was never filed, which fails the calling test.
    int sound_id(const std::string& id) { return static_cast<SoundRes*>(mSoundMap.at(id))->mSoundId; }
    // operator[] inserts a zero count for a name it has not seen, so an unknown group reads 0
    // instead of throwing.
    int use_count(const std::string& group) { return mGroupLoadCounts[group]; }

    // Ids in the order the load hooks ran; tests clear it between phases to see only what a later
    // call loaded.
    std::vector<std::string> loads;
    // The image path DoLoadImage refuses; since fill gives each file record the path id + ".file",
    // setting it to "IMAGE_B.file" fails just that record.
    std::string fail_path;
    int next_sound = 0;

private:
    // Leaves the group empty, so a duplicate made here belongs to no group.
    static ImageRes* make_image(const std::string& id, const std::string& path)
    {
        auto* res = new ImageRes;
        res->mId = id;
        res->mPath = path;
        return res;
    }
    // File records get the path id + ".file" so that a test can aim fail_path at one record;
    // program records all share the path "!program".
    void fill(BaseRes* res, const std::string& id, const std::string& group, bool from_program)
    {
        res->mId = id;
        res->mResGroup = group;
        res->mPath = from_program ? "!program" : id + ".file";
        res->mFromProgram = from_program;
        // ASSERT_TRUE can only be used in a function returning void; on failure it returns from
        // fill, not from the test that called it.
        ASSERT_TRUE(AddResource(res));
    }
};

// Files, in order: in "Game" an image, a sound, a font and a program image; in "Menu" one image;
// in "game" one image. The expected load orders follow this order.
class ResourceGroups : public ::testing::Test {
protected:
    void SetUp() override
    {
        m.image("IMAGE_A", "Game");
        m.sound("SOUND_A", "Game");
        m.font("FONT_A", "Game");
        m.image("IMAGE_PROGRAM", "Game", true);
        m.image("IMAGE_MENU", "Menu");
        m.image("IMAGE_OTHER_CASE", "game");
    }
    TestManager m;
};

TEST_F(ResourceGroups, LoadingAGroupLoadsItsFileRecordsInOrderOnce)
{
    EXPECT_FALSE(m.IsGroupLoaded("Game"));
    // Records load in the order they were filed across all three kinds, and IMAGE_PROGRAM is
    // skipped.
    ASSERT_TRUE(m.LoadResources("Game"));
    // "game" is the same group: its record joined the list where it was declared.
    EXPECT_EQ(m.loads, (std::vector<std::string>{"IMAGE_A", "SOUND_A", "FONT_A", "IMAGE_OTHER_CASE"}));
    EXPECT_TRUE(m.IsGroupLoaded("Game"));
    EXPECT_TRUE(m.IsGroupLoaded("GAME"));  // group names match in any letter case
    EXPECT_FALSE(m.IsGroupLoaded("Menu"));
    EXPECT_TRUE(m.GetImage("IMAGE_A"));
    // A program record gets no image from a group load.
    EXPECT_FALSE(m.GetImage("IMAGE_PROGRAM"));

    // Already loaded in another letter case: nothing more is loaded, the use count still rises.
    m.loads.clear();
    EXPECT_TRUE(m.LoadResources("GAME"));
    EXPECT_TRUE(m.loads.empty());
    // Two loads of "Game" count 2 in the next test, so a count of 1 here shows that counts are
    // kept under the exact name passed, while IsGroupLoaded matches in any letter case.
    EXPECT_EQ(m.use_count("GAME"), 1);
}

TEST_F(ResourceGroups, UseCountsDecideWhenAGroupIsUnloaded)
{
    ASSERT_TRUE(m.LoadResources("Game"));
    ASSERT_TRUE(m.LoadResources("Game"));
    EXPECT_EQ(m.use_count("Game"), 2);

    // The first delete only lowers the count from 2 to 1, so the group and its contents stay
    // loaded.
    m.DeleteResources("Game");
    EXPECT_TRUE(m.IsGroupLoaded("Game"));
    EXPECT_TRUE(m.GetImage("IMAGE_A"));
    EXPECT_GE(m.sound_id("SOUND_A"), 0);

    // At a count of 0 the group's images and fonts are released, and the sound id reads -1.
    m.DeleteResources("Game");
    EXPECT_FALSE(m.IsGroupLoaded("Game"));
    EXPECT_FALSE(m.GetImage("IMAGE_A"));
    EXPECT_FALSE(m.GetFont("FONT_A"));
    EXPECT_EQ(m.sound_id("SOUND_A"), -1);

    // An extra release keeps the count at 0, so the next load is released by one delete.
    m.DeleteResources("Game");
    ASSERT_TRUE(m.LoadResources("Game"));
    EXPECT_EQ(m.use_count("Game"), 1);
    m.DeleteResources("Game");
    EXPECT_FALSE(m.IsGroupLoaded("Game"));
}

TEST_F(ResourceGroups, DeletingAGroupNeverLoadedUnloadsItsRecordsAtOnce)
{
    // GetOrLoadImage loads one record without starting its group, so "Menu" has no use count and
    // the delete below releases it at once.
    EXPECT_TRUE(m.GetOrLoadImage("IMAGE_MENU"));
    m.DeleteResources("Menu");
    EXPECT_FALSE(m.GetImage("IMAGE_MENU"));
    // The exact group name is used for unloading: "game" records stay when "Game" goes.
    EXPECT_TRUE(m.GetOrLoadImage("IMAGE_OTHER_CASE"));
    m.DeleteResources("Game");
    EXPECT_TRUE(m.GetImage("IMAGE_OTHER_CASE"));
}

TEST_F(ResourceGroups, AFailedLoadStopsTheGroupAndKeepsWhatWasLoaded)
{
    m.image("IMAGE_B", "Game");
    m.image("IMAGE_C", "Game");
    // Only IMAGE_B fails; IMAGE_C, filed after it, does not appear in loads, so it is not tried.
    m.fail_path = "IMAGE_B.file";
    EXPECT_FALSE(m.LoadResources("Game"));
    EXPECT_EQ(m.loads, (std::vector<std::string>{"IMAGE_A", "SOUND_A", "FONT_A", "IMAGE_OTHER_CASE", "IMAGE_B"}));
    EXPECT_EQ(m.GetErrorText(), "Failed to load image: IMAGE_B.file");
    EXPECT_FALSE(m.IsGroupLoaded("Game"));
    EXPECT_TRUE(m.GetImage("IMAGE_A"));
    EXPECT_FALSE(m.LoadNextResource());  // stays stopped until the next start

    m.fail_path.clear();
    m.loads.clear();
    // The retry loads only what the failed run left unloaded, and starting the group clears the
    // earlier error text.
    EXPECT_TRUE(m.LoadResources("Game"));
    EXPECT_EQ(m.loads, (std::vector<std::string>{"IMAGE_B", "IMAGE_C"}));
    EXPECT_TRUE(m.GetErrorText().empty());
}

TEST_F(ResourceGroups, NumberOfResources)
{
    const struct {
        const char* group;
        int count;
    } cases[] = {
        {"", 6},      // every record of the three maps
        {"Game", 3},  // file records only, exact name
        {"game", 1}, {"Menu", 1}, {"None", 0},
    };
    // The group name is streamed so that a failing case names itself.
    for (const auto& c : cases)
        EXPECT_EQ(m.GetNumResources(c.group), c.count) << c.group;
}

TEST_F(ResourceGroups, LookupsLoadOnDemandOnlyWhenAsked)
{
    // GetImage only looks a record up: it loads nothing, as the empty log shows.
    EXPECT_FALSE(m.GetImage("IMAGE_A"));
    EXPECT_TRUE(m.loads.empty());
    Kit::ImagePtr first = m.GetOrLoadImage("IMAGE_A");
    ASSERT_TRUE(first);
    EXPECT_EQ(m.GetOrLoadImage("IMAGE_A"), first);  // the same image, not loaded again
    EXPECT_EQ(m.loads, (std::vector<std::string>{"IMAGE_A"}));

    EXPECT_FALSE(m.GetOrLoadImage("IMAGE_PROGRAM"));  // never loaded from a file
    EXPECT_FALSE(m.GetOrLoadImage("NO_SUCH_ID"));
    // A font, like an image, is not there before GetOrLoadFont loads it.
    EXPECT_FALSE(m.GetFont("FONT_A"));
    Kit::FontPtr font = m.GetOrLoadFont("FONT_A");
    ASSERT_TRUE(font);
    EXPECT_EQ(m.GetFont("FONT_A"), font);
    EXPECT_EQ(m.GetOrLoadFont("FONT_A"), font);
    EXPECT_EQ(m.loads, (std::vector<std::string>{"IMAGE_A", "FONT_A"}));
}

TEST_F(ResourceGroups, AnIdDeclaredTwiceKeepsTheFirstRecord)
{
    // The count stays at six and IMAGE_A still loads, so the first record is the one kept.
    EXPECT_FALSE(m.add_duplicate_image("IMAGE_A"));
    EXPECT_EQ(m.GetErrorText(), "Resource already defined.");
    EXPECT_EQ(m.GetNumResources(""), 6);
    EXPECT_TRUE(m.GetOrLoadImage("IMAGE_A"));
}

TEST(ResourceGroupOrder, CaseInsensitiveOrder)
{
    ResourceManager::NoCaseLess less;
    // Neither name orders before the other, so names that differ only in letter case are
    // equivalent keys.
    EXPECT_FALSE(less("abc", "ABC"));
    EXPECT_FALSE(less("ABC", "abc"));
    EXPECT_TRUE(less("abc", "ABD"));
    // A prefix orders before the longer name.
    EXPECT_TRUE(less("AB", "abc"));
    // The first characters that differ decide, 'a' before 'b', whatever follows them.
    EXPECT_TRUE(less("a_", "b"));
}

}  // namespace
