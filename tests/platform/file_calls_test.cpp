/*
 * Tests the platform file layer: files opened with access, share and disposition arguments,
 * folders and listings, paths matched without regard to case or separator, error codes and texts,
 * and the per-user data folders. Errors are read through last_error, compared with errno values or
 * the layer's own not_a_regular_file. Holders exclude other writers while open, and opens that may
 * create a file refuse a link at its name. Opens that could wait on a pipe run in a bounded child,
 * so a wait fails the test instead of hanging it.
 */
#include "platform/files.h"
#include "platform/folders.h"
#include "support/bounded_child.h"
#include "support/pipes_and_sockets.h"
#include "support/planted_links.h"
#include "support/scoped_variable.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace platform;
using test_support::read_file;
using test_support::write_file;

// The holder writes and shares only reading, which decides each later open, move and delete in
// this test.
TEST(FileCalls, WriterWithoutWriteSharingExcludesOtherWriters)
{
    test_support::TempDir dir;
    std::string path = dir.file("held.log");
    write_file(path, "precious");
    FileHandle holder = open_file(path.c_str(), access_write, share_read, Disposition::open_always);
    ASSERT_NE(holder, invalid_file);

    // A second writer is refused, and its refused create_always leaves the contents alone.
    EXPECT_EQ(open_file(path.c_str(), access_write, share_read, Disposition::create_always), invalid_file);
    // The refusal is EBUSY; create_always was refused before truncating, so the contents stay.
    EXPECT_EQ(last_error(), EBUSY);
    EXPECT_EQ(read_file(path), "precious");
    // Neither renamed nor deleted while held.
    EXPECT_FALSE(move_file(path.c_str(), dir.file("moved.log").c_str()));
    EXPECT_FALSE(delete_file(path.c_str()));
    // Readers share.
    FileHandle reader = open_file(path.c_str(), access_read, share_read | share_write, Disposition::open_existing);
    ASSERT_NE(reader, invalid_file);
    char buffer[16];
    std::uint32_t got = 0;
    EXPECT_TRUE(platform::read_file(reader, buffer, sizeof buffer, &got));
    EXPECT_EQ(std::string(buffer, got), "precious");
    EXPECT_TRUE(close_file(reader));

    EXPECT_TRUE(close_file(holder));
    // Once the holder is closed the same move succeeds.
    EXPECT_TRUE(move_file(path.c_str(), dir.file("moved.log").c_str()));
}

TEST(FileCalls, AHeldReaderKeepsWritersOut)
{
    test_support::TempDir dir;
    std::string path = dir.file("Texts.xml");
    // Holding for reading only opens files that exist.
    EXPECT_EQ(open_file_held_for_reading(path.c_str()), invalid_file);  // existing files only
    write_file(path, "<texts/>");

    // The name is given in another case and still reaches Texts.xml.
    FileHandle held = open_file_held_for_reading(dir.file("TEXTS.XML").c_str());
    ASSERT_NE(held, invalid_file);
    // Another reader may read; a writer that does not share writing is refused.
    FileHandle second = open_file_held_for_reading(path.c_str());
    ASSERT_NE(second, invalid_file);
    EXPECT_TRUE(close_file(second));
    EXPECT_EQ(open_file(path.c_str(), access_write, share_read, Disposition::create_always), invalid_file);
    EXPECT_EQ(last_error(), EBUSY);
    EXPECT_EQ(read_file(path), "<texts/>");
    EXPECT_TRUE(close_file(held));

    // A writer holding the file keeps a new holder out.
    FileHandle writer = open_file(path.c_str(), access_write, share_read, Disposition::open_always);
    ASSERT_NE(writer, invalid_file);
    EXPECT_EQ(open_file_held_for_reading(path.c_str()), invalid_file);
    EXPECT_EQ(last_error(), EBUSY);
    EXPECT_TRUE(close_file(writer));
}

TEST(FileCalls, DispositionsAndPositions)
{
    // open_existing on a missing file fails with ENOENT; open_always then creates it.
    test_support::TempDir dir;
    std::string path = dir.file("d.bin");
    EXPECT_EQ(open_file(path.c_str(), access_read, share_read, Disposition::open_existing), invalid_file);
    EXPECT_EQ(last_error(), ENOENT);
    FileHandle f = open_file(path.c_str(), access_read | access_write, share_read, Disposition::open_always);
    ASSERT_NE(f, invalid_file);
    std::uint32_t done = 0;
    EXPECT_TRUE(platform::write_file(f, "0123456789", 10, &done));
    EXPECT_EQ(done, 10u);
    EXPECT_EQ(file_size(f), 10);
    // Traced: ten bytes written, seek to 4, truncate there leaves 4 bytes; -2 from the end gives
    // 2, and -5 from 2 would be -3, so the seek fails with -1.
    EXPECT_EQ(seek_file(f, 4, Origin::begin), 4);
    EXPECT_TRUE(truncate_file(f));
    EXPECT_EQ(file_size(f), 4);
    EXPECT_EQ(seek_file(f, -2, Origin::end), 2);
    EXPECT_EQ(seek_file(f, -5, Origin::current), -1);
    EXPECT_TRUE(flush_file(f));
    EXPECT_TRUE(close_file(f));
    // Closing invalid_file fails.
    EXPECT_FALSE(close_file(invalid_file));
    EXPECT_EQ(read_file(path), "0123");
    // A folder is not a file.
    EXPECT_EQ(open_file(dir.path().string().c_str(), access_read, share_read, Disposition::open_existing),
              invalid_file);
}

// An open that may create the file refuses a link at the name; reading goes through links.
// create_fresh_file replaces whatever stood at the name except a folder.
TEST(FileCalls, FilesThatMayBeCreatedAreNeverReachedThroughALink)
{
    // For each kind of link planted at the name, by PlantedLinks, in its own folder.
    for (const test_support::LinkKind kind : test_support::PlantedLinks::kinds()) {
        SCOPED_TRACE(test_support::link_kind_name(kind));
        test_support::TempDir dir;
        test_support::PlantedLinks links(dir.file("victims"));
        const std::string path = dir.file("made.log");
        links.plant(path, kind);
        for (const Disposition disposition : {Disposition::open_always, Disposition::create_always}) {
            EXPECT_EQ(open_file(path.c_str(), access_write, share_read, disposition), invalid_file);
            // Both dispositions that may create the file are refused with ELOOP.
            EXPECT_EQ(last_error(), ELOOP);
        }
        // Reading through a link to a file is allowed.
        if (kind == test_support::LinkKind::to_file) {
            const FileHandle reader = open_file(path.c_str(), access_read, share_read, Disposition::open_existing);
            EXPECT_NE(reader, invalid_file);
            close_file(reader);
        }
        // create_fresh_file puts a new regular file at the name instead of the link, and the
        // link's targets stay untouched.
        const FileHandle fresh = create_fresh_file(path.c_str());
        ASSERT_NE(fresh, invalid_file);
        std::uint32_t done = 0;
        EXPECT_TRUE(platform::write_file(fresh, "new", 3, &done));
        close_file(fresh);
        EXPECT_TRUE(links.untouched());
        EXPECT_FALSE(std::filesystem::is_symlink(path));
        EXPECT_EQ(read_file(path), "new");
    }
    test_support::TempDir dir;
    std::filesystem::create_directories(dir.file("folder/inside"));
    // A folder at the name is not replaced, and what it holds stays.
    EXPECT_EQ(create_fresh_file(dir.file("folder").c_str()), invalid_file);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder/inside")));
}

TEST(FileCalls, FoldersAttributesAndListing)
{
    test_support::TempDir dir;
    std::string sub = dir.file("Sub");
    EXPECT_TRUE(create_directory(sub.c_str()));
    // A second create of the same folder fails.
    EXPECT_FALSE(create_directory(sub.c_str()));
    // Sub was created, yet sub is found.
    EXPECT_TRUE(is_directory(dir.file("sub").c_str()));  // found without regard to case
    write_file(sub + "/f.txt", "12345");
    EXPECT_FALSE(is_read_only((sub + "/f.txt").c_str()));
    EXPECT_NE(file_write_time((sub + "/f.txt").c_str()), 0u);
    // A missing file has write time 0.
    EXPECT_EQ(file_write_time((sub + "/none").c_str()), 0u);

    std::vector<DirectoryEntry> entries;
    // The listing path uses a backslash and the lower-case name and still reaches Sub.
    ASSERT_TRUE(list_directory((dir.path().string() + "\\sub").c_str(), entries));
    std::vector<std::string> names;
    for (const DirectoryEntry& e : entries) {
        names.push_back(e.name);
        if (e.name == "f.txt") {
            EXPECT_FALSE(e.is_directory);
            EXPECT_EQ(e.size, 5u);
        }
        if (e.name == ".") {
            EXPECT_TRUE(e.is_directory);
        }
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "f.txt"}));
    // A folder that still holds a file cannot be removed; the file is deleted by its upper-case
    // name, then removal succeeds and the folder can no longer be listed.
    EXPECT_FALSE(remove_directory(sub.c_str()));
    EXPECT_TRUE(delete_file((sub + "/F.TXT").c_str()));
    EXPECT_TRUE(remove_directory(sub.c_str()));
    EXPECT_FALSE(list_directory(sub.c_str(), entries));
}

TEST(FileCalls, PathsAreFoundWithoutRegardToCaseOrSeparator)
{
    test_support::TempDir dir;
    const std::string root = dir.path().string();
    ASSERT_TRUE(create_directory((root + "/Data").c_str()));
    ASSERT_TRUE(create_directory((root + "/Data/Sounds").c_str()));
    write_file(root + "/Data/Sounds/Pop.ogg", "x");
    // Two names that differ only in case, to see which one a case-blind lookup takes.
    write_file(root + "/Data/b.TXT", "upper");
    write_file(root + "/Data/B.txt", "other");
    struct Case {
        std::string given;
        std::string expected;
    };
    // Existing components take their case on disk, and missing ones (missing, Deeper, new.ogg)
    // keep the given spelling. Of B.txt and b.TXT the first in byte order wins, 'B' (0x42) before
    // 'b' (0x62). Dot components stay as written, and backslashes become slashes.
    const Case cases[] = {
        {root + "/Data/Sounds/Pop.ogg", root + "/Data/Sounds/Pop.ogg"},
        {root + "\\data\\SOUNDS\\pop.OGG", root + "/Data/Sounds/Pop.ogg"},
        {root + "/data/sounds/new.ogg", root + "/Data/Sounds/new.ogg"},
        {root + "/data/missing/Deeper/x.ogg", root + "/Data/missing/Deeper/x.ogg"},
        {root + "/data/b.txt", root + "/Data/B.txt"},  // first variant in byte order
        {root + "/data/./sounds/../sounds/pop.ogg", root + "/Data/./Sounds/../Sounds/Pop.ogg"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolve_path(c.given.c_str()), c.expected) << c.given;
    // A null path resolves to an empty string, as the empty one does.
    EXPECT_EQ(resolve_path(nullptr), "");
}

TEST(FileCalls, SystemErrorTexts)
{
    EXPECT_EQ(system_error_text(ENOENT), "No such file or directory");
    // A code with no known meaning still gets some text.
    EXPECT_FALSE(system_error_text(123456).empty());
    set_last_error(EACCES);
    EXPECT_EQ(last_error(), EACCES);
    // The page size is at least 4096 bytes.
    EXPECT_GE(page_size(), 4096u);
}

TEST(Folders, ExecutableTempAndDataFolders)
{
    EXPECT_NE(module_path().find("platform_tests"), std::string::npos);
    // An overridden module path is reported as given, and an empty override brings back the real
    // one.
    override_module_path("/opt/game/bin/petalines");
    EXPECT_EQ(module_path(), "/opt/game/bin/petalines");
    override_module_path("");
    EXPECT_NE(module_path().find("platform_tests"), std::string::npos);

    test_support::TempDir dir;
    test_support::ScopedVariable tmpdir("TMPDIR", dir.path().string());
    // A null value unsets the variable for the scope of the ScopedVariable.
    test_support::ScopedVariable data("XDG_DATA_HOME", nullptr);
    {
        test_support::ScopedVariable home("HOME", "/home/player");
        // With XDG_DATA_HOME unset the data folder is HOME/.local/share; an absolute XDG_DATA_HOME
        // is taken as it is, a relative one is ignored, and the unknown id 5 gives an empty
        // string.
        EXPECT_EQ(special_folder(csidl_appdata), "/home/player/.local/share");
        setenv("XDG_DATA_HOME", "/srv/data", 1);
        EXPECT_EQ(special_folder(csidl_common_appdata), "/srv/data");
        setenv("XDG_DATA_HOME", "relative/ignored", 1);
        EXPECT_EQ(special_folder(csidl_local_appdata), "/home/player/.local/share");
        EXPECT_EQ(special_folder(5), "");
        unsetenv("XDG_DATA_HOME");
    }
    // Without a home the per-user files still have one folder, of this user.
    const std::string without_home = temp_folder() + "petalines-data-" + std::to_string(getuid());
    // An empty or relative HOME counts as no home, and so does an unset one below.
    for (const char* home : {"", "relative"}) {
        test_support::ScopedVariable variable("HOME", home);
        EXPECT_EQ(special_folder(csidl_appdata), without_home) << home;
    }
    test_support::ScopedVariable home("HOME", nullptr);
    EXPECT_EQ(special_folder(csidl_common_appdata), without_home);
    // An empty text is what this call gives here, with the fallback folder in use.
    EXPECT_EQ(data_folder_problem(), "");

    std::string temp = temp_folder();
    EXPECT_EQ(temp.back(), '/');
}

// Something at a file's name that is no regular file: a pipe (whose open waits for its other end
// for ever), a socket, a device, each at the name itself or behind a link.
struct Unopenable {
    const char* name;
    void (*make)(const std::string& at, const test_support::TempDir& dir);
    bool device = false;  // may be written to (a log sent to /dev/null), never read
};

// Four things at a name: a pipe, a socket, a link to a pipe made beside it, and a link to
// /dev/null, the only one marked as a device.
const Unopenable unopenables[] = {
    {"pipe", [](const std::string& at, const test_support::TempDir&) { test_support::make_pipe(at); }},
    {"socket", [](const std::string& at, const test_support::TempDir&) { test_support::make_socket(at); }},
    {"link to a pipe",
     [](const std::string& at, const test_support::TempDir& dir) {
         test_support::make_pipe(dir.file("elsewhere.pipe"));
         std::filesystem::create_symlink(dir.file("elsewhere.pipe"), at);
     }},
    {"link to a device",
     [](const std::string& at, const test_support::TempDir&) { std::filesystem::create_symlink("/dev/null", at); },
     true},
};

// Every opener of the file layer refuses them at once, with its own error, never waiting: each
// open runs in a child that an alarm ends should it wait.
TEST(FileCalls, WhatIsNoRegularFileIsRefusedWithoutWaiting)
{
    // Each kind gets a fresh folder, so nothing made for one kind is at the name for the next.
    for (const Unopenable& kind : unopenables) {
        SCOPED_TRACE(kind.name);
        test_support::TempDir dir;
        const std::string path = dir.file("users.id");
        kind.make(path, dir);
        // The opens run in a bounded child: opening a pipe could wait for its writer, and the
        // bound turns a wait into a failure instead of a hung test.
        EXPECT_FINISHES_IN_CHILD({
            EXPECT_EQ(open_for_reading(path.c_str()), invalid_file);
            EXPECT_EQ(last_error(), not_a_regular_file);
            for (const auto disposition : {Disposition::open_existing, Disposition::open_always}) {
                for (const unsigned access : {access_read, access_write, access_read | access_write}) {
                    // Writing to the device is allowed, so that one combination is left out here
                    // and checked by itself below.
                    if (kind.device && access == access_write)
                        continue;
                    // Every other access with either disposition is refused with
                    // not_a_regular_file.
                    EXPECT_EQ(open_file(path.c_str(), access, share_read, disposition), invalid_file);
                    EXPECT_EQ(last_error(), not_a_regular_file);
                }
            }
            std::string bytes = "left over";
            EXPECT_FALSE(read_regular_file(path.c_str(), bytes, 1024));
            EXPECT_EQ(bytes, "");
            EXPECT_FALSE(is_regular_file(path.c_str()));
            if (kind.device) {
                const FileHandle written = open_file(path.c_str(), access_write, share_read,
                                                     Disposition::open_existing);
                EXPECT_NE(written, invalid_file);
                close_file(written);
            }
        });
        // The thing at the name is what it was.
        EXPECT_FALSE(std::filesystem::is_regular_file(path));
    }
    // The layer's own error code has its own text.
    EXPECT_EQ(system_error_text(not_a_regular_file), "Not a regular file");
}

// A document reader may read a device (its reader bounds what it takes), but never a pipe or a
// socket; a regular file is read by every opener, the whole of it within its bound only.
TEST(FileCalls, DocumentReadersTakeDevicesButNoPipes)
{
    test_support::TempDir dir;
    test_support::make_pipe(dir.file("pipe"));
    test_support::make_socket(dir.file("socket"));
    // Pipe and socket stay refused even by the reader that takes devices; they run in a bounded
    // child because opening a pipe could wait.
    EXPECT_FINISHES_IN_CHILD({
        for (const char* name : {"pipe", "socket"}) {
            EXPECT_EQ(open_for_reading(dir.file(name).c_str(), Readable::files_and_devices), invalid_file) << name;
            EXPECT_EQ(last_error(), not_a_regular_file) << name;
        }
    });
    // With files_and_devices a device such as /dev/zero opens, but a folder is refused with
    // EISDIR.
    const FileHandle device = open_for_reading("/dev/zero", Readable::files_and_devices);
    EXPECT_NE(device, invalid_file);
    close_file(device);
    EXPECT_EQ(open_for_reading(dir.path().c_str(), Readable::files_and_devices), invalid_file);
    EXPECT_EQ(last_error(), EISDIR);

    write_file(dir.file("plain"), "twelve bytes");
    std::string bytes;
    // A twelve-byte file fits a bound of 12 bytes; with a bound of 11 the read fails with EFBIG.
    EXPECT_TRUE(read_regular_file(dir.file("plain").c_str(), bytes, 12));
    EXPECT_EQ(bytes, "twelve bytes");
    EXPECT_FALSE(read_regular_file(dir.file("plain").c_str(), bytes, 11));
    EXPECT_EQ(last_error(), EFBIG);
    std::filesystem::create_symlink(dir.file("plain"), dir.file("link"));
    // Plain reading follows a link to a regular file.
    const FileHandle linked = open_file(dir.file("link").c_str(), access_read, share_read, Disposition::open_existing);
    EXPECT_NE(linked, invalid_file);
    close_file(linked);
}

}  // namespace
