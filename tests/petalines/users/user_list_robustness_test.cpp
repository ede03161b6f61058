// Damaged and crafted profile files: an unreadable "user.dat" costs only the record, never the
// folder and its saved games; a damaged "users.id" is set aside and the rows read before the damage
// are kept; a row whose folder lies outside the profiles folder never has it removed.
#include "petalines/users/user_list.h"

#include "petalines/fixture/damaged_records.h"
#include "petalines/users/profiles_fixture.h"
#include "platform/saved_files.h"
#include "support/bounded_child.h"
#include "support/pipes_and_sockets.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <vector>

namespace {

using namespace velto::petalines;
using profiles_fixture::Bytes;
using profiles_fixture::index_row;
using profiles_fixture::Profiles;
using profiles_fixture::put_file;
using test_support::read_file;
namespace fs = std::filesystem;

std::string user_record(const std::string& name, const std::string& folder)
{
    return Bytes()
        .header()
        .i32(0)
        .counted(name)
        .counted(folder)
        .u8(0)
        .u32(1)
        .counted("first_screen")
        .u32(1)
        .counted("survival");
}

TEST(UserListRobustness, AnUnreadableRecordKeepsTheFolderAndItsSavedGames)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    Profiles names_only;
    const std::string whole = user_record("Ann", names_only.user_folder(0));
    const Case cases[] = {
        {"cut inside the flags", whole.substr(0, whole.size() - 12)},
        {"header only", Bytes().header()},
        {"flag count beyond the file", Bytes().header().i32(0).counted("Ann").counted("x").u8(1).u32(0x7FFFFFFF)},
        {"name length beyond the file", Bytes().header().i32(0).u32(0xFFFFFFF0)},
        {"empty file", ""},
        // What a crash leaves on a file system that allocates late; read as the older layout
        // without a header it would be a valid empty record.
        {"zero-filled", std::string(whole.size(), '\0')},
        {"without its header", whole.substr(21)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Profiles p;
        UserList list(p.folder);
        list.save_user(list.create_user("Ann"));
        list.create_user("Bob");
        put_file(p.user_folder(0) + "/adventure.game", "saved game");
        put_file(p.user_file(0), c.bytes);
        const std::string index_before = read_file(p.users_id());

        const auto user = list.load_user("Ann");
        ASSERT_TRUE(user);
        EXPECT_EQ(user->name, "Ann");
        EXPECT_EQ(user->folder, p.user_folder(0));
        EXPECT_TRUE(user->show_how_to);
        EXPECT_TRUE(user->flags.empty());
        EXPECT_TRUE(user->unlocked.empty());

        EXPECT_EQ(read_file(p.user_folder(0) + "/adventure.game"), "saved game");
        EXPECT_EQ(read_file(p.user_file(0) + ".bad"), c.bytes);
        EXPECT_EQ(read_file(p.users_id()), index_before);
        EXPECT_EQ(list.next_id(), 2);

        // The fresh record goes back into the same folder.
        list.save_user(user);
        EXPECT_EQ(list.load_user("Ann")->folder, p.user_folder(0));
    }
}

TEST(UserListRobustness, ADamagedIndexIsSetAsideAndTheRowsBeforeTheDamageKept)
{
    Profiles names_only;
    Bytes two_rows;
    two_rows.header().i32(7).i32(2);
    index_row(two_rows, "Ann", names_only.user_folder(0));
    index_row(two_rows, "Bob", names_only.user_folder(5));
    const std::string whole = two_rows;
    Bytes first_row;
    index_row(first_row, "Ann", names_only.user_folder(0));

    struct Case {
        const char* what;
        std::string bytes;
        std::set<std::string> kept;
        std::int32_t next_id;
    };
    const Case cases[] = {
        {"cut inside the second row", whole.substr(0, whole.size() - 3), {"Ann"}, 7},
        {"count far beyond the rows", Bytes().header().i32(7).i32(0x7FFFFFFF).raw(first_row), {"Ann"}, 7},
        {"negative count", Bytes().header().i32(7).i32(-1).raw(first_row), {}, 7},
        {"string length beyond the file", Bytes().header().i32(3).i32(1).u32(0xFFFFFFF0), {}, 3},
        {"next id only", Bytes().header().i32(4), {}, 4},
        {"negative next id", Bytes().header().i32(-9).i32(1).u32(0xFFFFFFF0), {}, 0},
        {"empty file", "", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Profiles p;
        fs::create_directories(p.folder);
        put_file(p.users_id(), c.bytes);

        UserList list(p.folder);
        EXPECT_EQ(list.names(), c.kept);
        EXPECT_EQ(list.next_id(), c.next_id);
        EXPECT_EQ(read_file(p.users_id() + ".bad"), c.bytes);

        // The index written anew reads back whole.
        UserList reopened(p.folder);
        EXPECT_EQ(reopened.names(), c.kept);
        EXPECT_EQ(reopened.next_id(), c.next_id);
        EXPECT_EQ(read_file(p.users_id() + ".bad"), c.bytes);
    }
}

// The players of a profiles folder whose index was lost: two saved users, one with a game.
struct TwoPlayers {
    Profiles p;
    std::string index;
    TwoPlayers()
    {
        UserList list(p.folder);
        for (const char* name : {"Ann", "Bob"}) {
            auto user = list.create_user(name);
            user->flags = {std::string("seen_by_") + name};
            user->unlocked = {"survival"};
            list.save_user(user);
        }
        put_file(p.user_folder(1) + "/adventure.game", "Bob's game");
        index = read_file(p.users_id());
    }
    // Every player back in their own folder with their record, nothing written over.
    void expect_everybody_kept(UserList& list)
    {
        EXPECT_EQ(list.names(), (std::set<std::string>{"Ann", "Bob"}));
        for (int id : {0, 1}) {
            const std::string name = id == 0 ? "Ann" : "Bob";
            const auto user = list.load_user(name);
            ASSERT_TRUE(user);
            EXPECT_EQ(user->folder, p.user_folder(id));
            EXPECT_EQ(user->flags, std::set<std::string>{"seen_by_" + name});
            EXPECT_EQ(user->unlocked, std::set<std::string>{"survival"});
        }
        EXPECT_EQ(read_file(p.user_folder(1) + "/adventure.game"), "Bob's game");
        EXPECT_FALSE(fs::exists(p.user_folder(2)));
        EXPECT_EQ(list.create_user("Cid")->folder, p.user_folder(2));
    }
};

TEST(UserListRobustness, AnIndexWithoutItsHeaderIsSetAsideAndNoPlayerIsLost)
{
    TwoPlayers names_only;
    const std::string whole = names_only.index;
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"zero-filled", std::string(whole.size(), '\0')},
        {"without its header", whole.substr(21)},
        {"emptied", ""},
        {"cut inside the header", whole.substr(0, 10)},
        {"first byte flipped", std::string(1, static_cast<char>(whole[0] ^ 0x20)) + whole.substr(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TwoPlayers players;
        put_file(players.p.users_id(), c.bytes);
        {
            UserList list(players.p.folder);
            players.expect_everybody_kept(list);
        }
        EXPECT_EQ(read_file(players.p.users_id() + ".bad"), c.bytes);
        // The index written anew reads whole.
        UserList reopened(players.p.folder);
        EXPECT_EQ(reopened.names(), (std::set<std::string>{"Ann", "Bob", "Cid"}));
        EXPECT_EQ(read_file(players.p.users_id() + ".bad"), c.bytes);
    }
    // A lost index altogether.
    TwoPlayers players;
    fs::remove(players.p.users_id());
    UserList list(players.p.folder);
    players.expect_everybody_kept(list);
}

TEST(UserListRobustness, RowsFindTheirNumberedFolderWhereverTheProfilesFolderWas)
{
    // Older files name folders by absolute paths, which go stale when the user-data folder moves
    // (a new home, a restored backup) or a byte of them is damaged.
    struct Case {
        const char* what;
        std::string folder;
        std::string user_file;
    };
    const Case cases[] = {
        {"relative", "1", "1/user.dat"},
        {"absolute in a moved folder", "/home/old/.local/share/Veltomark/Petalines/profiles/1",
         "/home/old/.local/share/Veltomark/Petalines/profiles/1/user.dat"},
        {"a Windows folder", "C:\\Documents and Settings\\All Users\\Veltomark\\Petalines\\profiles\\1",
         "C:\\Documents and Settings\\All Users\\Veltomark\\Petalines\\profiles\\1\\user.dat"},
        {"a damaged byte in the path", "/home/old/.loc\x01l/share/profiles/1",
         "/home/old/.loc\x01l/share/profiles/1/user.dat"},
        {"a damaged folder number", "/home/old/profiles/\x31x", "/home/old/profiles/1/user.dat"},
        {"both numbers damaged", "/home/old/profiles/?", "/home/old/profiles/?/user.dat"},
        {"trailing separator", "/home/old/profiles/1/", "/home/old/profiles/1//user.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TwoPlayers players;
        Bytes index;
        index.header().i32(2).i32(2);
        index_row(index, "Ann", "0");
        index.counted("Bob").counted(c.folder).counted(c.user_file);
        put_file(players.p.users_id(), index);
        {
            UserList list(players.p.folder);
            players.expect_everybody_kept(list);
        }
        EXPECT_FALSE(fs::exists(players.p.users_id() + ".bad"));
        // Written back relative to the profiles folder.
        Bytes expected;
        expected.header().i32(3).i32(3);
        index_row(expected, "Ann", "0");
        index_row(expected, "Bob", "1");
        index_row(expected, "Cid", "2");
        EXPECT_EQ(read_file(players.p.users_id()), expected.str());
    }
}

// Files that claim far more than the game ever writes (a name of a gigabyte backed by a sparse
// file, half a megabyte of name in an index the size bound admits, a record or a last-user file of a
// gigabyte) are set aside without being read whole, and no player is lost.
TEST(UserListRobustness, FilesAndNamesBeyondTheBoundsAreSetAsideUnread)
{
    const std::uint64_t gigabyte = std::uint64_t(1) << 30;
    struct Case {
        const char* what;
        std::string file;  // relative to the profiles folder
        std::string head;
        std::uint64_t size;
    };
    const Case cases[] = {
        {"an index whose first name claims a gigabyte", "users.id",
         Bytes().header().i32(2).i32(1).u32(gigabyte - 64).str(), gigabyte},
        {"an index within its bound whose name claims half of it", "users.id",
         Bytes().header().i32(2).i32(1).u32(512 << 10).str(), (512 << 10) + 64},
        {"a record whose name claims a gigabyte", "1/user.dat", Bytes().header().i32(0).u32(gigabyte - 64).str(),
         gigabyte},
        {"a record within its bound whose folder claims most of it", "1/user.dat",
         Bytes().header().i32(0).counted("Bob").u32(60 << 10).str(), (60 << 10) + 64},
        {"a last-user file whose name claims a gigabyte", "last_logged_user.dat",
         Bytes().header().u32(gigabyte - 64).str(), gigabyte},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TwoPlayers players;
        UserList(players.p.folder).set_last_user("Ann");
        const std::string path = players.p.folder + "/" + c.file;
        test_support::write_sparse_file(path, c.size, c.head);
        platform::start_saved_file_record();
        const std::int64_t before = test_support::bytes_read_by_process();
        {
            UserList list(players.p.folder);
            const std::string last = list.last_user();
            if (before >= 0) {
                EXPECT_LT(test_support::bytes_read_by_process() - before, 64 << 10);
            }
            EXPECT_EQ(last, c.file == "last_logged_user.dat" ? "" : "Ann");
            EXPECT_EQ(list.names(), (std::set<std::string>{"Ann", "Bob"}));
            const auto bob = list.load_user("Bob");
            ASSERT_TRUE(bob);
            EXPECT_EQ(bob->folder, players.p.user_folder(1));
            EXPECT_EQ(read_file(players.p.user_folder(1) + "/adventure.game"), "Bob's game");
        }
        // Kept beside as it was, and told.
        EXPECT_EQ(fs::file_size(path + ".bad"), c.size);
        const platform::SavedFileTroubles told = platform::take_saved_file_troubles();
        ASSERT_EQ(told.damaged.size(), 1u);
        EXPECT_EQ(told.damaged[0].file, path);
        EXPECT_EQ(told.damaged[0].kept_as, path + ".bad");
        if (fs::exists(path)) {
            EXPECT_LT(fs::file_size(path), 4096u);
        }
    }
}

// An index of as many rows as its size bound admits loads in work that grows as n log n: scanning
// the rows for each row made n * n / 2 comparisons, minutes at this size. Half the rows claim a
// folder another row has; some of those find theirs by the records in the numbered folders.
TEST(UserListRobustness, AnIndexOfAsManyRowsAsItsBoundAdmitsLoadsInLinearithmicWork)
{
    Profiles p;
    // Rows of "u<i>", "<i>" and "<i>/user.dat", 37 bytes each for five digits.
    const std::int32_t rows = static_cast<std::int32_t>((users_index_bounds.file_bytes - 21 - 8) / 37);
    ASSERT_LT(rows, 100000);
    Bytes index;
    index.header().i32(rows).i32(rows);
    for (std::int32_t i = 0; i < rows; ++i) {
        const std::string claimed = std::to_string(i % (rows / 2));
        index.counted("u" + std::to_string(i)).counted(claimed).counted(claimed + "/user.dat");
    }
    ASSERT_LE(index.str().size(), users_index_bounds.file_bytes);
    put_file(p.users_id(), index);
    // The records of twenty of the rows that lost their folder, in folders no row holds.
    for (std::int32_t i = 0; i < 20; ++i) {
        const std::int32_t row = rows - 1 - i;
        put_file(p.user_file(rows + i),
                 Bytes().header().i32(0).counted("u" + std::to_string(row)).counted("x").u8(1).u32(0).u32(0));
    }

    UserList list(p.folder);
    EXPECT_EQ(list.names().size(), static_cast<std::size_t>(rows));
    EXPECT_FALSE(fs::exists(p.users_id() + ".bad"));
    const double log_rows = std::log2(static_cast<double>(rows));
    EXPECT_LT(static_cast<double>(list.comparisons()), 8 * rows * log_rows) << list.comparisons();
    // Rows keep the folders they claimed first; those of the records found theirs.
    EXPECT_EQ(list.load_user("u0")->folder, p.user_folder(0));
    EXPECT_EQ(list.load_user("u" + std::to_string(rows / 2 - 1))->folder, p.user_folder(rows / 2 - 1));
    for (std::int32_t i = 0; i < 20; ++i)
        EXPECT_EQ(list.load_user("u" + std::to_string(rows - 1 - i))->folder, p.user_folder(rows + i)) << i;
}

TEST(UserListRobustness, TwoRowsNamingOneFolderDoNotShareIt)
{
    TwoPlayers players;
    Bytes index;
    index.header().i32(2).i32(2);
    index_row(index, "Ann", "0");
    index_row(index, "Bob", "0");
    put_file(players.p.users_id(), index);
    UserList list(players.p.folder);
    // Bob's record is found in the folder no other row has.
    players.expect_everybody_kept(list);
}

TEST(UserListRobustness, ADamagedLastUserFileIsSetAside)
{
    Profiles p;
    UserList list(p.folder);
    list.set_last_user("Ann");
    const std::string file = p.folder + "/last_logged_user.dat";
    const std::string whole = read_file(file);
    // Each damage is kept under a name of its own, the earlier copies too.
    const std::string damages[] = {std::string(whole.size(), '\0'), whole.substr(21), whole.substr(0, 23)};
    const char* const kept[] = {".bad", ".bad.1", ".bad.2"};
    for (std::size_t i = 0; i < std::size(damages); ++i) {
        put_file(file, damages[i]);
        EXPECT_EQ(list.last_user(), "");
        EXPECT_FALSE(fs::exists(file));
        for (std::size_t j = 0; j <= i; ++j)
            EXPECT_EQ(read_file(file + kept[j]), damages[j]) << kept[j];
    }
}

TEST(UserListRobustness, FoldersOutsideTheProfilesFolderAreNeverRemoved)
{
    Profiles p;
    const std::string outside = p.temp.file("outside");
    const std::string beside = p.temp.file("profiles_other");
    for (const std::string& folder : {outside, beside})
        put_file(folder + "/precious.txt", "keep me");
    fs::create_directories(p.folder);
    fs::create_directory_symlink(outside, p.folder + "/link");

    Bytes index;
    index.header().i32(1).i32(6);
    index_row(index, "absolute", outside);
    index_row(index, "climbing", p.folder + "/../outside");
    index_row(index, "beside", beside);
    index_row(index, "the profiles folder", p.folder);
    index_row(index, "its dot", p.folder + "/.");
    index_row(index, "through a link", p.folder + "/link");
    put_file(p.users_id(), index);
    put_file(p.folder + "/0/adventure.game", "another user's game");

    UserList list(p.folder);
    ASSERT_EQ(list.names().size(), 6u);
    const std::set<std::string> names = list.names();
    for (const std::string& name : names)
        list.delete_user(name);

    EXPECT_TRUE(list.names().empty());
    EXPECT_EQ(read_file(outside + "/precious.txt"), "keep me");
    EXPECT_EQ(read_file(beside + "/precious.txt"), "keep me");
    EXPECT_EQ(read_file(p.folder + "/0/adventure.game"), "another user's game");
    EXPECT_EQ(read_file(p.users_id()), Bytes().header().i32(1).i32(0).str());
}

TEST(UserListRobustness, UserFilesOutsideTheProfilesFolderAreNeitherWrittenNorMoved)
{
    Profiles p;
    const std::string outside = p.temp.file("outside/notes.txt");
    put_file(outside, "not a user record");
    Bytes index;
    index.header().i32(1).i32(1).counted("Ann").counted(p.user_folder(0)).counted(outside);
    put_file(p.users_id(), index);

    UserList list(p.folder);
    const auto user = list.load_user("Ann");
    ASSERT_TRUE(user);
    EXPECT_EQ(user->folder, p.user_folder(0));
    user->flags.insert("first_screen");
    list.save_user(user);
    EXPECT_EQ(read_file(outside), "not a user record");
    EXPECT_FALSE(fs::exists(outside + ".bad"));
}

TEST(UserListRobustness, ARowWithAFolderOutsideMovesTheUserIntoANumberedFolder)
{
    Profiles p;
    const std::string outside = p.temp.file("outside");
    put_file(outside + "/user.dat", user_record("Ann", outside));
    Bytes index;
    index.header().i32(4).i32(2);
    index_row(index, "Bob", p.user_folder(0));
    index_row(index, "Ann", outside);
    put_file(p.users_id(), index);

    UserList list(p.folder);
    const auto user = list.load_user("Ann");
    ASSERT_TRUE(user);
    EXPECT_EQ(user->folder, p.user_folder(4));
    EXPECT_TRUE(user->flags.empty()) << "a fresh record";
    EXPECT_EQ(list.next_id(), 5);
    Bytes expected;
    expected.header().i32(5).i32(2);
    index_row(expected, "Bob", "0");
    index_row(expected, "Ann", "4");
    EXPECT_EQ(read_file(p.users_id()), expected.str());

    list.save_user(user);
    EXPECT_TRUE(fs::exists(p.user_file(4)));
    EXPECT_EQ(read_file(outside + "/user.dat"), user_record("Ann", outside)) << "the old folder is left alone";
    EXPECT_EQ(list.load_user("Ann")->folder, p.user_folder(4));
}

TEST(UserListRobustness, ARecordClaimingAnotherNameOrFolderKeepsTheRowsOwn)
{
    Profiles p;
    UserList list(p.folder);
    list.save_user(list.create_user("Ann"));
    const std::string outside = p.temp.file("outside");
    put_file(p.user_file(0), user_record("Bob", outside));

    const auto user = list.load_user("Ann");
    ASSERT_TRUE(user);
    EXPECT_EQ(user->name, "Ann");
    EXPECT_EQ(user->folder, p.user_folder(0));
    EXPECT_EQ(user->flags, std::set<std::string>{"first_screen"}) << "the rest of the record is kept";
    EXPECT_EQ(user->unlocked, std::set<std::string>{"survival"});
    list.save_user(user);
    EXPECT_EQ(read_file(p.user_file(0)), user_record("Ann", "0"));
    EXPECT_FALSE(fs::exists(outside));
}

TEST(UserListRobustness, ALinkInsideAUserFolderIsRemovedWithoutWhatItPointsTo)
{
    Profiles p;
    const std::string outside = p.temp.file("outside");
    put_file(outside + "/precious.txt", "keep me");
    UserList list(p.folder);
    list.save_user(list.create_user("Ann"));
    fs::create_directory_symlink(outside, p.user_folder(0) + "/link");

    list.delete_user("Ann");
    EXPECT_FALSE(fs::exists(p.user_folder(0)));
    EXPECT_EQ(read_file(outside + "/precious.txt"), "keep me");
}

// A player short of space keeps the record on another disk, linked back: the link is the
// player's, so the record is read through it and saved through it, and the link stays.
TEST(UserListRobustness, ALinkedRecordIsReadAndSavedThroughTheLink)
{
    Profiles p;
    {
        UserList list(p.folder);
        list.save_user(list.create_user("Ann"));
    }
    const std::string elsewhere = p.temp.file("other disk/ann.dat");
    put_file(elsewhere, user_record("Ann", "0"));
    fs::remove(p.user_file(0));
    fs::create_symlink(elsewhere, p.user_file(0));
    platform::start_saved_file_record();

    UserList list(p.folder);
    const auto user = list.load_user("Ann");
    ASSERT_TRUE(user);
    EXPECT_EQ(user->folder, p.user_folder(0));
    EXPECT_EQ(user->flags, std::set<std::string>{"first_screen"});
    EXPECT_EQ(user->unlocked, std::set<std::string>{"survival"});

    user->flags.insert("map_hint");
    list.save_user(user);
    EXPECT_TRUE(fs::is_symlink(p.user_file(0)));
    EXPECT_EQ(fs::read_symlink(p.user_file(0)).string(), elsewhere);
    EXPECT_EQ(list.load_user("Ann")->flags, (std::set<std::string>{"first_screen", "map_hint"}));
    EXPECT_NE(read_file(elsewhere), user_record("Ann", "0"));
    EXPECT_EQ(list.next_id(), 1);
    EXPECT_TRUE(platform::take_saved_file_troubles().empty());
}

// A player folder moved to another disk and linked back: the same folder, its record and games
// read through the link, and the next save lands in the moved folder.
TEST(UserListRobustness, ALinkedPlayerFolderIsReadAndSavedThroughTheLink)
{
    Profiles p;
    {
        UserList list(p.folder);
        list.save_user(list.create_user("Bob"));
        const auto ann = list.create_user("Ann");
        ann->flags.insert("first_screen");
        list.save_user(ann);
    }
    put_file(p.user_folder(1) + "/adventure.game", "Ann's game");
    const std::string moved = p.temp.file("other disk/1");
    fs::create_directories(fs::path(moved).parent_path());
    fs::rename(p.user_folder(1), moved);
    fs::create_directory_symlink(moved, p.user_folder(1));
    const std::string index_before = read_file(p.users_id());
    platform::start_saved_file_record();

    UserList list(p.folder);
    const auto user = list.load_user("Ann");
    ASSERT_TRUE(user);
    EXPECT_EQ(user->folder, p.user_folder(1));
    EXPECT_EQ(user->flags, std::set<std::string>{"first_screen"});
    EXPECT_EQ(read_file(user->folder + "/adventure.game"), "Ann's game");
    EXPECT_EQ(read_file(p.users_id()), index_before) << "no new folder";
    EXPECT_EQ(list.next_id(), 2);

    user->unlocked.insert("survival");
    list.save_user(user);
    EXPECT_TRUE(fs::is_symlink(p.user_folder(1)));
    EXPECT_EQ(UserList(p.folder).load_user("Ann")->unlocked, std::set<std::string>{"survival"});
    EXPECT_NE(read_file(moved + "/user.dat").find("survival"), std::string::npos);
    EXPECT_EQ(std::distance(fs::directory_iterator(p.folder), fs::directory_iterator()), 3) << "users.id, 0 and 1";
    EXPECT_TRUE(platform::take_saved_file_troubles().empty());

    // Deleting the player removes the link, not the moved folder's games.
    list.delete_user("Ann");
    EXPECT_FALSE(fs::exists(fs::symlink_status(p.user_folder(1))));
    EXPECT_EQ(read_file(moved + "/adventure.game"), "Ann's game");
}

// A users.id whose next number is the largest there is: new players still get folders of their
// own, searching on from 0 past the top, and never one a row, a folder or a link already has.
TEST(UserListRobustness, AnIndexAtTheLargestNumberNeverGivesTwoPlayersOneFolder)
{
    constexpr std::int32_t top = std::numeric_limits<std::int32_t>::max();
    struct Case {
        const char* what;
        std::int32_t next_id;
        std::vector<std::int32_t> rows;           // rows named "row <number>", each with a record
        std::vector<std::int32_t> other_folders;  // folders no row names, each holding a game
        std::vector<std::int32_t> links;          // dangling links of numbered names
    };
    const Case cases[] = {
        {"the next number is the largest", top, {}, {}, {}},
        {"the top numbers taken", top - 2, {top, 0}, {top - 1, 2}, {top - 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Profiles p;
        Bytes index;
        index.header().i32(c.next_id).i32(static_cast<std::int32_t>(c.rows.size()));
        for (const std::int32_t row : c.rows) {
            index_row(index, "row " + std::to_string(row), std::to_string(row));
            put_file(p.user_file(row), user_record("row " + std::to_string(row), std::to_string(row)));
        }
        put_file(p.users_id(), index);
        for (const std::int32_t folder : c.other_folders)
            put_file(p.user_folder(folder) + "/adventure.game", "somebody's game");
        for (const std::int32_t link : c.links)
            fs::create_symlink(p.temp.file("gone"), p.user_folder(link));

        std::set<std::string> folders;
        {
            UserList list(p.folder);
            for (const char* name : {"Ann", "Bob", "Cid"}) {
                const auto user = list.create_user(name);
                user->flags.insert(std::string("flag of ") + name);
                list.save_user(user);
                EXPECT_TRUE(folders.insert(user->folder).second) << user->folder;
            }
        }
        UserList list(p.folder);
        for (const char* name : {"Ann", "Bob", "Cid"}) {
            const auto user = list.load_user(name);
            ASSERT_TRUE(user);
            EXPECT_EQ(user->flags, std::set<std::string>{std::string("flag of ") + name});
        }
        for (const std::int32_t row : c.rows)
            EXPECT_EQ(read_file(p.user_file(row)), user_record("row " + std::to_string(row), std::to_string(row)));
        for (const std::int32_t folder : c.other_folders) {
            EXPECT_EQ(read_file(p.user_folder(folder) + "/adventure.game"), "somebody's game");
            EXPECT_FALSE(fs::exists(p.user_file(folder)));
        }
        for (const std::int32_t link : c.links)
            EXPECT_TRUE(fs::is_symlink(p.user_folder(link)));
        // Never lower, never past the top.
        EXPECT_EQ(list.next_id(), c.next_id);
    }
}

// A row that names no numbered folder has no record the list may write: saving it is refused and
// recorded for the player to be told, like any file that cannot be saved.
TEST(UserListRobustness, ARefusedUserFileIsToldAsOneThatCannotBeSaved)
{
    Profiles p;
    const std::string outside = p.temp.file("outside");
    Bytes index;
    index.header().i32(1).i32(1);
    index_row(index, "Ann", outside);
    put_file(p.users_id(), index);
    platform::start_saved_file_record();

    UserList list(p.folder);
    auto ann = boost::make_shared<User>();
    ann->name = "Ann";
    list.save_user(ann);
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_EQ(platform::take_saved_file_troubles().unwritten.size(), 1u);
    platform::start_saved_file_record();
}

// A damaged record is kept under the first free name when something stands at "user.dat.bad", and
// the player is told that name. With no name free it is left whole: the player plays on with a
// fresh record this run, which is never written over the damaged bytes, and is told the record
// cannot be saved and what stands in the way.
TEST(UserListRobustness, ADamagedRecordIsKeptUnderAFreeNameOrNeverWrittenOver)
{
    for (const int folders : {1, 10}) {
        SCOPED_TRACE(std::to_string(folders) + " folders in the way");
        Profiles p;
        UserList list(p.folder);
        list.save_user(list.create_user("Ann"));
        const std::string damaged = Bytes().header().i32(0).u32(0xFFFFFFF0);
        put_file(p.user_file(0), damaged);
        for (int n = 0; n < folders; ++n)
            fs::create_directories(p.user_file(0) + ".bad" + (n == 0 ? "" : "." + std::to_string(n)) + "/inside");
        platform::start_saved_file_record();

        const auto user = list.load_user("Ann");
        ASSERT_TRUE(user);
        EXPECT_EQ(user->folder, p.user_folder(0));
        EXPECT_TRUE(user->flags.empty());
        user->flags.insert("first_screen");
        list.save_user(user);

        const platform::SavedFileTroubles told = platform::take_saved_file_troubles();
        if (folders == 1) {
            EXPECT_EQ(read_file(p.user_file(0) + ".bad.1"), damaged);
            ASSERT_EQ(told.damaged.size(), 1u);
            EXPECT_EQ(told.damaged[0].file, p.user_file(0));
            EXPECT_EQ(told.damaged[0].kept_as, p.user_file(0) + ".bad.1");
            EXPECT_TRUE(told.unwritten.empty());
            EXPECT_EQ(UserList(p.folder).load_user("Ann")->flags, std::set<std::string>{"first_screen"});
        } else {
            EXPECT_EQ(read_file(p.user_file(0)), damaged);
            EXPECT_TRUE(told.damaged.empty());
            ASSERT_EQ(told.unwritten.size(), 1u);
            EXPECT_EQ(told.unwritten[0].file, p.user_file(0));
            EXPECT_EQ(told.unwritten[0].in_the_way, p.user_file(0) + ".bad");
        }
        EXPECT_TRUE(fs::is_directory(p.user_file(0) + ".bad/inside"));
    }
    platform::start_saved_file_record();
}

// A pipe at a profile file's name, or a link to one, would hold the start for ever in the open: the
// list refuses it like a file that cannot be read, leaves it as it is, never writes over it, and
// the player is told which name to clear. Each case runs in a child, which an alarm ends should a
// read wait.
TEST(UserListRobustness, PipesAtTheProfileFilesAreNeitherWaitedOnNorWrittenOver)
{
    const struct {
        const char* what;
        std::string (*file)(const Profiles& p);
    } files[] = {
        {"users.id", [](const Profiles& p) { return p.users_id(); }},
        {"last_logged_user.dat", [](const Profiles& p) { return p.folder + "/last_logged_user.dat"; }},
        {"user.dat", [](const Profiles& p) { return p.user_file(0); }},
    };
    for (const auto& f : files) {
        for (const bool linked : {false, true}) {
            SCOPED_TRACE(std::string(f.what) + (linked ? ", a link to a pipe" : ", a pipe"));
            Profiles p;
            {
                UserList list(p.folder);
                const auto ann = list.create_user("Ann");
                ann->flags.insert("first_screen");
                list.save_user(ann);
                list.set_last_user("Ann");
            }
            const std::string file = f.file(p);
            const std::string pipe = p.temp.file("elsewhere.pipe");
            fs::remove(file);
            test_support::make_pipe(linked ? pipe : file);
            if (linked)
                fs::create_symlink(pipe, file);
            platform::start_saved_file_record();
            EXPECT_FINISHES_IN_CHILD({
                UserList list(p.folder);
                list.last_user();
                const auto ann = list.load_user("Ann");
                if (ann)
                    list.save_user(ann);
                list.set_last_user("Ann");
                list.create_user("Bob");
                const platform::SavedFileTroubles told = platform::take_saved_file_troubles();
                EXPECT_TRUE(told.damaged.empty());
                ASSERT_EQ(told.unwritten.size(), 1u);
                EXPECT_EQ(told.unwritten[0].file, file);
                EXPECT_EQ(told.unwritten[0].in_the_way, file);
            });
            EXPECT_EQ(fs::symlink_status(file).type(), linked ? fs::file_type::symlink : fs::file_type::fifo);
            for (const std::string& at : {file, pipe})
                for (const char* beside : {".bad", ".tmp"})
                    EXPECT_FALSE(fs::exists(fs::symlink_status(at + beside))) << at + beside;
        }
    }
    platform::start_saved_file_record();
}

TEST(UserListRobustness, EveryTruncationAndFlippedByteOfARecordEndsQuietly)
{
    Profiles names_only;
    const std::string whole = user_record("Ann", names_only.user_folder(0)).substr(21);
    User user;
    petalines_fixture::expect_damage_handled(
        whole, [&](velto::io::IStream& in) { read_user(in, user); }, [](velto::io::IStream&) {});
}

}  // namespace
