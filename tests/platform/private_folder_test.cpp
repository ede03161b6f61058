// Folders of one user in the shared temporary folder: made private, and refused when another user
// made them first, when others may write into them or when a link stands in their place. A folder
// of the user's that others may only read is made private in place, with all that is in it.
#include "platform/folders.h"
#include "support/scoped_variable.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
    // A quote in the name shows the command's path is one word for the shell.
    const std::string folder = dir.file("player's folder");
    const std::string chmod_command = "\n    chmod 700 '" + dir.file("player'\\''s folder") + "'";
    const unsigned me = ::geteuid();
    // A folder of the mode with the player's progress in it.
    const auto own_folder = [&](unsigned mode) {
        return [&folder, mode] {
            fs::create_directory(folder);
            test_support::write_file(folder + "/progress", "kept");
            ::chmod(folder.c_str(), mode);
        };
    };
    const struct {
        const char* what;
        std::function<void()> prepare;
        unsigned owner;
        const char* refusal;  // a part of the reason; null when the folder may be used
        const char* closed;   // the line on the standard error when it was made private, else null
        bool chmod_helps;     // the refusal gives the command that makes the folder private
    } cases[] = {
        {"missing", [] {}, me, nullptr, nullptr, false},
        {"private already", own_folder(0700), me, nullptr, nullptr, false},
        {"readable by all, as an earlier build made it", own_folder(0755), me, nullptr,
         "was readable by other users (mode 0755); it is now yours alone (mode 0700)", false},
        {"readable by the group", own_folder(0740), me, nullptr, "was readable by other users (mode 0740)", false},
        {"open to all", own_folder(0777), me, "is open to other users (mode 0777)", nullptr, true},
        {"writable by the group", own_folder(0770), me, "is open to other users (mode 0770)", nullptr, true},
        {"another user's", own_folder(0700), me + 1, "belongs to another user", nullptr, false},
        {"another user's, readable by all", own_folder(0755), me + 1, "belongs to another user", nullptr, false},
        {"a link to a private folder",
         [&] {
             fs::create_directory(dir.file("elsewhere")), fs::permissions(dir.file("elsewhere"), fs::perms::owner_all);
             fs::create_directory_symlink(dir.file("elsewhere"), folder);
         },
         me, "there is a link", nullptr, false},
        {"a file", [&] { test_support::write_file(folder, "x"); }, me, "there is a file", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        fs::remove_all(dir.file("elsewhere"));
        c.prepare();
        const fs::perms before = fs::exists(fs::symlink_status(folder)) ? mode_of(folder) : fs::perms::none;
        testing::internal::CaptureStderr();
        const std::string problem = platform::make_private_folder(folder, c.owner);
        const std::string said = testing::internal::GetCapturedStderr();
        // Whatever the answer, the player's files stay.
        if (fs::is_directory(fs::symlink_status(folder)) && fs::exists(folder + "/progress")) {
            EXPECT_EQ(test_support::read_file(folder + "/progress"), "kept");
        }
        EXPECT_EQ(said.find("remove"), std::string::npos) << said;
        if (!c.refusal) {
            EXPECT_EQ(problem, "");
            EXPECT_TRUE(fs::is_directory(fs::symlink_status(folder)));
            EXPECT_EQ(mode_of(folder), fs::perms::owner_all);
            if (c.closed) {
                EXPECT_NE(said.find("The folder " + folder + " " + c.closed), std::string::npos) << said;
                EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
            } else {
                EXPECT_EQ(said, "");
            }
            continue;
        }
        EXPECT_NE(problem.find(folder), std::string::npos) << problem;
        EXPECT_NE(problem.find(c.refusal), std::string::npos) << problem;
        // The advice keeps what is there: a command that does, never its removal.
        EXPECT_EQ(problem.find(chmod_command) != std::string::npos, c.chmod_helps) << problem;
        EXPECT_EQ(problem.find("remove"), std::string::npos) << problem;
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
        EXPECT_EQ(problem.find("remove"), std::string::npos) << problem;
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

TEST_F(DataFolderWithoutHome, OneOpenToOthersIsRefusedWithTheCommandThatKeepsIt)
{
    fs::create_directory(folder_);
    fs::permissions(folder_, fs::perms::all);
    expect_refused("is open to other users (mode 0777). If nothing in it is someone else's, make it yours alone "
                   "with:\n    chmod 700 '" +
                   folder_ + "'\n");
    EXPECT_TRUE(fs::is_empty(folder_));
    EXPECT_EQ(mode_of(folder_), fs::perms::all);
}

// Earlier builds made the folder with the default mode: the player's settings and progress in it
// stay, and the folder becomes the player's alone.
TEST_F(DataFolderWithoutHome, AnEarlierBuildsFolderOthersCouldReadIsMadePrivateWithItsFiles)
{
    fs::create_directories(folder_ + "/Veltomark/Petalines");
    test_support::write_file(folder_ + "/Veltomark/Petalines/registry.dat", "settings");
    ::chmod(folder_.c_str(), 0755);
    testing::internal::CaptureStderr();
    EXPECT_EQ(platform::data_folder_problem(), "");
    EXPECT_EQ(platform::special_folder(platform::csidl_appdata), folder_);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(mode_of(folder_), fs::perms::owner_all);
    EXPECT_EQ(test_support::read_file(folder_ + "/Veltomark/Petalines/registry.dat"), "settings");
    // Told once: the second look finds it private already.
    EXPECT_EQ(said, "The folder " + folder_ +
                        " was readable by other users (mode 0755); it is now yours alone (mode 0700).\n");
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
