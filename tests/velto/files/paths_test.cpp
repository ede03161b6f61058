/*
 * Tests the path helpers: splitting a path into folder, stem and extension, creating the folder
 * part of a path, removing a tree, the fixed-capacity PathBuffer, and open_with_fallback with the
 * folder queries behind it. The Fallback fixture builds bin and tmp folders inside a temporary
 * folder. It points the module path at bin/game, XDG_DATA_HOME at data and TMPDIR at tmp, and
 * TearDown restores all three, so every Fallback test sees the same candidate folders. Fallback
 * tests learn where a file landed from File::path, and check what became of files that were
 * already there.
 */
#include "velto/files/paths.h"

#include "platform/folders.h"
#include "support/planted_links.h"
#include "support/temp_dir.h"
#include "velto/files/file.h"
#include "velto/log_test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using test_support::write_file;
using velto::AbstractFile;
using velto::File;
using velto_test::slurp;

// True only when stat succeeds and the path is a folder; a missing path or a plain file gives
// false.
bool is_dir(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

TEST(SplitPath, FolderStemExtension)
{
    struct Case {
        const char* path;
        const char* folder;
        const char* stem;
        const char* extension;
    };
    // Either slash separates folders. The extension runs from the last dot of the final name, so
    // "name.tar.gz" keeps ".tar" in the stem. A dot in a folder name ("dir.d") is no extension, a
    // name that is only ".log" has an empty stem, and a trailing separator leaves stem and
    // extension empty.
    const Case cases[] = {
        {"dir\\name.tar.gz", "dir", "name.tar", ".gz"},
        {".log", "", "", ".log"},
        {"name", "", "name", ""},
        {"a/b\\c.txt", "a/b", "c", ".txt"},
        {"/abs/x.log.ini", "/abs", "x.log", ".ini"},
        {"dir.d/file", "dir.d", "file", ""},
        {"dir/", "dir", "", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        velto::SplitPath parts = velto::split_path(c.path);
        EXPECT_EQ(parts.folder, c.folder) << c.path;
        EXPECT_EQ(parts.stem, c.stem) << c.path;
        EXPECT_EQ(parts.extension, c.extension) << c.path;
    }
}

TEST(CreateDirectories, CreatesTheFolderPartOnly)
{
    test_support::TempDir dir;
    const std::string root = dir.path().string();
    struct Case {
        std::string path;
        std::vector<std::string> created;
        std::vector<std::string> absent;
    };
    // The part after the last separator counts as a file name and is never created. So "a/b/c.txt"
    // makes a and a/b, and "f\\g\\h" makes f and f/g but not h, while "d/e/" makes both because
    // its final part is empty. Empty and "." parts are skipped, and ".." steps back, so
    // l/../m/n.txt creates l and m.
    const Case cases[] = {
        {root + "/a/b/c.txt", {"a", "a/b"}, {"a/b/c.txt"}}, {root + "/d/e/", {"d", "d/e"}, {}},
        {root + "\\f\\g\\h", {"f", "f/g"}, {"f/g/h"}},      {root + "/i//./j/k.dat", {"i", "i/j"}, {"i/j/k.dat"}},
        {root + "/l/../m/n.txt", {"l", "m"}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(velto::create_directories(c.path.c_str())) << c.path;
        for (const std::string& f : c.created)
            EXPECT_TRUE(is_dir(root + "/" + f)) << f;
        for (const std::string& f : c.absent)
            EXPECT_FALSE(velto::file_exists((root + "/" + f).c_str())) << f;
    }
    EXPECT_TRUE(velto::create_directories("plain-name.txt"));  // no folder part: nothing to do
    write_file(root + "/blocker", "x");
    // A plain file standing where a needed folder must go makes the call fail.
    EXPECT_FALSE(velto::create_directories((root + "/blocker/sub/x.txt").c_str()));
}

// remove_tree accepts a trailing separator and deletes the whole tree, a read-only file included.
// It returns false for a path that no longer exists and for an empty one.
TEST(RemoveTree, DeletesEverythingReadOnlyFilesToo)
{
    test_support::TempDir dir;
    std::string tree = dir.file("tree");
    ASSERT_TRUE(velto::create_directories((tree + "/sub/deeper/").c_str()));
    write_file(tree + "/a.txt", "a");
    write_file(tree + "/sub/deeper/b.txt", "b");
    ::chmod((tree + "/sub/deeper/b.txt").c_str(), 0444);
    EXPECT_TRUE(velto::remove_tree((tree + "/").c_str()));
    EXPECT_FALSE(velto::file_exists(tree.c_str()));
    EXPECT_FALSE(velto::remove_tree(tree.c_str()));
    EXPECT_FALSE(velto::remove_tree(""));
}

// PathBuffer holds at most 260 characters plus the terminator: 250 + 10 fills it exactly, and one
// more character is refused with the size still 260. A refused assign of 261 leaves the earlier
// text in place, as the "aaa" check shows, and resize(3) cuts the text and terminates it.
TEST(PathBuffer, RefusesTextBeyondItsCapacity)
{
    velto::PathBuffer buffer;
    EXPECT_TRUE(buffer.assign(std::string(250, 'a')));
    EXPECT_TRUE(buffer.append("/123456789"));
    EXPECT_EQ(buffer.size(), 260u);
    EXPECT_FALSE(buffer.push_back('x'));
    EXPECT_EQ(buffer.size(), 260u);
    EXPECT_EQ(buffer.c_str()[260], '\0');
    EXPECT_FALSE(buffer.assign(std::string(261, 'b')));
    EXPECT_EQ(buffer.view().substr(0, 3), "aaa");
    buffer.resize(3);
    EXPECT_STREQ(buffer.c_str(), "aaa");
}

// Fall-back folders, with the executable, the data folder and the temporary folder in a
// temporary tree.
class Fallback : public ::testing::Test {
protected:
    // Only bin and tmp are created. The data folder is left missing, so tests can check whether
    // open_with_fallback creates it or is blocked by a file at its path.
    void SetUp() override
    {
        velto::create_directories((root + "/bin/").c_str());
        velto::create_directories((root + "/tmp/").c_str());
        platform::override_module_path(root + "/bin/game");
        saved_data_ = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
        saved_tmp_ = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        setenv("TMPDIR", (root + "/tmp").c_str(), 1);
    }
    void TearDown() override
    {
        platform::override_module_path("");
        restore("XDG_DATA_HOME", saved_data_);
        restore("TMPDIR", saved_tmp_);
    }
    // An unset variable was saved as empty, and an empty value is restored by unsetting. A
    // variable that was set but empty before the test therefore comes back unset.
    static void restore(const char* name, const std::string& value)
    {
        if (value.empty())
            unsetenv(name);
        else
            setenv(name, value.c_str(), 1);
    }

    test_support::TempDir dir;
    std::string root = dir.path().string();

private:
    std::string saved_data_, saved_tmp_;
};

// Opening for out | trunc first renames the existing x.log to x.prev.log, with the marker placed
// before the extension, and this replaces the older x.prev.log. The new run then writes to x.log.
TEST_F(Fallback, WritingKeepsThePreviousRunBeforeTheExtension)
{
    write_file(root + "/bin/x.log", "previous");
    write_file(root + "/bin/x.prev.log", "older");
    File f;
    ASSERT_TRUE(velto::open_with_fallback(f, "x.log", AbstractFile::out | AbstractFile::trunc));
    EXPECT_EQ(f.path(), root + "/bin/x.log");
    f.write("now", 3);
    f.close();
    EXPECT_EQ(slurp(root + "/bin/x.log"), "now");
    EXPECT_EQ(slurp(root + "/bin/x.prev.log"), "previous");
}

// A name that carries its own folder is opened in that folder when it accepts the file, not next
// to the executable.
TEST_F(Fallback, NameWithAFolderIsTriedThereFirst)
{
    velto::create_directories((root + "/own/").c_str());
    File f;
    ASSERT_TRUE(velto::open_with_fallback(f, (root + "/own/report.txt").c_str(), AbstractFile::out));
    EXPECT_EQ(f.path(), root + "/own/report.txt");
}

// For reading, copies in the data and temporary folders are ignored, so the open fails until the
// file exists next to the executable. A further call on the same File, which is still open, fails.
TEST_F(Fallback, ReadingLooksOnlyInTheExecutablesFolder)
{
    velto::create_directories((root + "/data/Veltomark/Petalines/").c_str());
    write_file(root + "/data/Veltomark/Petalines/x.log.ini", "elsewhere");
    write_file(root + "/tmp/x.log.ini", "elsewhere");
    File f;
    EXPECT_FALSE(velto::open_with_fallback(f, "x.log.ini", AbstractFile::in));
    write_file(root + "/bin/x.log.ini", "here");
    ASSERT_TRUE(velto::open_with_fallback(f, "x.log.ini", AbstractFile::in));
    EXPECT_EQ(f.path(), root + "/bin/x.log.ini");
    // A file that is open already is refused.
    EXPECT_FALSE(velto::open_with_fallback(f, "x.log.ini", AbstractFile::in));
}

TEST_F(Fallback, HeldFileGivesUniqueNamesCountedInBase36)
{
    std::vector<std::unique_ptr<File>> holders;
    // x.log and x_1 to x_9 are all held open by other File objects. The next free suffix is the
    // tenth, written "a" in base 36, which gives x_a.log.
    std::vector<std::string> held = {"x.log"};
    for (int i = 1; i <= 9; ++i)
        held.push_back("x_" + std::to_string(i) + ".log");
    for (const std::string& name : held) {
        holders.push_back(std::make_unique<File>());
        ASSERT_TRUE(holders.back()->open((root + "/bin/" + name).c_str(), AbstractFile::out));
    }
    File f;
    ASSERT_TRUE(velto::open_with_fallback(f, "x.log", AbstractFile::out | AbstractFile::trunc));
    EXPECT_EQ(f.path(), root + "/bin/x_a.log");
    // The held file was neither renamed to ".prev" nor cut.
    EXPECT_TRUE(velto::file_exists((root + "/bin/x.log").c_str()));
    EXPECT_FALSE(velto::file_exists((root + "/bin/x.prev.log").c_str()));
}

// A second copy of the program finds the first one's log held: the first copy's previous log
// stays, and the second one writes under a unique name.
TEST_F(Fallback, AHeldFileKeepsItsPreviousRun)
{
    write_file(root + "/bin/x.prev.log", "older");
    File first;
    ASSERT_TRUE(first.open((root + "/bin/x.log").c_str(), AbstractFile::out));
    File second;
    ASSERT_TRUE(velto::open_with_fallback(second, "x.log", AbstractFile::out | AbstractFile::trunc));
    // first holds x.log, so second gets x_1.log. x.prev.log keeps "older" because no rename took
    // place.
    EXPECT_EQ(second.path(), root + "/bin/x_1.log");
    EXPECT_EQ(slurp(root + "/bin/x.prev.log"), "older");
}

// Logs and reports may land in the shared temporary folder, where anybody can leave a link at
// their names: a file opened for writing is never one a link names.
TEST_F(Fallback, ALinkAtTheNameIsNeverWrittenThrough)
{
    // Every planted link kind is run under both out | trunc and plain out. Each round first
    // removes any earlier x.log and x.prev.log, so the link is all that stands at the name. The
    // written file must not be a symbolic link, the link's targets must stay untouched, and the
    // text must land at the path that open_with_fallback reports.
    for (const int mode : {AbstractFile::out | AbstractFile::trunc, int(AbstractFile::out)}) {
        for (const test_support::LinkKind kind : test_support::PlantedLinks::kinds()) {
            SCOPED_TRACE(test_support::link_kind_name(kind));
            test_support::TempDir victims;
            test_support::PlantedLinks links(victims.path());
            std::filesystem::remove(root + "/bin/x.log");
            std::filesystem::remove(root + "/bin/x.prev.log");
            links.plant(root + "/bin/x.log", kind);
            File f;
            ASSERT_TRUE(velto::open_with_fallback(f, "x.log", mode)) << mode;
            EXPECT_EQ(f.write("now", 3), 3);
            const std::string written = f.path();
            f.close();
            EXPECT_TRUE(links.untouched()) << mode;
            EXPECT_FALSE(std::filesystem::is_symlink(written)) << written;
            EXPECT_EQ(slurp(written), "now");
            std::filesystem::remove(written);
        }
    }
}

TEST_F(Fallback, ProgramFolderThatRefusesGivesTheDataFolder)
{
    // The module path now lies in a folder that does not exist, so the file goes to a nested
    // folder under the data folder, which gets created. fallback_folder reports that folder with a
    // trailing separator.
    platform::override_module_path(root + "/missing/bin/game");
    File f;
    ASSERT_TRUE(velto::open_with_fallback(f, "crash.txt", AbstractFile::out | AbstractFile::trunc));
    EXPECT_EQ(f.path(), root + "/data/Veltomark/Petalines/crash.txt");
    EXPECT_EQ(velto::fallback_folder(), root + "/data/Veltomark/Petalines/");
}

TEST_F(Fallback, TemporaryFolderWhenTheDataFolderRefuses)
{
    platform::override_module_path(root + "/missing/bin/game");
    // A plain file at the data folder's path blocks it, so the temporary folder from TMPDIR is
    // used next.
    write_file(root + "/data", "a file where the folder should be");
    File f;
    ASSERT_TRUE(velto::open_with_fallback(f, "crash.txt", AbstractFile::out));
    EXPECT_EQ(f.path(), root + "/tmp/crash.txt");
}

TEST_F(Fallback, FolderQueries)
{
    velto::PathBuffer buffer;
    // module_path returns the count of characters it wrote into the buffer. temp_path ends with a
    // separator while app_data_path does not, and an unknown folder id gives an empty path.
    // short_path returns the wide path as UTF-8 bytes, and performance_frequency reports
    // 1000000000 ticks per second.
    EXPECT_EQ(velto::module_path(buffer), static_cast<std::int32_t>((root + "/bin/game").size()));
    EXPECT_EQ(buffer.str(), root + "/bin/game");
    EXPECT_GT(velto::temp_path(buffer), 0);
    EXPECT_EQ(buffer.str(), root + "/tmp/");
    EXPECT_EQ(velto::app_data_path().str(), root + "/data");
    EXPECT_TRUE(velto::special_folder_path(12345).empty());
    velto::WPathBuffer wide(u"/d\u00e9j\u00e0");
    EXPECT_EQ(velto::short_path(wide).str(), "/d\xc3\xa9j\xc3\xa0");
    EXPECT_EQ(velto::performance_frequency(), 1000000000);
}

}  // namespace
