// The boxes about the saved files: every file the record takes in during the run gets a box that
// names it alone, whenever it was found; what stands in the way of several files is named once,
// and the refusing folder's box, which names no file, and the full disk's show once, until the
// files they told of have been saved again.
#include "petalines/screens/saved_file_boxes.h"

#include "petalines/screens/menu_fixture.h"
#include "platform/saved_files.h"
#include "support/small_disk.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using velto::petalines::SavedFileBoxes;

class SavedFileBoxesTest : public menu_test::MenuTest {
protected:
    SavedFileBoxesTest() { platform::start_saved_file_record(); }
    ~SavedFileBoxesTest() override { platform::start_saved_file_record(); }

    // A file found damaged: set aside, its bytes kept under the name returned.
    std::string damaged(const std::string& name)
    {
        test_support::write_file(dir.file(name), "damaged");
        return platform::set_aside_damaged_file(dir.file(name));
    }
    // A file whose save something stands in the way of: a folder holding a file at the name
    // returned.
    std::string blocked(const std::string& name, const std::string& in_the_way)
    {
        fs::create_directories(dir.file(in_the_way) + "/kept");
        platform::note_unwritten_file(dir.file(name));
        return dir.file(in_the_way);
    }
    // A file the folder refuses (nothing stands in the way), named by nothing.
    void refused(const std::string& name) { platform::note_unwritten_file(dir.file(name)); }

    // The texts of the boxes still waiting, in their order.
    std::vector<std::wstring> take_all()
    {
        std::vector<std::wstring> texts;
        for (velto::petalines::NamedText text = boxes.take_next(); !text.empty(); text = boxes.take_next())
            texts.push_back(text.whole());
        return texts;
    }
    static std::wstring wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

    test_support::TempDir dir;
    SavedFileBoxes boxes;
};

TEST_F(SavedFileBoxesTest, EachFileFoundInTheRunIsToldInABoxOfItsOwn)
{
    EXPECT_TRUE(take_all().empty());

    // At the start: two damaged files, a folder that refuses, and one thing in the way of two
    // files (a file where their folder goes).
    const std::string first = damaged("users.id");
    const std::string second = damaged("grm.dat");
    refused("registry.dat");
    test_support::write_file(dir.file("player"), "a file where a folder goes");
    platform::note_unwritten_file(dir.file("player/user.dat"));
    platform::note_unwritten_file(dir.file("player/adventure.game"));
    boxes.gather();
    EXPECT_EQ(take_all(), (std::vector<std::wstring>{L"Damaged, kept in\n" + wide(first),
                                                     L"Damaged, kept in\n" + wide(second), L"The folder refuses.",
                                                     L"Clear\n" + wide(dir.file("player")) + L"\nto save."}));

    // Later in the run, during a game: the next damaged file and the next thing in the way get
    // boxes of their own; the folder's refusal and the file in the way, told already, do not.
    const std::string third = damaged("adventure.hs");
    const std::string folder = blocked("last_logged_user.dat", "last_logged_user.dat.tmp");
    refused("survival.hs");
    platform::note_unwritten_file(dir.file("player/survival.game"));
    boxes.gather();
    // What waits is shown first; a second look finds nothing more.
    const std::wstring waiting = boxes.take_next().whole();
    boxes.gather();
    EXPECT_EQ(waiting, L"Damaged, kept in\n" + wide(third));
    EXPECT_EQ(take_all(), std::vector<std::wstring>{L"Clear\n" + wide(folder) + L"\nto save."});
    boxes.gather();
    EXPECT_TRUE(take_all().empty());
}

// What was told stays told while its files still cannot be saved; once they have been saved in
// between, a trouble that comes back is told again: the thing in the way, the refusing folder and
// the full disk alike. A box still waiting when its files are saved is dropped as no longer true.
TEST_F(SavedFileBoxesTest, ATroubleIsToldAgainOnceItsFilesWereSavedInBetween)
{
    const std::string record = dir.file("1/user.dat");
    const std::string settings = dir.file("registry.dat");
    const std::string folder = dir.file("1/user.dat.tmp");
    for (int time = 0; time < 2; ++time) {
        SCOPED_TRACE("time " + std::to_string(time + 1));
        blocked("1/user.dat", "1/user.dat.tmp");
        refused("registry.dat");
        boxes.gather();
        EXPECT_EQ(take_all(),
                  (std::vector<std::wstring>{L"Clear\n" + wide(folder) + L"\nto save.", L"The folder refuses."}));
        // Still failing: nothing new.
        platform::note_unwritten_file(record);
        refused("registry.dat");
        boxes.gather();
        EXPECT_TRUE(take_all().empty());

        fs::remove_all(folder);
        ASSERT_TRUE(platform::replace_file(record, "record"));
        ASSERT_TRUE(platform::replace_file(settings, "settings"));
        boxes.gather();
        EXPECT_TRUE(take_all().empty());
    }

    // Saved again before its box was shown: the box goes untold.
    blocked("1/user.dat", "1/user.dat.tmp");
    boxes.gather();
    fs::remove_all(folder);
    ASSERT_TRUE(platform::replace_file(record, "record"));
    boxes.gather();
    EXPECT_TRUE(take_all().empty());
}

// A thing at the file's own name is told with what becomes of a copy the player puts there; a save
// the disk has no room for names the folder the game saves in, once for all files it keeps from
// being saved, and again after they were saved in between.
TEST_F(SavedFileBoxesTest, AThingAtTheFilesNameAndAFullDiskHaveBoxesOfTheirOwn)
{
    const std::string pipe = dir.file("0/user.dat");
    fs::create_directories(pipe + "/inside");
    platform::set_aside_damaged_file(pipe);
    boxes.gather();
    EXPECT_EQ(take_all(), std::vector<std::wstring>{L"Clear\n" + wide(pipe) + L"\nor put a copy there."});

    test_support::SmallDisk disk;
    std::string why;
    if (!disk.mount(dir.file("disk"), 64, why))
        GTEST_SKIP() << why;
    const std::string record = dir.file("disk/profiles/1/user.dat");
    const std::string game = dir.file("disk/profiles/1/adventure.game");
    for (int time = 0; time < 2; ++time) {
        SCOPED_TRACE("full " + std::to_string(time + 1) + " time(s)");
        disk.fill();
        for (const std::string& file : {record, game}) {
            EXPECT_FALSE(platform::replace_file(file, std::string(6000, 'x')));
            platform::note_unwritten_file(file);
        }
        boxes.gather();
        EXPECT_EQ(take_all(), std::vector<std::wstring>{L"Full:\n" + wide(dir.file("disk/profiles/1"))});
        disk.make_room();
        for (const std::string& file : {record, game})
            ASSERT_TRUE(platform::replace_file(file, "saved"));
        boxes.gather();
        EXPECT_TRUE(take_all().empty());
    }
}

// The player's folder is a link to a disk that is not connected: the box names where the link leads,
// once for both files it keeps from being saved, and neither as a refusing folder nor as something
// to clear.
TEST_F(SavedFileBoxesTest, ALinkToAPlaceThatCannotBeReachedIsToldOnceWithWhereItLeads)
{
    fs::create_directories(dir.file("profiles"));
    fs::create_directory_symlink(dir.file("disk/1"), dir.file("profiles/1"));
    for (const char* file : {"profiles/1/user.dat", "profiles/1/adventure.game"}) {
        EXPECT_FALSE(platform::replace_file(dir.file(file), "saved"));
        platform::note_unwritten_file(dir.file(file));
    }
    boxes.gather();
    EXPECT_EQ(take_all(), std::vector<std::wstring>{L"Connect\n" + wide(dir.file("disk/1")) + L"\nto save."});
}

// The folder refuses two files, one box for both; it takes the first one again, which shows the
// refusal past, as told: the second, still refused, is told again. So is the larger of two files
// the full disk keeps from being saved once room is made for the smaller alone.
TEST_F(SavedFileBoxesTest, ATroubleIsToldAgainWhileAFileIsStillKeptByItAfterAnotherWasSaved)
{
    refused("first/registry.dat");
    refused("second/registry.dat");
    boxes.gather();
    EXPECT_EQ(take_all(), std::vector<std::wstring>{L"The folder refuses."});
    ASSERT_TRUE(platform::replace_file(dir.file("first/registry.dat"), "saved"));
    refused("second/registry.dat");
    boxes.gather();
    EXPECT_EQ(take_all(), std::vector<std::wstring>{L"The folder refuses."});

    test_support::SmallDisk disk;
    std::string why;
    if (!disk.mount(dir.file("disk"), 64, why))
        GTEST_SKIP() << why;
    const std::string small = dir.file("disk/profiles/last_logged_user.dat");
    const std::string large = dir.file("disk/profiles/0/user.dat");
    ASSERT_TRUE(platform::replace_file(small, "small"));
    ASSERT_TRUE(platform::replace_file(large, "large"));
    disk.fill();
    for (const std::string& file : {small, large}) {
        EXPECT_FALSE(platform::replace_file(file, std::string(12000, 'x')));
        platform::note_unwritten_file(file);
    }
    boxes.gather();
    EXPECT_EQ(take_all().size(), 1u);
    disk.make_room(4096);
    ASSERT_TRUE(platform::replace_file(small, "small again"));
    EXPECT_FALSE(platform::replace_file(large, std::string(12000, 'x')));
    platform::note_unwritten_file(large);
    boxes.gather();
    EXPECT_EQ(take_all(), std::vector<std::wstring>{L"Full:\n" + wide(dir.file("disk/profiles/0"))});
}

}  // namespace
