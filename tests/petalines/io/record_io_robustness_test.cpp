// A player's name has one bound in every file that names players (the user list, the player's
// record, the last player, the high-score tables), whatever longer strings (paths) the file may
// hold beside it: a name at the bound reads from each, a byte more is damage in each. No writer
// writes a longer one, so a name one file took never makes another file unreadable, nor costs the
// other players their scores.
#include "petalines/io/record_io.h"

#include "petalines/scores/high_score_table.h"
#include "petalines/users/user_list.h"
#include "platform/saved_files.h"
#include "support/temp_dir.h"
#include "velto/io/stream_fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace velto::petalines;
using stream_fixtures::Bytes;
using test_support::read_file;
namespace fs = std::filesystem;

// The files of a profiles folder, each written as an earlier build wrote it.
struct Folder {
    test_support::TempDir temp;
    std::string profiles = temp.file("profiles");
    std::string users_id = profiles + "/users.id";
    std::string last_user = profiles + "/last_logged_user.dat";
    std::string table = profiles + "/adventure.hs";
    std::string record(int id) const { return profiles + "/" + std::to_string(id) + "/user.dat"; }

    Folder() { fs::create_directories(profiles + "/0"); }
    void put(const std::string& file, const std::string& bytes) const
    {
        fs::create_directories(fs::path(file).parent_path());
        test_support::write_file(file, bytes);
    }
    // The files set aside in the folder.
    std::set<std::string> set_aside() const
    {
        std::set<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(profiles))
            if (entry.path().string().find(".bad") != std::string::npos)
                found.insert(entry.path().string());
        return found;
    }
};

Bytes& index_row(Bytes& bytes, const std::string& name, const std::string& folder)
{
    return bytes.counted(name).counted(folder).counted(folder + "/user.dat");
}

std::string user_record(const std::string& name, const std::string& folder)
{
    return Bytes().header().i32(0).counted(name).counted(folder).u8(1).u32(1).counted("first_screen").u32(0);
}

std::string table_bytes(const std::vector<HighScoreEntry>& rows)
{
    Bytes bytes;
    bytes.header().u32(static_cast<std::uint32_t>(rows.size()));
    for (const HighScoreEntry& row : rows)
        bytes.i32(0).counted(row.name).i32(row.points).u8(row.in_game ? 1 : 0);
    return bytes;
}

const std::string no_defaults = "missing default scores.xml";

// The files these cases set aside or fail to write are told to nobody.
class PlayerNames : public ::testing::Test {
protected:
    ~PlayerNames() override { platform::start_saved_file_record(); }
};

// Every file that names players, read with a name of the given length: true when it read whole,
// false when it was found damaged (and set aside).
struct NamedFile {
    const char* what;
    bool (*reads)(const Folder& folder, const std::string& name);
};

const NamedFile named_files[] = {
    {"a row of the user list",
     [](const Folder& f, const std::string& name) {
         Bytes index;
         index.header().i32(2).i32(2);
         index_row(index, "Ann", "0");
         index_row(index, name, "1");
         f.put(f.users_id, index);
         const UserList list(f.profiles);
         // The row before the damage is kept either way.
         EXPECT_TRUE(list.names().count("Ann"));
         return list.names().count(name) == 1;
     }},
    {"the player's record",
     [](const Folder& f, const std::string& name) {
         Bytes index;
         index.header().i32(1).i32(1);
         index_row(index, "Ann", "0");
         f.put(f.users_id, index);
         f.put(f.record(0), user_record(name, "0"));
         UserList list(f.profiles);
         const boost::shared_ptr<User> ann = list.load_user("Ann");
         EXPECT_EQ(ann->name, "Ann");
         return ann->flags.count("first_screen") == 1;
     }},
    {"the last player",
     [](const Folder& f, const std::string& name) {
         f.put(f.last_user, Bytes().header().counted(name));
         UserList list(f.profiles);
         return list.last_user() == name;
     }},
    {"a row of a high-score table",
     [](const Folder& f, const std::string& name) {
         f.put(f.table, table_bytes({{"Ann", 900, false}, {name, 500, false}}));
         HighScoreTable table;
         table.load("adventure", f.table, no_defaults);
         return table.size() == 2;
     }},
};

TEST_F(PlayerNames, ANameHasOneBoundInEveryFileThatHoldsOne)
{
    for (const NamedFile& file : named_files) {
        for (const std::uint32_t length : {saved_name_bound, saved_name_bound + 1, std::uint32_t{2000}}) {
            SCOPED_TRACE(std::string(file.what) + ", a name of " + std::to_string(length) + " bytes");
            const Folder folder;
            const std::string name(length, 'n');
            const bool within = length <= saved_name_bound;
            EXPECT_EQ(file.reads(folder, name), within);
            EXPECT_EQ(folder.set_aside().size(), within ? 0u : 1u);
        }
    }
}

// The user list and a player's record hold paths, which older files stored whole: a path longer
// than a name may be still reads.
TEST_F(PlayerNames, PathsBeyondTheNameBoundStillRead)
{
    const Folder f;
    const std::string folder = f.profiles + "/" + std::string(3000, 'd') + "/1";
    Bytes index;
    index.header().i32(2).i32(1);
    index_row(index, "Ann", folder);
    f.put(f.users_id, index);
    f.put(f.record(1), user_record("Ann", folder));
    UserList list(f.profiles);
    EXPECT_EQ(list.names(), std::set<std::string>{"Ann"});
    EXPECT_TRUE(list.load_user("Ann")->flags.count("first_screen"));
    EXPECT_TRUE(f.set_aside().empty());
}

// A name beyond the bound given to each writer (a player the list was given somehow, a row of a
// default scores document): no file is written with it, so the next start reads every file as it
// is, Ann's row and score included.
TEST_F(PlayerNames, NoFileIsWrittenWithANameItsReaderRefuses)
{
    const std::string long_name(saved_name_bound + 1, 'n');
    const Folder f;
    {
        UserList list(f.profiles);
        const boost::shared_ptr<User> ann = list.create_user("Ann");
        list.save_user(ann);
        list.set_last_user("Ann");
        HighScoreTable table;
        table.load("adventure", f.table, no_defaults);
        table.insert({"Ann", 900, false});

        const boost::shared_ptr<User> other = list.create_user(long_name);
        list.save_user(other);
        list.set_last_user(long_name);
        EXPECT_EQ(table.insert({long_name, 1000, false}), -1);
        EXPECT_EQ(table.rows(), (std::vector<HighScoreEntry>{{"Ann", 900, false}}));
    }
    UserList next(f.profiles);
    EXPECT_EQ(next.names(), std::set<std::string>{"Ann"});
    EXPECT_EQ(next.last_user(), "Ann");
    EXPECT_EQ(next.load_user("Ann")->name, "Ann");
    HighScoreTable table;
    table.load("adventure", f.table, no_defaults);
    EXPECT_EQ(table.rows(), (std::vector<HighScoreEntry>{{"Ann", 900, false}}));
    EXPECT_TRUE(f.set_aside().empty());

    // A default scores document with such a name gives the other rows.
    const std::string defaults = f.temp.file("default_scores.xml");
    test_support::write_file(defaults, "<root><scores><adventure><row name=\"" + long_name +
                                           "\" points=\"800\"/><row name=\"Eve\" points=\"650\"/></adventure></scores>"
                                           "</root>");
    HighScoreTable fresh;
    fresh.load("adventure", f.temp.file("fresh.hs"), defaults);
    EXPECT_EQ(fresh.rows(), (std::vector<HighScoreEntry>{{"Eve", 650, false}}));
    HighScoreTable reread;
    reread.load("adventure", f.temp.file("fresh.hs"), defaults);
    EXPECT_EQ(reread.rows(), fresh.rows());
    EXPECT_FALSE(fs::exists(f.temp.file("fresh.hs.bad")));
}

// The reproducer: a user list naming a player with a name of 2000 bytes (which earlier builds read
// and wrote). Every player the list holds at the start logs in and saves a game; at the next start
// nothing more is set aside, and the other players keep their scores.
TEST_F(PlayerNames, ALongNameInTheUserListCostsNoOtherFile)
{
    const Folder f;
    const std::string long_name(2000, 'n');
    Bytes index;
    index.header().i32(3).i32(3);
    index_row(index, "Ann", "0");
    index_row(index, long_name, "1");
    index_row(index, "Bob", "2");
    f.put(f.users_id, index);
    f.put(f.record(0), user_record("Ann", "0"));
    f.put(f.record(1), user_record(long_name, "1"));
    f.put(f.record(2), user_record("Bob", "2"));
    f.put(f.table, table_bytes({{"Ann", 900, false}, {"Bob", 700, false}}));
    {
        UserList list(f.profiles);
        HighScoreTable table;
        table.load("adventure", f.table, no_defaults);
        // As the session does: the player logs in, and the game saves the record and the score.
        for (const std::string& name : std::set<std::string>(list.names())) {
            list.set_last_user(name);
            list.save_user(list.load_user(name));
            table.insert({name, 100, true});
        }
    }
    const std::set<std::string> damaged = f.set_aside();
    UserList next(f.profiles);
    EXPECT_FALSE(next.last_user().empty());
    EXPECT_EQ(next.names(), (std::set<std::string>{"Ann", "Bob"}));
    HighScoreTable table;
    table.load("adventure", f.table, no_defaults);
    EXPECT_EQ(f.set_aside(), damaged);
    EXPECT_FALSE(fs::exists(f.last_user + ".bad"));
    EXPECT_FALSE(fs::exists(f.table + ".bad"));
    std::set<std::string> scored;
    for (const HighScoreEntry& row : table.rows())
        scored.insert(row.name);
    EXPECT_TRUE(scored.count("Ann") && scored.count("Bob"));
    // The long name's bytes are kept where the list was set aside, and its folder as it was.
    EXPECT_EQ(read_file(f.users_id + ".bad"), std::string(index));
    EXPECT_EQ(read_file(f.record(1)), user_record(long_name, "1"));
}

TEST_F(PlayerNames, TheNameBoundHoldsOnlyForTheName)
{
    // A stream with a longer bound for its other strings gets it back after the name, read or not.
    const std::string bytes = Bytes().counted("Ann").counted(std::string(3000, 'p'));
    std::stringbuf buffer(bytes, std::ios_base::in | std::ios_base::binary);
    velto::io::IStream in(&buffer);
    in.set_max_string_length(saved_path_bound);
    std::string name, path;
    read_player_name(in, name);
    in.read_string(path);
    EXPECT_TRUE(in.usable());
    EXPECT_EQ(name, "Ann");
    EXPECT_EQ(path.size(), 3000u);
    EXPECT_EQ(in.max_string_length(), saved_path_bound);

    const std::string long_bytes = Bytes().counted(std::string(saved_name_bound + 1, 'n'));
    std::stringbuf long_buffer(long_bytes, std::ios_base::in | std::ios_base::binary);
    velto::io::IStream refused(&long_buffer);
    refused.set_max_string_length(saved_path_bound);
    refused.exceptions(velto::io::Stream::state_fail);
    EXPECT_ANY_THROW(read_player_name(refused, name));
    EXPECT_EQ(refused.max_string_length(), saved_path_bound);
}

}  // namespace
