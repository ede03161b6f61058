// The user list in its profiles folder: numbered folders that are never handed out twice,
// deletion moving the last row into place, the exact bytes of "users.id", "user.dat" and
// "last_logged_user.dat", and users whose record was never written.
#include "petalines/users/user_list.h"

#include "petalines/users/profiles_fixture.h"
#include "platform/debug_output.h"
#include "velto/kit/config/config_store.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace velto::petalines;
using profiles_fixture::Bytes;
using profiles_fixture::index_row;
using profiles_fixture::Profiles;
using profiles_fixture::put_file;
using test_support::read_file;

// With no index in the profiles folder the counter starts at zero, and each create_user takes the
// counter's value as its folder number, so Ann gets folder 0 and Bob folder 1.
TEST(UserList, WithoutAnIndexTheFirstUserGetsFolderZero)
{
    Profiles p;
    UserList list(p.folder);
    EXPECT_TRUE(list.names().empty());
    EXPECT_EQ(list.next_id(), 0);

    const auto ann = list.create_user("Ann");
    const auto bob = list.create_user("Bob");
    EXPECT_EQ(ann->folder, p.user_folder(0));
    EXPECT_EQ(bob->folder, p.user_folder(1));
    EXPECT_TRUE(ann->show_how_to);
    EXPECT_EQ(list.names(), (std::set<std::string>{"Ann", "Bob"}));

    Bytes expected;
    // In "users.id" the first 32-bit value after the header is the next folder number and the
    // second is the row count; the deletion test shows this with 3 and 2. Rows follow in creation
    // order, each with its folder number as text.
    expected.header().i32(2).i32(2);
    index_row(expected, "Ann", "0");
    index_row(expected, "Bob", "1");
    EXPECT_EQ(read_file(p.users_id()), expected.str());
    // The user's own folder waits for the first record.
    EXPECT_FALSE(std::filesystem::exists(p.user_folder(0)));
}

TEST(UserList, DeletingMovesTheLastRowIntoPlaceAndNumbersAreNeverReused)
{
    Profiles p;
    {
        UserList list(p.folder);
        for (const char* name : {"Ann", "Bob", "Cid"})
            list.save_user(list.create_user(name));
        put_file(p.user_folder(0) + "/adventure.game", "saved");

        // Ann was row 0, so Cid, the last row, moves into her slot; that is why the expected index
        // lists Cid before Bob. Her folder is removed along with the game saved in it, not only
        // "user.dat".
        list.delete_user("Ann");
        EXPECT_FALSE(std::filesystem::exists(p.user_folder(0)));
        EXPECT_TRUE(std::filesystem::exists(p.user_file(1)));
        // The counter stays at 3 after a deletion, so number 0 is never handed out again.
        EXPECT_EQ(list.next_id(), 3);

        Bytes expected;
        expected.header().i32(3).i32(2);
        index_row(expected, "Cid", "2");
        index_row(expected, "Bob", "1");
        EXPECT_EQ(read_file(p.users_id()), expected.str());

        // A name nobody has changes nothing but is written all the same.
        list.delete_user("Nobody");
        EXPECT_EQ(read_file(p.users_id()), expected.str());
    }
    UserList reopened(p.folder);
    EXPECT_EQ(reopened.names(), (std::set<std::string>{"Bob", "Cid"}));
    EXPECT_EQ(reopened.next_id(), 3);
    // The reopened list reads the counter back from the index, so Dan gets 3. Once Dan is deleted,
    // Eve gets 4, not Dan's freed 3.
    EXPECT_EQ(reopened.create_user("Dan")->folder, p.user_folder(3));
    reopened.delete_user("Dan");
    reopened.delete_user("Bob");
    EXPECT_EQ(reopened.create_user("Eve")->folder, p.user_folder(4));
}

TEST(UserList, IndexNumbersBelowExistingFoldersAreSkipped)
{
    // An index that was replaced or lost its numbering must not hand out a folder that already
    // holds somebody's games, nor one a row names.
    Profiles p;
    // The header claims next number 0 and one row, and that row names folder 1 by its full path.
    // Folder 0 already exists on disk.
    Bytes index;
    index.header().i32(0).i32(1);
    index_row(index, "Ann", p.user_folder(1));
    put_file(p.users_id(), index);
    put_file(p.user_folder(0) + "/adventure.game", "somebody's game");

    UserList list(p.folder);
    // Folder 0 is skipped because it exists on disk and folder 1 because a row names it, so Bob
    // lands in folder 2 and the counter moves past it to 3.
    EXPECT_EQ(list.create_user("Bob")->folder, p.user_folder(2));
    EXPECT_EQ(list.next_id(), 3);
    EXPECT_EQ(read_file(p.user_folder(0) + "/adventure.game"), "somebody's game");
}

TEST(UserList, UserRecordBytesAndReadingBack)
{
    Profiles p;
    UserList list(p.folder);
    auto user = list.create_user("Ann");
    user->show_how_to = false;
    user->flags = {"first_screen", "bouquets_buers_order"};
    user->unlocked = {"survival"};
    list.save_user(user);

    Bytes expected;
    // After the header and a 32-bit zero come the counted name, the counted folder text and one
    // byte for show_how_to. Then come the flags and the unlocked names, each as a 32-bit count
    // followed by counted strings.
    expected.header().i32(0).counted("Ann").counted("0").u8(0);
    // The flags are written sorted ("bouquets_buers_order" before "first_screen"), not in the
    // order they were assigned.
    expected.u32(2).counted("bouquets_buers_order").counted("first_screen");
    expected.u32(1).counted("survival");
    EXPECT_EQ(read_file(p.user_file(0)), expected.str());

    const auto loaded = list.load_user("Ann");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->name, "Ann");
    EXPECT_EQ(loaded->folder, p.user_folder(0));
    EXPECT_FALSE(loaded->show_how_to);
    EXPECT_EQ(loaded->flags, user->flags);
    EXPECT_TRUE(loaded->has_flag("first_screen"));
    // has_flag matches whole names only: "first" is a prefix of a stored flag but is not a flag
    // itself.
    EXPECT_FALSE(loaded->has_flag("first"));
    EXPECT_EQ(loaded->unlocked, user->unlocked);

    EXPECT_FALSE(list.load_user("Bob"));
    // A user not in the list is not written anywhere.
    auto stranger = boost::make_shared<User>();
    stranger->name = "Bob";
    // "Bob" has no row in the list, so save_user writes nothing, and folder 1 is never created.
    list.save_user(stranger);
    EXPECT_FALSE(std::filesystem::exists(p.user_folder(1)));
}

TEST(UserList, AUserWhoseRecordWasNeverWrittenComesBackFreshInTheSameFolder)
{
    Profiles p;
    UserList list(p.folder);
    // The user is created but never saved, so no "user.dat" exists for Ann.
    list.create_user("Ann");
    std::string debugger;
    // The capture is installed only around load_user and cleared right after, so later output is
    // not collected into this string.
    platform::set_debug_output_capture([&](std::string_view text) { debugger += text; });
    const auto user = list.load_user("Ann");
    platform::set_debug_output_capture({});
    // (The log's own line may come first: it writes to a debugger it sees too.)
    EXPECT_NE(debugger.find("\nRecreate User: Ann\n\n"), std::string::npos) << debugger;
    ASSERT_TRUE(user);
    EXPECT_EQ(user->name, "Ann");
    EXPECT_EQ(user->folder, p.user_folder(0));
    EXPECT_TRUE(user->show_how_to);
    EXPECT_TRUE(user->flags.empty());
    // Recreating a user takes no new number and adds no row: the counter stays at 1 and the list
    // still holds one name.
    EXPECT_EQ(list.next_id(), 1);
    EXPECT_EQ(list.names().size(), 1u);
}

TEST(UserList, LastUser)
{
    Profiles p;
    {
        UserList list(p.folder);
        // With no "last_logged_user.dat" yet, last_user returns an empty string.
        EXPECT_EQ(list.last_user(), "");
        list.set_last_user("Ann");
        EXPECT_EQ(read_file(p.folder + "/last_logged_user.dat"), Bytes().header().counted("Ann").str());
    }
    UserList reopened(p.folder);
    EXPECT_EQ(reopened.last_user(), "Ann");
    // Read again at every call.
    put_file(p.folder + "/last_logged_user.dat", Bytes().header().counted("Bob"));
    // The file was changed on disk after the first read, and the new name comes back, so the value
    // is not cached.
    EXPECT_EQ(reopened.last_user(), "Bob");
}

TEST(User, SurvivalIsOpenedByUnlockingOrByTheDebugSwitch)
{
    // The switch lives in the application-wide config. It is reset to false at the end so that
    // later tests see it off.
    velto::kit::ConfigStore& config = *velto::kit::application_config();
    const auto set_switch = [&](bool on) {
        config.set_bool("debug/@survival_always_enabled", on);
        config.values_added();
    };
    User plain;
    User unlocked;
    unlocked.unlocked = {"survival"};
    User other;
    other.unlocked = {"adventure"};

    set_switch(false);
    // With the switch off, only "survival" in unlocked enables survival; another unlocked name
    // such as "adventure" does not.
    EXPECT_FALSE(plain.survival_enabled());
    EXPECT_TRUE(unlocked.survival_enabled());
    EXPECT_FALSE(other.survival_enabled());

    set_switch(true);
    EXPECT_TRUE(plain.survival_enabled());
    EXPECT_TRUE(other.survival_enabled());
    set_switch(false);
}

}  // namespace
