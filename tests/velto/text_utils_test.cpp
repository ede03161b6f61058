/*
 * Checks GUID formatting and lower-casing, then lists a temporary folder through DirectoryListing
 * under several patterns and filters and compares the sets of names found.
 */
#include "velto/files/directory_listing.h"
#include "velto/text/text_utils.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

namespace {

TEST(TextUtils, GuidInRegistryForm)
{
    const GUID guid{0x0123ABCD, 0x00EF, 0xA0B1, {0x00, 0x9C, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB}};
    std::ostringstream out;
    velto::write_guid(out, guid);
    EXPECT_EQ(out.str(), "{0123ABCD-00EF-A0B1-009C-0123456789AB}");
}

TEST(TextUtils, LowerCaseThroughTheLocale)
{
    std::string text = "Data/XML/Ab1.XmL";
    velto::to_lower(text);
    EXPECT_EQ(text, "data/xml/ab1.xml");
    EXPECT_EQ(velto::to_lower_copy("ÄBC"), "Äbc");  // the classic locale leaves other bytes alone
    std::string out = "longer old text";
    const char range[] = "QWE";
    velto::to_lower(range, range + 3, out);
    EXPECT_EQ(out, "qwe");
}

// Collects every name from one full pass of the listing, with a trailing slash on folders so that
// a folder and a file of the same name stay apart in the set.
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
    // A folder whose name matches *.txt, so the filters show which kinds of entry each one lets
    // through.
    std::filesystem::create_directory(dir.path() / "sub.txt");
    const std::string folder = dir.path().string() + "/";

    EXPECT_EQ(walk(folder + "*.*", velto::DirectoryListing::files), (std::set<std::string>{"a.txt", "b.TXT", "c.xml"}));
    // With the folders filter, * also yields the . and .. entries.
    EXPECT_EQ(walk(folder + "*", velto::DirectoryListing::folders), (std::set<std::string>{"./", "../", "sub.txt/"}));
    // Filter 3 keeps files and folders alike; b.TXT passing *.txt shows the match ignores case.
    EXPECT_EQ(walk(folder + "*.txt", 3), (std::set<std::string>{"a.txt", "b.TXT", "sub.txt/"}));
    EXPECT_TRUE(walk(folder + "*.png", 3).empty());
    // A folder that does not exist gives an empty listing rather than an error.
    EXPECT_TRUE(walk(folder + "missing/*", 3).empty());

    velto::DirectoryListing listing(folder + "a.*", velto::DirectoryListing::files);
    auto it = listing.begin();
    ASSERT_NE(it, listing.end());
    EXPECT_EQ(it->size, 5u);
    EXPECT_EQ(it.path(), folder + "a.txt");
    EXPECT_GT(it->time_write, 0);
    // Only a.txt matches a.*, so a single increment reaches the end.
    EXPECT_EQ(++it, listing.end());
}

}  // namespace
