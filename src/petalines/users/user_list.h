#pragma once
// The profiles of everybody who plays on this computer: the index "users.id" of names and
// numbered folders in the profiles folder, the name of who logged in last
// ("last_logged_user.dat") and each user's own record ("user.dat" in the user's folder).
//
// A new user never gets a number a row or a name in the profiles folder has; numbers grow, and
// past the largest the search goes on from 0. The files name folders relative to the profiles
// folder; a row is resolved to the numbered folder its stored paths end in (older files hold
// absolute paths), so a moved profiles folder keeps every player. Every file is written through a
// temporary file; a damaged index or user record is set aside as "<file>.bad" rather than
// deleted, and a damaged or missing index is rebuilt from the records of the numbered folders.
// Whatever the index names, user files are written or moved and user folders removed only in a
// numbered folder of the profiles folder, judged by the path's words: a player's folder or record
// that is a symbolic link (to another disk) is read and written through the link.
#include "petalines/users/user.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace velto::petalines {

// "users.id": a row per player of a name and two paths relative to the profiles folder (whole
// paths in older files), under a hundred bytes as the game writes them. A megabyte holds more
// than ten thousand players, and bounds the rows a damaged index can claim. The paths are
// bounded by the file's string bound, the name by a player's name's (record_io.h): a longer one
// is damage, and the rows before it are kept.
inline constexpr SavedFileBounds users_index_bounds{1 << 20, saved_path_bound};
// "last_logged_user.dat": one name.
inline constexpr SavedFileBounds last_user_bounds{4 << 10, saved_name_bound};

class UserList {
public:
    // Reads the index of the profiles folder; a missing one gives an empty list numbering from 0,
    // plus the users whose records lie in numbered folders.
    explicit UserList(const std::string& profiles_folder);
    ~UserList();
    UserList(const UserList&) = delete;
    UserList& operator=(const UserList&) = delete;

    const std::set<std::string>& names() const;
    // The number the next new user's folder gets.
    std::int32_t next_id() const;

    // Appends a user (callers refuse names already taken) with the next free numbered folder and
    // writes the index. The user's record is first written by save_user.
    boost::shared_ptr<User> create_user(const std::string& name);
    // The user's record under the row's name and folder, whatever the record says; null when no row
    // has the name. A row that names no numbered folder, and whose record no numbered folder
    // holds, first gets the next numbered folder, whatever it named left in place. An unreadable record is set aside
    // and the user comes back with default settings under the same name and folder, which keeps the saved games.
    boost::shared_ptr<User> load_user(const std::string& name);
    // Writes the record into the file of the row with the user's name; nothing without such a row,
    // nor when that file lies outside the numbered folders (which is recorded as a file that cannot
    // be saved, for the player to be told).
    void save_user(const boost::shared_ptr<User>& user);
    // Removes the row (the last row takes its place) and the user's folder with everything in it,
    // the folder only when it is a numbered folder of the profiles folder (a link there is removed,
    // not what it points to); writes the index.
    void delete_user(const std::string& name);

    // Re-reads the last-user file; empty when there is none.
    std::string last_user();
    void set_last_user(const std::string& name);

    // The comparisons the list's lookups of folders and names have made so far: the measure of its
    // work, which grows as n log n in the rows.
    std::uint64_t comparisons() const;

    // The file names in the profiles folder.
    std::string users_id_path() const;
    std::string last_logged_user_path() const;

private:
    void load_index();
    void save_index();
    void load_last_user();
    void save_last_user();

    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::petalines
