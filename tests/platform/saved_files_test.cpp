#include "platform/saved_files.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::write_file;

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
