// Folder listings: the filter keeps folders, files or both, matching the pattern's wildcards
// case-insensitively, and an entry carries its size, path and write time.
#include "velto/files/directory_listing.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

namespace {

// Folders get a trailing slash, so a folder and a file with the same name stay apart in the set.
std::set<std::string> walk(const std::string& pattern, std::int32_t filter)
{
    std::set<std::string> names;
    velto::DirectoryListing listing(pattern, filter);
    for (auto it = listing.begin(); it != listing.end(); ++it)
        names.insert(it->name + std::string(it->is_folder() ? "/" : ""));
    return names;
}

TEST(DirectoryListing, FilterKeepsFoldersFilesOrBoth)
{
    test_support::TempDir dir;
    test_support::write_file(dir.file("a.txt"), "12345");
    test_support::write_file(dir.file("b.TXT"), "");
    test_support::write_file(dir.file("c.xml"), "");
    std::filesystem::create_directory(dir.path() / "sub.txt");
    const std::string folder = dir.path().string() + "/";

    // "*.*" with the files filter lists the three files and leaves out the folder sub.txt.
    EXPECT_EQ(walk(folder + "*.*", velto::DirectoryListing::files), (std::set<std::string>{"a.txt", "b.TXT", "c.xml"}));
    // The folder listing includes the "." and ".." entries.
    EXPECT_EQ(walk(folder + "*", velto::DirectoryListing::folders), (std::set<std::string>{"./", "../", "sub.txt/"}));
    // Filter 3 keeps files and folders together; b.TXT matches "*.txt" because case is ignored.
    EXPECT_EQ(walk(folder + "*.txt", 3), (std::set<std::string>{"a.txt", "b.TXT", "sub.txt/"}));
    EXPECT_TRUE(walk(folder + "*.png", 3).empty());
    // A folder that does not exist gives an empty listing.
    EXPECT_TRUE(walk(folder + "missing/*", 3).empty());

    velto::DirectoryListing listing(folder + "a.*", velto::DirectoryListing::files);
    auto it = listing.begin();
    ASSERT_NE(it, listing.end());
    // The size is the 5 bytes written to a.txt.
    EXPECT_EQ(it->size, 5u);
    EXPECT_EQ(it.path(), folder + "a.txt");
    EXPECT_GT(it->time_write, 0);
    // Only a.txt matches "a.*", so one step reaches the end.
    EXPECT_EQ(++it, listing.end());
}

}  // namespace
