/*
 * Checks that native_path maps a path given in any case and with either separator to the spelling
 * on disk, written with "/". Folders are matched one level at a time, and a part that does not
 * exist keeps the case it was given.
 */
#include "platform/files/native_path.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(NativePath, FindsNamesWithoutRegardToCaseAndSeparator)
{
    test_support::TempDir dir;
    std::filesystem::create_directories(dir.path() / "Data" / "Sub");
    test_support::write_file(dir.file("Data/Sub/File.TXT"), "x");
    std::string root = dir.path().string();

    struct Case {
        std::string in, out;
    } cases[] = {
        {root + "/Data/Sub/File.TXT", root + "/Data/Sub/File.TXT"},
        {root + "\\data\\sub\\file.txt", root + "/Data/Sub/File.TXT"},
        {root + "/DATA/SUB/FILE.txt", root + "/Data/Sub/File.TXT"},
        // A missing file keeps its own name; its folders are still found.
        {root + "/data/sub/new.bin", root + "/Data/Sub/new.bin"},
        {root + "/data/none/x.bin", root + "/Data/none/x.bin"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::native_path(c.in), c.out) << c.in;
}

TEST(NativePath, ExactSpellingWinsOverCaseVariant)
{
    test_support::TempDir dir;
    test_support::write_file(dir.file("a.txt"), "lower");
    test_support::write_file(dir.file("A.txt"), "upper");
    // When both "a.txt" and "A.txt" exist, an exact spelling is returned as given. For "a.TXT",
    // "A.txt" wins because 'A' sorts before 'a'.
    EXPECT_EQ(platform::native_path(dir.file("A.txt")), dir.file("A.txt"));
    EXPECT_EQ(platform::native_path(dir.file("a.txt")), dir.file("a.txt"));
    // Neither spelling given: the first in byte order.
    EXPECT_EQ(platform::native_path(dir.file("a.TXT")), dir.file("A.txt"));
}

}  // namespace
