/*
 * Tests of save_file_contents. It writes bytes through a ".tmp" file next to the target and
 * creates any missing parent folders. When the target is a folder, a parent is a plain file or the
 * name is empty, it returns false, keeps the old data and leaves no temporary file.
 */
#include "velto/kit/io/save_file.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using test_support::read_file;
using test_support::write_file;

TEST(SaveFile, WritesThroughATemporaryFileAndCreatesFolders)
{
    test_support::TempDir dir;
    const std::string name = dir.file("a/b/doc.xml");
    // The length of 7 keeps the embedded NUL; a plain string literal would stop at it and write
    // only "one".
    ASSERT_TRUE(velto::kit::save_file_contents(name, std::string("one\0two", 7)));
    EXPECT_EQ(read_file(name), std::string("one\0two", 7));
    // The second save replaces an existing file, so the rename must overwrite the target.
    ASSERT_TRUE(velto::kit::save_file_contents(name, "3"));
    EXPECT_EQ(read_file(name), "3");
    EXPECT_FALSE(std::filesystem::exists(name + ".tmp"));
}

TEST(SaveFile, AFailureLeavesTheOldFileAndNoTemporaryFile)
{
    test_support::TempDir dir;
    // A folder stands where the file should go: the rename over it fails.
    const std::string name = dir.file("taken");
    std::filesystem::create_directories(name);
    write_file(name + "/inside", "kept");
    // The write to the temporary file succeeds, but the rename onto the folder fails; the folder's
    // contents stay and the ".tmp" file is removed.
    EXPECT_FALSE(velto::kit::save_file_contents(name, "new"));
    EXPECT_EQ(read_file(name + "/inside"), "kept");
    EXPECT_FALSE(std::filesystem::exists(name + ".tmp"));

    // A file stands where a folder should be.
    write_file(dir.file("plain"), "x");
    // The parent folder "plain" cannot be created because a file of that name exists, so the save
    // fails and that file is untouched.
    EXPECT_FALSE(velto::kit::save_file_contents(dir.file("plain/doc.xml"), "new"));
    EXPECT_EQ(read_file(dir.file("plain")), "x");
    EXPECT_FALSE(velto::kit::save_file_contents("", "new"));
}

}  // namespace
