// Folders of one user in the shared temporary folder: made private, and refused when another user
// made them first, when they are open to others or when a link stands in their place.
#include "platform/folders.h"
#include "support/scoped_variable.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;
using test_support::ScopedVariable;

fs::perms mode_of(const std::string& path) { return fs::symlink_status(path).permissions() & fs::perms::all; }

TEST(PrivateFolder, IsMadeForItsOwnerAloneAndRefusedOtherwise)
{
    test_support::TempDir dir;
    const std::string folder = dir.file("folder");
    const unsigned me = ::geteuid();
    const struct {
        const char* what;
        std::function<void()> prepare;
        unsigned owner;
        const char* refusal;  // a part of the reason; null when the folder may be used
    } cases[] = {
        {"missing", [] {}, me, nullptr},
        {"private already", [&] { fs::create_directory(folder), fs::permissions(folder, fs::perms::owner_all); }, me,
         nullptr},
        {"open to all", [&] { fs::create_directory(folder), fs::permissions(folder, fs::perms::all); }, me,
         "is open to other users (mode 0777)"},
        {"readable by the group", [&] { fs::create_directory(folder), ::chmod(folder.c_str(), 0740); }, me,
         "is open to other users (mode 0740)"},
        {"another user's", [&] { fs::create_directory(folder), fs::permissions(folder, fs::perms::owner_all); }, me + 1,
         "belongs to another user"},
        {"a link to a private folder",
         [&] {
             fs::create_directory(dir.file("elsewhere")), fs::permissions(dir.file("elsewhere"), fs::perms::owner_all);
             fs::create_directory_symlink(dir.file("elsewhere"), folder);
         },
         me, "there is a link"},
        {"a file", [&] { test_support::write_file(folder, "x"); }, me, "there is a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        fs::remove_all(dir.file("elsewhere"));
        c.prepare();
        const fs::perms before = fs::exists(fs::symlink_status(folder)) ? mode_of(folder) : fs::perms::none;
        const std::string problem = platform::make_private_folder(folder, c.owner);
        if (!c.refusal) {
            EXPECT_EQ(problem, "");
            EXPECT_TRUE(fs::is_directory(fs::symlink_status(folder)));
            EXPECT_EQ(mode_of(folder), fs::perms::owner_all);
            continue;
        }
        EXPECT_NE(problem.find(folder), std::string::npos) << problem;
        EXPECT_NE(problem.find(c.refusal), std::string::npos) << problem;
        // What stands there is left as it is.
        EXPECT_EQ(mode_of(folder), before);
    }
    // A folder whose parent is missing is not made, nor the parent.
    EXPECT_NE(platform::make_private_folder(dir.file("no/folder"), me).find("cannot be made"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.file("no")));
}

// Without a home the per-user files go to a folder of the temporary folder: it is made private, and
// one that is not the user's alone is not used, with the reason for the player.
class DataFolderWithoutHome : public ::testing::Test {
protected:
    test_support::TempDir dir_;
    ScopedVariable tmpdir_{"TMPDIR", dir_.path().string()};
    ScopedVariable home_{"HOME", nullptr};
    ScopedVariable data_home_{"XDG_DATA_HOME", nullptr};
    const std::string folder_ = dir_.file("petalines-data-" + std::to_string(::getuid()));

    // The data folder is refused for the reason given, and nothing is made in it.
    void expect_refused(const std::string& reason)
    {
        for (int csidl : {platform::csidl_appdata, platform::csidl_local_appdata, platform::csidl_common_appdata})
            EXPECT_EQ(platform::special_folder(csidl), "") << csidl;
        const std::string problem = platform::data_folder_problem();
        EXPECT_NE(problem.find(folder_), std::string::npos) << problem;
        EXPECT_NE(problem.find(reason), std::string::npos) << problem;
        EXPECT_NE(problem.find("HOME"), std::string::npos) << problem;
    }
};

TEST_F(DataFolderWithoutHome, IsMadeForTheUserAlone)
{
    EXPECT_EQ(platform::special_folder(platform::csidl_appdata), folder_);
    EXPECT_EQ(mode_of(folder_), fs::perms::owner_all);
    EXPECT_EQ(platform::data_folder_problem(), "");
    // A home, when there is one, needs no such folder and is not checked.
    fs::permissions(folder_, fs::perms::all);
    ScopedVariable home("HOME", "/home/player");
    EXPECT_EQ(platform::data_folder_problem(), "");
    EXPECT_EQ(platform::special_folder(platform::csidl_appdata), "/home/player/.local/share");
}

TEST_F(DataFolderWithoutHome, OneOpenToOthersIsRefused)
{
    fs::create_directory(folder_);
    fs::permissions(folder_, fs::perms::all);
    expect_refused("is open to other users (mode 0777)");
    EXPECT_TRUE(fs::is_empty(folder_));
    EXPECT_EQ(mode_of(folder_), fs::perms::all);
}

TEST_F(DataFolderWithoutHome, ALinkInItsPlaceIsRefused)
{
    // Another user's link to a folder of the player's would steer the files into it.
    const std::string target = dir_.file("players-own");
    fs::create_directory(target);
    fs::permissions(target, fs::perms::owner_all);
    fs::create_directory_symlink(target, folder_);
    expect_refused("there is a link");
    EXPECT_TRUE(fs::is_empty(target));
}

TEST_F(DataFolderWithoutHome, AnotherUsersFolderIsRefused)
{
    fs::create_directory(folder_);
    fs::permissions(folder_, fs::perms::owner_all);
    // Giving a folder away takes a privileged user, as the tests here are.
    if (::chown(folder_.c_str(), 65534, 65534) != 0)
        GTEST_SKIP() << "the folder cannot be given to another user here (not run as root)";
    expect_refused("belongs to another user (user id 65534)");
}

}  // namespace
