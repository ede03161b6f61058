/*
 * Checks the Windows-style file lookup layer against a real temporary folder: a wildcard matcher
 * with Windows rules, FindFirstFileA/FindNextFileA listing, GetFileAttributesA, a Unix-to-FILETIME
 * conversion and a read-only whole-file mapping. Files are written in one case and looked up in
 * another, so the assertions also check that lookups ignore case.
 */
#include "platform/files/find_file.h"

#include "platform/files/mapped_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Matching ignores case, and "?" takes exactly one character. "*.*" and "foo.*" also match names
// with no dot, as "abc" and "foo" show.
TEST(WildcardMatch, WindowsRules)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*", "abc", true},
        {"*.*", "abc", true},
        {"*.*", "a.b", true},
        {"*.png", "x.PNG", true},
        {"*.png", "x.png.bak", false},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"foo.*", "foo", true},
        {"foo.*", "foo.txt", true},
        {"FILE.TXT", "file.txt", true},
        {"file.txt", "file.tx", false},
        {"*b*", "abc", true},
        {"*b", "abc", false},
        {"", "", true},
        {"*x", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::wildcard_match(c.pattern, c.name), c.match) << c.pattern << " / " << c.name;
}

// Collects every name one search returns, in the order returned. A search that finds nothing
// yields an empty list, and the handle is closed only when one was opened.
std::vector<std::string> list(const std::string& pattern)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(pattern.c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(fd.cFileName);
    while (FindNextFileA(h, &fd));
    EXPECT_TRUE(FindClose(h));
    return names;
}

TEST(FindFile, ListsMatchingNamesOfOneFolderSortedWithoutCase)
{
    test_support::TempDir dir;
    std::filesystem::create_directories(dir.path() / "Pics" / "deep");
    test_support::write_file(dir.file("Pics/b.PNG"), "12345");
    test_support::write_file(dir.file("Pics/A.png"), "1");
    test_support::write_file(dir.file("Pics/c.txt"), "1");
    std::string root = dir.path().string();

    // Results are sorted without regard to case, so "A.png" comes before "b.PNG", and the folder
    // part "pics" finds "Pics".
    EXPECT_EQ(list(root + "\\pics\\*.png"), (std::vector<std::string>{"A.png", "b.PNG"}));
    // "*.*" also lists the "." and ".." entries and the subfolder "deep", whose name has no dot.
    EXPECT_EQ(list(root + "/Pics/*.*"), (std::vector<std::string>{".", "..", "A.png", "b.PNG", "c.txt", "deep"}));
    EXPECT_EQ(list(root + "/Pics/B.png"), (std::vector<std::string>{"b.PNG"}));
    EXPECT_TRUE(list(root + "/Pics/*.jpg").empty());
    EXPECT_TRUE(list(root + "/missing/*").empty());

    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((root + "/pics/b.png").c_str(), &fd);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The file was written with five bytes. A set high word of the write time shows that a real
    // timestamp was filled in.
    EXPECT_EQ(fd.nFileSizeLow, 5u);
    EXPECT_EQ(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_NE(fd.ftLastWriteTime.dwHighDateTime, 0u);
    EXPECT_FALSE(FindNextFileA(h, &fd));
    FindClose(h);

    h = FindFirstFileA((root + "/pics/DEEP").c_str(), &fd);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_NE(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    FindClose(h);
}

TEST(FindFile, AttributesOfFilesFoldersAndMissingNames)
{
    test_support::TempDir dir;
    test_support::write_file(dir.file("f.bin"), "x");
    EXPECT_EQ(GetFileAttributesA(dir.file("F.BIN").c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_NE(GetFileAttributesA(dir.file("F.BIN").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesA(dir.path().string().c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_EQ(GetFileAttributesA(dir.file("nope").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(FindFile, FileTimeOfTheUnixEpoch)
{
    FILETIME ft = platform::filetime_from_unix(0);
    // FILETIME splits one 64-bit count into two 32-bit halves; this joins them before comparing.
    unsigned long long t = (static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    EXPECT_EQ(t, 116444736000000000ULL);
}

TEST(MappedFile, MapsWholeFileAndRefusesEmptyOrMissing)
{
    test_support::TempDir dir;
    test_support::write_file(dir.file("Data.bin"), std::string("ab\0cd", 5));
    test_support::write_file(dir.file("empty.bin"), "");

    platform::MappedFile f;
    // The file is opened under a different case. The embedded zero byte must survive, so all 5
    // bytes are compared with memcmp.
    ASSERT_TRUE(f.open(dir.file("data.BIN")));
    ASSERT_EQ(f.size(), 5u);
    EXPECT_EQ(std::memcmp(f.data(), "ab\0cd", 5), 0);
    f.close();
    EXPECT_FALSE(f.is_open());

    // The same object is reused after close. A zero-length file, a missing file and a folder each
    // make open fail.
    EXPECT_FALSE(f.open(dir.file("empty.bin")));
    EXPECT_FALSE(f.open(dir.file("missing.bin")));
    EXPECT_FALSE(f.open(dir.path().string()));
}

}  // namespace
