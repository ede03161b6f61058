#include "platform/saved_files.h"

#include "support/planted_links.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;
using test_support::LinkKind;
using test_support::PlantedLinks;
using test_support::read_file;
using test_support::write_file;

bool entry_exists(const std::string& path) { return fs::exists(fs::symlink_status(path)); }

TEST(SavedFiles, ReplaceFileWritesBesideAndLeavesNoTemporaryFile)
{
    test_support::TempDir dir;
    const std::string name = dir.file("a/b/user.dat");
    ASSERT_TRUE(platform::replace_file(name, std::string("one\0two", 7)));
    EXPECT_EQ(read_file(name), std::string("one\0two", 7));
    ASSERT_TRUE(platform::replace_file(name, "3"));
    EXPECT_EQ(read_file(name), "3");
    EXPECT_FALSE(fs::exists(name + ".tmp"));
}

TEST(SavedFiles, ReplaceFileThatFailsKeepsTheOldFile)
{
    test_support::TempDir dir;
    // A folder in the file's place: the rename over it fails after the bytes were written.
    const std::string taken = dir.file("taken");
    fs::create_directories(taken + "/inside");
    EXPECT_FALSE(platform::replace_file(taken, "new"));
    EXPECT_TRUE(fs::is_directory(taken + "/inside"));
    EXPECT_FALSE(fs::exists(taken + ".tmp"));

    // A folder that takes no new files: the old file stays as it was.
    if (geteuid() != 0) {
        const std::string locked = dir.file("locked");
        fs::create_directories(locked);
        write_file(locked + "/user.dat", "old");
        chmod(locked.c_str(), 0555);
        EXPECT_FALSE(platform::replace_file(locked + "/user.dat", "new"));
        chmod(locked.c_str(), 0755);
        EXPECT_EQ(read_file(locked + "/user.dat"), "old");
    }
    EXPECT_FALSE(platform::replace_file("", "new"));
}

// A killed save leaves "<file>.tmp" behind, and anything may stand there: the save makes the
// temporary file anew, never writing through a link there nor renaming the link over the file.
TEST(SavedFiles, ReplaceFileMakesItsTemporaryFileAnewWhateverStandsThere)
{
    for (const LinkKind kind : PlantedLinks::kinds()) {
        SCOPED_TRACE(test_support::link_kind_name(kind));
        test_support::TempDir dir;
        PlantedLinks links(dir.file("victims"));
        const std::string name = dir.file("profiles/0/user.dat");
        links.plant(name + ".tmp", kind);
        write_file(name, "old");

        ASSERT_TRUE(platform::replace_file(name, "new"));
        EXPECT_TRUE(links.untouched());
        EXPECT_FALSE(fs::is_symlink(name));
        EXPECT_EQ(read_file(name), "new");
        EXPECT_FALSE(entry_exists(name + ".tmp"));
    }

    // A stale file, and a second name of another file (a hard link), which truncating would cut.
    test_support::TempDir dir;
    const std::string name = dir.file("grm.dat");
    write_file(name + ".tmp", "half a save");
    ASSERT_TRUE(platform::replace_file(name, "whole"));
    EXPECT_EQ(read_file(name), "whole");
    const std::string other = dir.file("other.dat");
    write_file(other, "another file");
    fs::create_hard_link(other, name + ".tmp");
    ASSERT_TRUE(platform::replace_file(name, "again"));
    EXPECT_EQ(read_file(other), "another file");
    EXPECT_EQ(read_file(name), "again");
    EXPECT_FALSE(entry_exists(name + ".tmp"));
}

// A player keeps a file on another disk through a link at its name: a save replaces the file the
// link names, through a temporary file beside that one, and the link stays.
TEST(SavedFiles, ReplaceFileThroughALinkAtItsNameReplacesWhatTheLinkNames)
{
    struct Case {
        const char* name;
        // Makes the link(s) at `name` for the file `target`.
        std::function<void(const fs::path& name, const fs::path& target)> link;
    };
    const Case cases[] = {
        {"absolute", [](const fs::path& name, const fs::path& target) { fs::create_symlink(target, name); }},
        {"relative",
         [](const fs::path& name, const fs::path& target) {
             fs::create_symlink(fs::relative(target, name.parent_path()), name);
         }},
        {"two links",
         [](const fs::path& name, const fs::path& target) {
             fs::create_symlink(target, name.string() + ".middle");
             fs::create_symlink(name.filename().string() + ".middle", name);
         }},
    };
    for (const Case& c : cases) {
        for (const bool target_there : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (target_there ? "" : ", its file not made yet"));
            test_support::TempDir dir;
            const fs::path name = dir.file("profiles/0/user.dat");
            const fs::path target = dir.file("other disk/0/user.dat");
            fs::create_directories(name.parent_path());
            fs::create_directories(target.parent_path());
            if (target_there)
                write_file(target, "old");
            c.link(name, target);
            // Beside the file too, a killed save may have left a link.
            PlantedLinks links(dir.file("victims"));
            links.plant(target.string() + ".tmp");

            ASSERT_TRUE(platform::replace_file(name, "new"));
            EXPECT_TRUE(fs::is_symlink(name));
            EXPECT_EQ(fs::canonical(name), fs::canonical(target));
            EXPECT_EQ(read_file(target), "new");
            EXPECT_TRUE(links.untouched());
            EXPECT_FALSE(entry_exists(target.string() + ".tmp"));
            EXPECT_FALSE(entry_exists(name.string() + ".tmp"));
        }
    }

    // Links that go round: nothing is written anywhere.
    test_support::TempDir dir;
    const std::string name = dir.file("user.dat");
    fs::create_symlink("loop.dat", name);
    fs::create_symlink("user.dat", dir.file("loop.dat"));
    EXPECT_FALSE(platform::replace_file(name, "new"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

// A damaged file reached through the player's link is set aside beside the file it names; the
// link stays for the next save to write through.
TEST(SavedFiles, ADamagedFileBehindALinkIsSetAsideBesideItAndTheLinkKept)
{
    test_support::TempDir dir;
    const std::string name = dir.file("profiles/0/user.dat");
    const std::string target = dir.file("other disk/user.dat");
    fs::create_directories(fs::path(name).parent_path());
    fs::create_directories(fs::path(target).parent_path());
    write_file(target, std::string(8, '\0'));
    fs::create_symlink(target, name);

    EXPECT_TRUE(platform::set_aside_damaged_file(name));
    EXPECT_TRUE(fs::is_symlink(name));
    EXPECT_FALSE(entry_exists(name + ".bad"));
    EXPECT_EQ(read_file(target + ".bad"), std::string(8, '\0'));
    EXPECT_FALSE(entry_exists(target));
    ASSERT_TRUE(platform::replace_file(name, "fresh"));
    EXPECT_EQ(read_file(target), "fresh");
    EXPECT_TRUE(fs::is_symlink(name));
    platform::start_saved_file_record();
}

TEST(SavedFiles, TroublesAreToldOncePerFileAndTakenOnce)
{
    test_support::TempDir dir;
    platform::take_saved_file_troubles();
    const std::string damaged = dir.file("users.id");
    write_file(damaged, std::string(64, '\0'));
    EXPECT_TRUE(platform::set_aside_damaged_file(damaged));
    EXPECT_FALSE(fs::exists(damaged));
    EXPECT_EQ(read_file(damaged + ".bad"), std::string(64, '\0'));
    // The same file noted again, and a file that is not there to move.
    write_file(damaged, "again");
    platform::set_aside_damaged_file(damaged);
    EXPECT_FALSE(platform::set_aside_damaged_file(dir.file("gone.dat")));
    platform::note_unwritten_file(dir.file("0/adventure.game"));
    platform::note_unwritten_file(dir.file("0/adventure.game"));

    const platform::SavedFileTroubles told = platform::take_saved_file_troubles();
    EXPECT_EQ(told.damaged, (std::vector<std::string>{damaged, dir.file("gone.dat")}));
    EXPECT_EQ(told.unwritten, std::vector<std::string>{dir.file("0/adventure.game")});
    EXPECT_TRUE(platform::take_saved_file_troubles().empty());
    platform::note_unwritten_file(dir.file("0/adventure.game"));
    EXPECT_TRUE(platform::take_saved_file_troubles().empty());
}

// A new run hears nothing of the files of the one before, and is told again of a file that run was
// told of.
TEST(SavedFiles, ANewRecordForgetsTheFilesAlreadyTold)
{
    test_support::TempDir dir;
    platform::start_saved_file_record();
    platform::note_unwritten_file(dir.file("0/user.dat"));
    platform::set_aside_damaged_file(dir.file("users.id"));
    EXPECT_FALSE(platform::take_saved_file_troubles().empty());
    platform::note_unwritten_file(dir.file("adventure.hs"));

    platform::start_saved_file_record();
    EXPECT_TRUE(platform::take_saved_file_troubles().empty());
    platform::note_unwritten_file(dir.file("0/user.dat"));
    platform::set_aside_damaged_file(dir.file("users.id"));
    const platform::SavedFileTroubles told = platform::take_saved_file_troubles();
    EXPECT_EQ(told.unwritten, std::vector<std::string>{dir.file("0/user.dat")});
    EXPECT_EQ(told.damaged, std::vector<std::string>{dir.file("users.id")});
}

}  // namespace
