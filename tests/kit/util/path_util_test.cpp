/*
 * Tests path helpers that join a relative path to a base folder, split paths into names and
 * folders, normalize resource paths and work on real folders under a temporary directory.
 * ResolvePath and the name helpers are checked against tables of cases. The folder tests create,
 * probe and delete trees, including trees that hold symbolic links to things outside them. The
 * last test maps a data address and a code address back to the loaded file that contains them.
 */
#include "kit/util/path_util.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(PathUtil, ResolvePath)
{
    struct Case {
        const char *rel, *base, *out;
    } cases[] = {
        {"images/a.png", "data\\fonts", "data\\fonts\\images\\a.png"},
        {"../x.txt", "data/fonts/", "data/x.txt"},
        {"C:\\a.txt", "data/fonts", "C:\\a.txt"},
        {"../../../x", "a/", "../../x"},
        {"./a/./b", "base", "base/a/b"},
        {"../x", "../", "../../x"},
        {"x/y", "", "x/y"},
        {"x\\y/z", "", "x\\y\\z"},
        {"/abs/x", "home/me", "/abs/x"},
        {"a.txt", "C:\\games", "C:\\games\\a.txt"},
        {"..\\a.txt", "C:\\games", "C:\\a.txt"},
        {"..\\..\\a.txt", "C:\\games", "C:\\a.txt"},
    };
    // Examples: '../../../x' on 'a/' cancels 'a' with one '..' and keeps the other two, giving
    // '../../x'. '..\\..\\a.txt' on 'C:\\games' stops at the drive root. Absolute paths such as
    // 'C:\\a.txt' and '/abs/x' ignore the base. Each result here uses only one kind of separator.
    for (const Case& c : cases)
        EXPECT_EQ(Kit::ResolvePath(c.rel, c.base), c.out) << c.rel << " against " << c.base;
}

TEST(PathUtil, FileNameAndDir)
{
    struct Case {
        const char* path;
        bool noExt;
        const char* name;
    } names[] = {
        {"dir\\name.tar.gz", true, "name.tar"},
        {"dir.old/name", true, "name"},
        {"dir/name.txt", false, "name.txt"},
        {"plain", false, "plain"},
        {"a/b/", false, ""},
        {".hidden", true, ""},
    };
    // noExt drops only the last extension, so 'name.tar.gz' gives 'name.tar'. A dot in a folder
    // name such as 'dir.old' is not an extension. A trailing slash gives an empty name, and
    // '.hidden' counts as nothing but extension.
    for (const auto& c : names)
        EXPECT_EQ(Kit::GetFileName(c.path, c.noExt), c.name) << c.path;

    // GetFileDir splits at the last slash or backslash. By default it drops that separator, with
    // true it keeps it, and a bare name has no folder.
    EXPECT_EQ(Kit::GetFileDir("bare.txt"), "");
    EXPECT_EQ(Kit::GetFileDir("a/b\\c.txt"), "a/b");
    EXPECT_EQ(Kit::GetFileDir("a/b\\c.txt", true), "a/b\\");
    EXPECT_EQ(Kit::RemoveTrailingSlash("a/b/"), "a/b");
    EXPECT_EQ(Kit::RemoveTrailingSlash("a\\"), "a");
    EXPECT_EQ(Kit::RemoveTrailingSlash("a"), "a");

    // NormalizeResourcePath works in place: it turns backslashes into slashes and lowers the case.
    std::string p = "Data\\Fonts/ARIAL.TXT";
    Kit::NormalizeResourcePath(p);
    EXPECT_EQ(p, "data/fonts/arial.txt");
}

TEST(PathUtil, FullPathIsBasedOnTheCurrentFolder)
{
    // '..' is resolved and the result is joined to the current folder with '/', so 'x/../y.txt'
    // becomes cwd/y.txt.
    std::string cwd = Kit::GetCurDir();
    ASSERT_FALSE(cwd.empty());
    EXPECT_EQ(Kit::GetFullPath("x/../y.txt"), cwd + "/y.txt");
}

TEST(PathUtil, MkDirExistsAndDeleteFolderTree)
{
    test_support::TempDir dir;
    std::string root = dir.path().string();
    // One call creates a, b and c even though the path mixes separators.
    Kit::MkDir(root + "/a\\b/c");
    EXPECT_TRUE(fs::is_directory(root + "/a/b/c"));
    Kit::MkDir(root + "/a\\b/c");  // existing folders are fine

    test_support::write_file(root + "/a/top.txt", "1");
    test_support::write_file(root + "/a/b/c/deep.txt", "2");
    EXPECT_TRUE(Kit::FileExists(root + "/a/top.txt"));
    // FileExists also matches here with backslashes and upper case, and it reports folders as
    // existing.
    EXPECT_TRUE(Kit::FileExists(root + "\\A\\TOP.TXT"));
    EXPECT_TRUE(Kit::FileExists(root + "/a/b"));
    EXPECT_FALSE(Kit::FileExists(root + "/a/none.txt"));

    // The folder goes with its files and subfolders, while its parent root stays.
    Kit::DeleteFolderTree(root + "/a");
    EXPECT_FALSE(fs::exists(root + "/a"));
    EXPECT_TRUE(fs::exists(root));
    Kit::DeleteFolderTree("/");  // too short: nothing happens
}

// The image dump empties its folder first: a link in it goes, what it points to stays.
TEST(PathUtil, DeleteFolderTreeRemovesLinksNotWhatTheyPointTo)
{
    test_support::TempDir dir;
    const std::string root = dir.path().string();
    test_support::write_file(root + "/precious.txt", "keep");
    fs::create_directories(root + "/elsewhere/deep");
    test_support::write_file(root + "/elsewhere/deep/precious.txt", "keep");
    fs::create_directories(root + "/_dump/sub");
    // Folder links sit at the top of _dump and one level down, beside a link to a file. Deleting
    // the tree must remove the links without following them into elsewhere or to precious.txt.
    fs::create_directory_symlink(root + "/elsewhere", root + "/_dump/linked folder");
    fs::create_directory_symlink(root + "/elsewhere", root + "/_dump/sub/linked folder");
    fs::create_symlink(root + "/precious.txt", root + "/_dump/linked file");

    Kit::DeleteFolderTree(root + "/_dump");
    // symlink_status looks at the path itself, so even a dangling link named _dump would still
    // count as existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(root + "/_dump")));
    EXPECT_EQ(test_support::read_file(root + "/precious.txt"), "keep");
    EXPECT_EQ(test_support::read_file(root + "/elsewhere/deep/precious.txt"), "keep");
}

TEST(PathUtil, ModuleOfAnAddress)
{
    char name[512];
    int section = 0;
    std::uintptr_t offset = 0;
    static int here;
    // A static variable lives in the test program's own image, so the module name must contain the
    // executable's file name from /proc/self/exe.
    ASSERT_TRUE(Kit::FindModuleSectionOffset(&here, name, sizeof name, &section, &offset));
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").filename().string();
    EXPECT_NE(std::string(name).find(program), std::string::npos) << name;
    EXPECT_GE(section, 1);
    // printf's address must resolve to the C library.
    ASSERT_TRUE(
        Kit::FindModuleSectionOffset(reinterpret_cast<const void*>(&::printf), name, sizeof name, &section, &offset));
    EXPECT_NE(std::string(name).find("libc"), std::string::npos) << name;
    // Address 16 lies in no loaded module, so the lookup fails.
    EXPECT_FALSE(Kit::FindModuleSectionOffset(reinterpret_cast<const void*>(16), name, sizeof name, &section, &offset));
}

}  // namespace
