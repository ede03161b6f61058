/*
 * Exercises the registry calls against a store file chosen with set_store_file. Each test starts
 * with the store under a "sub" folder that does not exist yet, so the first write must also make
 * that folder. Most tests write, call reload or set_store_file to drop what is held in memory, and
 * read back to see what reached the file. The later tests check what happens to a store that is
 * damaged, oversized, unreadable or replaced by a pipe, using the saved-file trouble record, and
 * finally the change observer.
 */
#include "platform/registry/registry.h"

#include "platform/saved_files.h"
#include "support/bounded_child.h"
#include "support/pipes_and_sockets.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

class Registry : public ::testing::Test {
protected:
    void SetUp() override { platform::registry::set_store_file(file_); }
    // Points the store at a name in the same temporary folder that no test writes, so nothing
    // keeps using this test's file.
    void TearDown() override { platform::registry::set_store_file(dir_.file("unused.dat")); }

    // Fails the test but still returns a null handle if the create call does not succeed.
    HKEY create(const char* path)
    {
        HKEY key = nullptr;
        DWORD disposition = 0;
        EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, "Key", 0, KEY_ALL_ACCESS, nullptr, &key, &disposition),
                  ERROR_SUCCESS);
        return key;
    }
    static void set_dword(HKEY key, const char* name, DWORD v)
    {
        // ASSERT_EQ in a void helper only leaves the helper; the calling test goes on.
        ASSERT_EQ(RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4), ERROR_SUCCESS);
    }
    // Reads a value of HKEY_CURRENT_USER\<path> into a string; the type goes to `type`.
    static LSTATUS read(const char* path, const char* name, DWORD& type, std::string& bytes)
    {
        HKEY key = nullptr;
        LSTATUS r = RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key);
        if (r != ERROR_SUCCESS)
            return r;
        // Values longer than 256 bytes fail here with ERROR_MORE_DATA; on any failure `bytes`
        // keeps what it held before.
        BYTE buffer[256];
        DWORD size = sizeof buffer;
        r = RegQueryValueExA(key, name, nullptr, &type, buffer, &size);
        if (r == ERROR_SUCCESS)
            bytes.assign(reinterpret_cast<char*>(buffer), size);
        RegCloseKey(key);
        return r;
    }
    static DWORD as_dword(const std::string& bytes)
    {
        DWORD v = 0;
        EXPECT_EQ(bytes.size(), 4u);
        // Reads the four bytes in host order, the same order set_dword passed its DWORD in.
        std::memcpy(&v, bytes.data(), 4);
        return v;
    }

    test_support::TempDir dir_;
    std::string file_ = dir_.file("sub/registry.dat");
};

TEST_F(Registry, OpeningAMissingKeyFailsAndCreatingItMakesEveryLevel)
{
    HKEY key = nullptr;
    // A failed open must also leave the handle null.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Maker\\Game", 0, KEY_WRITE, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);

    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Maker\\Game", 0, "Key", 0, KEY_ALL_ACCESS, nullptr, &key,
                              &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    // Each ancestor made by the create above opens, and so does the full path spelled in other
    // case.
    for (const char* path : {"SOFTWARE", "SOFTWARE\\Maker", "software\\MAKER\\game"}) {
        HKEY opened = nullptr;
        EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &opened), ERROR_SUCCESS) << path;
        EXPECT_EQ(RegCloseKey(opened), ERROR_SUCCESS);
    }
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Maker\\Game", 0, "Key", 0, KEY_ALL_ACCESS, nullptr, &key,
                              &disposition),
              ERROR_SUCCESS);
    // A second create of an existing key, in different case, reports that it opened it.
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(key);
    // The same path under another root is a different key.
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Maker", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, ValuesKeepTheirTypeAndBytesAndNamesIgnoreCase)
{
    HKEY key = create("SOFTWARE\\Maker\\Game");
    set_dword(key, "MusicVolume", 85);
    const char text[] = "hello";
    // Five bytes, without the array's terminating zero.
    ASSERT_EQ(RegSetValueExA(key, "Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), 5), ERROR_SUCCESS);
    set_dword(key, "musicvolume", 40);  // replaces the first one
    RegCloseKey(key);

    DWORD type = 0;
    std::string bytes;
    // Both the upper-case name here and the lower-case one above reach the same value.
    ASSERT_EQ(read("SOFTWARE\\Maker\\Game", "MUSICVOLUME", type, bytes), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(as_dword(bytes), 40u);
    ASSERT_EQ(read("SOFTWARE\\Maker\\Game", "Text", type, bytes), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(bytes, "hello");  // stored exactly as given: no terminator added
    EXPECT_EQ(read("SOFTWARE\\Maker\\Game", "Missing", type, bytes), ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, QueryReportsSizesAndRefusesASmallBuffer)
{
    HKEY key = create("SOFTWARE\\Maker");
    const char text[] = "0123456789";
    ASSERT_EQ(RegSetValueExA(key, "Ten", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), 10), ERROR_SUCCESS);

    DWORD type = 0, size = 0;
    // A null data pointer only asks for the size.
    EXPECT_EQ(RegQueryValueExA(key, "Ten", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 10u);
    BYTE small[4] = {9, 9, 9, 9};
    size = sizeof small;
    // Too small a buffer fails, reports the size needed and copies nothing.
    EXPECT_EQ(RegQueryValueExA(key, "Ten", nullptr, &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(small[0], 9);  // nothing copied
    // A buffer without a size to go with it is refused outright.
    EXPECT_EQ(RegQueryValueExA(key, "Ten", nullptr, &type, small, nullptr), ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
}

TEST_F(Registry, ClosedAndUnknownHandlesAreRefused)
{
    HKEY key = create("SOFTWARE\\Maker");
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // The handle is no longer known after close, so each call on it is refused.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    DWORD v = 1;
    EXPECT_EQ(RegSetValueExA(key, "X", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4), ERROR_INVALID_HANDLE);
    HKEY sub = nullptr;
    EXPECT_EQ(RegOpenKeyExA(key, "Sub", 0, KEY_READ, &sub), ERROR_INVALID_HANDLE);
}

TEST_F(Registry, SubKeysOfAnOpenKeyAreFoundFromTheRoot)
{
    HKEY game = create("SOFTWARE\\Maker\\Game");
    HKEY test3d = nullptr;
    // Test3D is created relative to the open handle; the test then finds it by its full path from
    // the root.
    ASSERT_EQ(RegCreateKeyExA(game, "Test3D", 0, "Key", 0, KEY_ALL_ACCESS, nullptr, &test3d, nullptr), ERROR_SUCCESS);
    const char text[] = "device lost";
    ASSERT_EQ(RegSetValueExA(test3d, "RuntimeError", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), 11),
              ERROR_SUCCESS);
    RegCloseKey(test3d);
    RegCloseKey(game);

    DWORD type = 0;
    std::string bytes;
    ASSERT_EQ(read("SOFTWARE\\Maker\\Game\\Test3D", "RuntimeError", type, bytes), ERROR_SUCCESS);
    EXPECT_EQ(bytes, "device lost");
    // The value belongs to the subkey only, not to its parent.
    EXPECT_EQ(read("SOFTWARE\\Maker\\Game", "RuntimeError", type, bytes), ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, EverythingSurvivesARestartFromTheFile)
{
    HKEY key = create("SOFTWARE\\Maker\\Game");
    set_dword(key, "InProgress", 1);
    const std::string binary("a\0b\xff", 4);
    ASSERT_EQ(RegSetValueExA(key, "Blob", 0, REG_BINARY, reinterpret_cast<const BYTE*>(binary.data()), 4),
              ERROR_SUCCESS);
    RegCloseKey(key);
    HKEY empty = create("SOFTWARE\\Maker\\Empty");
    RegCloseKey(empty);

    // The file is already written after the writes and closes, and no temporary file is left
    // beside it.
    ASSERT_TRUE(std::filesystem::exists(file_));
    EXPECT_FALSE(std::filesystem::exists(file_ + ".tmp"));
    // Drops the in-memory store, so the reads below come from the file.
    platform::registry::reload();

    DWORD type = 0;
    std::string bytes;
    ASSERT_EQ(read("SOFTWARE\\Maker\\Game", "InProgress", type, bytes), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(as_dword(bytes), 1u);
    ASSERT_EQ(read("SOFTWARE\\Maker\\Game", "Blob", type, bytes), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(bytes, binary);
    HKEY opened = nullptr;
    // A key with no values survives the reload too.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Maker\\Empty", 0, KEY_READ, &opened), ERROR_SUCCESS);
    RegCloseKey(opened);
}

TEST_F(Registry, ADamagedFileIsKeptAsideAndTheStoreStartsEmpty)
{
    HKEY key = create("SOFTWARE\\Maker");
    set_dword(key, "A", 7);
    RegCloseKey(key);
    std::string bytes = test_support::read_file(file_);
    // Cutting off three bytes is enough for the whole file to be refused.
    bytes.resize(bytes.size() - 3);
    test_support::write_file(file_, bytes);
    platform::registry::reload();

    DWORD type = 0;
    std::string value;
    EXPECT_EQ(read("SOFTWARE\\Maker", "A", type, value), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(test_support::read_file(file_ + ".bad"), bytes);

    // Writing again makes a good file; the damaged one stays where it was put.
    key = create("SOFTWARE\\Maker");
    set_dword(key, "B", 8);
    RegCloseKey(key);
    // Reload proves the second write made a good file.
    platform::registry::reload();
    ASSERT_EQ(read("SOFTWARE\\Maker", "B", type, value), ERROR_SUCCESS);
    EXPECT_EQ(as_dword(value), 8u);
    EXPECT_EQ(test_support::read_file(file_ + ".bad"), bytes);

    // Damaged again while a folder stands at "<file>.bad": the bytes go to the next free name, the
    // folder stays, and the player is told that name.
    std::filesystem::remove(file_ + ".bad");
    std::filesystem::create_directories(file_ + ".bad/the player's");
    test_support::write_file(file_, bytes);
    platform::registry::reload();
    // The record starts after reload, yet the damage shows up in it below, so the file is read at
    // the first access (the read just after), not by reload.
    platform::start_saved_file_record();
    EXPECT_EQ(read("SOFTWARE\\Maker", "A", type, value), ERROR_FILE_NOT_FOUND);
    // The folder at ".bad" is passed over and the bytes go to ".bad.1".
    EXPECT_EQ(test_support::read_file(file_ + ".bad.1"), bytes);
    EXPECT_TRUE(std::filesystem::is_directory(file_ + ".bad/the player's"));
    const platform::SavedFileTroubles told = platform::take_saved_file_troubles();
    ASSERT_EQ(told.damaged.size(), 1u);
    EXPECT_EQ(told.damaged[0].kept_as, file_ + ".bad.1");
    EXPECT_TRUE(told.unwritten.empty());
    // Starts a fresh record so this test's troubles do not carry into later tests.
    platform::start_saved_file_record();
}

// A pipe at the store's name, or a link to one, would hold the start for ever in the open: it is
// refused at once like any file that cannot be read, left as it is, and the player is told the
// settings cannot be saved because of it. Each case runs in a child, which an alarm ends should the
// read wait.
TEST_F(Registry, APipeInPlaceOfTheStoreIsNeitherWaitedOnNorWrittenOver)
{
    // The pipe a link points at, away from the store's own name.
    const std::string pipe = dir_.file("elsewhere.pipe");
    test_support::make_pipe(pipe);
    std::filesystem::create_directories(dir_.file("sub"));
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "a link to a pipe" : "a pipe");
        const std::string store = dir_.file(linked ? "sub/linked.dat" : "sub/piped.dat");
        if (linked)
            std::filesystem::create_symlink(pipe, store);
        else
            test_support::make_pipe(store);
        platform::registry::set_store_file(store);
        // A fresh record for each case, so each case's troubles are counted alone.
        platform::start_saved_file_record();
        EXPECT_FINISHES_IN_CHILD({
            DWORD type = 0;
            std::string value;
            EXPECT_EQ(read("SOFTWARE\\Maker", "A", type, value), ERROR_FILE_NOT_FOUND);
            HKEY key = create("SOFTWARE\\Maker");
            set_dword(key, "B", 8);
            RegCloseKey(key);
            EXPECT_EQ(read("SOFTWARE\\Maker", "B", type, value), ERROR_SUCCESS);
            const platform::SavedFileTroubles told = platform::take_saved_file_troubles();
            EXPECT_TRUE(told.damaged.empty());
            ASSERT_EQ(told.unwritten.size(), 1u);
            EXPECT_EQ(told.unwritten[0].file, store);
            EXPECT_EQ(told.unwritten[0].in_the_way, store);
        });
        // Checked in the parent after the child is done: what stands at the name is unchanged.
        EXPECT_EQ(std::filesystem::symlink_status(store).type(),
                  linked ? std::filesystem::file_type::symlink : std::filesystem::file_type::fifo);
        // Neither the name nor the pipe gets a set-aside or temporary file beside it.
        for (const std::string& at : {store, pipe})
            for (const char* beside : {".bad", ".tmp"})
                EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(at + beside))) << at + beside;
    }
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    platform::start_saved_file_record();
}

// The player removes the pipe, as the box asks, while the game runs: there is nothing left to keep,
// and the next change of the settings writes the whole store at the name.
TEST_F(Registry, OnceThePipeIsRemovedTheStoreIsWrittenInTheSameRun)
{
    std::filesystem::create_directories(dir_.file("sub"));
    const std::string store = dir_.file("sub/piped.dat");
    // The pipe stands at the store's own name from the start.
    test_support::make_pipe(store);
    platform::registry::set_store_file(store);
    platform::start_saved_file_record();
    EXPECT_FINISHES_IN_CHILD({
        HKEY key = create("SOFTWARE\\Maker");
        set_dword(key, "A", 7);
        RegCloseKey(key);
        EXPECT_TRUE(std::filesystem::is_fifo(store));
        ASSERT_EQ(platform::take_saved_file_troubles().unwritten.size(), 1u);

        ASSERT_TRUE(std::filesystem::remove(store));
        key = create("SOFTWARE\\Maker");
        set_dword(key, "B", 8);
        RegCloseKey(key);
        ASSERT_TRUE(std::filesystem::is_regular_file(store));
        platform::registry::set_store_file(store);
        DWORD type = 0;
        std::string value;
        EXPECT_EQ(read("SOFTWARE\\Maker", "A", type, value), ERROR_SUCCESS);
        EXPECT_EQ(as_dword(value), 7u);
        EXPECT_EQ(read("SOFTWARE\\Maker", "B", type, value), ERROR_SUCCESS);
        EXPECT_EQ(as_dword(value), 8u);
        // No new trouble: the record learns the store was saved again.
        const platform::SavedFileTroubles told = platform::take_saved_file_troubles();
        EXPECT_TRUE(told.damaged.empty() && told.unwritten.empty());
        EXPECT_EQ(told.saved_again, std::vector<std::string>{store});
    });
    platform::start_saved_file_record();
}

// A store that is there but cannot be read may hold the player's settings: the run goes on in
// memory and the file (or whatever stands in its place) is never written over or moved.
TEST_F(Registry, AStoreThatCannotBeReadIsUsedInMemoryAndLeftAlone)
{
    HKEY key = create("SOFTWARE\\Maker");
    set_dword(key, "A", 7);
    RegCloseKey(key);
    // The bytes of a good store, used later to prove the file was never rewritten.
    const std::string saved = test_support::read_file(file_);

    const std::string folder = dir_.file("folder/registry.dat");
    std::filesystem::create_directories(folder);
    test_support::write_file(folder + "/inside", "x");
    struct Case {
        const char* what;
        std::string file;
        // Checks that whatever stood at the name is exactly as it was.
        std::function<bool()> untouched;
    };
    std::vector<Case> cases = {
        {"a folder", folder,
         [&] { return std::filesystem::is_directory(folder) && test_support::read_file(folder + "/inside") == "x"; }},
    };
    // Removes every permission from the good store written above.
    std::filesystem::permissions(file_, std::filesystem::perms::none);
    // The case is only added when reading is really denied; a privileged user reads the file all
    // the same.
    if (::access(file_.c_str(), R_OK) != 0)  // a privileged user reads it all the same
        cases.push_back({"a file without read permission", file_, [&] {
                             // Read permission has to come back first, or reading the file to
                             // compare it would fail.
                             std::filesystem::permissions(file_, std::filesystem::perms::owner_read);
                             return test_support::read_file(file_) == saved;
                         }});
    for (const Case& c : cases) {
        // Switching files drops what is in memory, so A from the earlier store is not seen.
        platform::registry::set_store_file(c.file);
        DWORD type = 0;
        std::string value;
        // An unreadable store reads as empty, but the write after it still succeeds in memory.
        EXPECT_EQ(read("SOFTWARE\\Maker", "A", type, value), ERROR_FILE_NOT_FOUND) << c.what;
        key = create("SOFTWARE\\Maker");
        set_dword(key, "B", 8);
        RegCloseKey(key);
        ASSERT_EQ(read("SOFTWARE\\Maker", "B", type, value), ERROR_SUCCESS) << c.what;
        EXPECT_EQ(as_dword(value), 8u);
        EXPECT_TRUE(c.untouched()) << c.what;
        // Not set aside and no temporary file: the unreadable file is never moved or written over.
        EXPECT_FALSE(std::filesystem::exists(c.file + ".bad")) << c.what;
        EXPECT_FALSE(std::filesystem::exists(c.file + ".tmp")) << c.what;
    }
}

// A settings store holds a few values. A file far beyond that (3 GB of nothing here) is damage: it
// is set aside unread, the run starts on defaults and the player is told, and later settings go
// to a new store.
TEST_F(Registry, AFileFarLargerThanAStoreIsKeptAsideUnread)
{
    std::filesystem::create_directories(dir_.file("sub"));
    // Three GiB.
    const std::uint64_t huge = std::uint64_t(3) << 30;
    // A sparse file of that size beginning with the given eight bytes, so it costs little disk
    // space.
    test_support::write_sparse_file(file_, huge, std::string("PLREG\0\0\1", 8));
    platform::registry::reload();
    platform::start_saved_file_record();

    // A negative figure means the count is not available, and the bound below is then skipped.
    const std::int64_t before = test_support::bytes_read_by_process();
    DWORD type = 0;
    std::string value;
    EXPECT_EQ(read("SOFTWARE\\Maker", "A", type, value), ERROR_FILE_NOT_FOUND);
    if (before >= 0) {
        // Less than 1 MiB read from a 3 GiB file shows the file was set aside without being read.
        EXPECT_LT(test_support::bytes_read_by_process() - before, 1 << 20);
    }
    // Moved rather than copied: nothing is left at the name, and ".bad" has the full size.
    EXPECT_FALSE(std::filesystem::exists(file_));
    EXPECT_EQ(std::filesystem::file_size(file_ + ".bad"), huge);
    const platform::SavedFileTroubles told = platform::take_saved_file_troubles();
    ASSERT_EQ(told.damaged.size(), 1u);
    EXPECT_EQ(told.damaged[0].file, file_);
    EXPECT_EQ(told.damaged[0].kept_as, file_ + ".bad");

    HKEY key = create("SOFTWARE\\Maker");
    set_dword(key, "B", 8);
    RegCloseKey(key);
    platform::registry::reload();
    ASSERT_EQ(read("SOFTWARE\\Maker", "B", type, value), ERROR_SUCCESS);
    EXPECT_EQ(as_dword(value), 8u);
    // The next write makes a new, small store at the name.
    EXPECT_LT(std::filesystem::file_size(file_), 1000u);
}

// The bound on a store's size is far above what a store holds: long values still come back.
TEST_F(Registry, AStoreWithLongValuesIsReadWhole)
{
    // Far longer than the 256-byte buffer of read(), so the value is queried here with a buffer of
    // its exact size.
    const std::string text(200000, 'x');
    HKEY key = create("SOFTWARE\\Maker");
    ASSERT_EQ(RegSetValueExA(key, "Long", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
                             static_cast<DWORD>(text.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
    platform::registry::reload();
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Maker", 0, KEY_READ, &key), ERROR_SUCCESS);
    std::string back(text.size(), '\0');
    DWORD type = 0, size = static_cast<DWORD>(back.size());
    EXPECT_EQ(RegQueryValueExA(key, "Long", nullptr, &type, reinterpret_cast<BYTE*>(back.data()), &size),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(back, text);
    // A store this large is still read as a good one, not set aside as damage.
    EXPECT_FALSE(std::filesystem::exists(file_ + ".bad"));
}

TEST_F(Registry, AnUnwritableFolderReportsTheFailure)
{
    test_support::write_file(dir_.file("plain"), "x");
    // The folder the store needs cannot be made because a file has that name.
    platform::registry::set_store_file(dir_.file("plain/registry.dat"));  // a file where a folder should be
    HKEY key = nullptr;
    EXPECT_EQ(
        RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Maker", 0, "Key", 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_ACCESS_DENIED);
}

TEST(RegistryDefaultFile, LivesInTheUserDataFolder)
{
    // The default path must end in a fixed folder pair and file name under the user's data folder.
    const std::string file = platform::registry::default_store_file();
    EXPECT_NE(file.find("/Veltomark/Petalines/registry.dat"), std::string::npos) << file;
}

}  // namespace

namespace {

TEST_F(Registry, TheObserverSeesEveryWrittenValueInOrder)
{
    std::vector<std::string> seen;
    // The observer is called once for each value written, with the key's full path including its
    // root and the name in the case the caller used.
    platform::registry::set_change_observer(
        [&](const std::string& path, const std::string& name) { seen.push_back(path + "|" + name); });
    HKEY key = create("SOFTWARE\\Maker");
    set_dword(key, "B", 1);
    set_dword(key, "a", 2);
    RegCloseKey(key);
    // An empty function stops the reports, so C below is never seen.
    platform::registry::set_change_observer({});
    key = create("SOFTWARE\\Maker");
    set_dword(key, "C", 3);
    RegCloseKey(key);
    // Creating and closing keys report nothing; only the two value writes appear, in the order
    // they were made.
    EXPECT_EQ(seen, (std::vector<std::string>{"HKEY_CURRENT_USER\\SOFTWARE\\Maker|B",
                                              "HKEY_CURRENT_USER\\SOFTWARE\\Maker|a"}));
}

}  // namespace
