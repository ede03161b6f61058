#include "petalines/users/user_list.h"

#include "petalines/io/record_io.h"
#include "petalines/io/stream_file.h"
#include "platform/debug_output.h"
#include "platform/files.h"
#include "velto/files/paths.h"
#include "velto/log/log.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>
#include <system_error>
#include <vector>

namespace velto::petalines {

namespace {

struct UserEntry {
    std::string name;
    std::string folder;
    std::string user_file;  // folder + "/user.dat"
};

// The number of a user folder's name: plain decimal digits without a leading zero, within int32;
// -1 for anything else.
std::int32_t folder_number(const std::string& name)
{
    if (name.empty() || name.size() > 10 || (name.size() > 1 && name[0] == '0'))
        return -1;
    std::int64_t value = 0;
    for (char c : name) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value <= std::numeric_limits<std::int32_t>::max() ? static_cast<std::int32_t>(value) : -1;
}

// The last component of a stored path, either separator, trailing ones ignored.
std::string last_component(std::string path)
{
    while (!path.empty() && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// True when the path names a numbered folder of the root, or something below one, by its words
// alone: the root, "/", a folder number, then only plain names (no "." or "..", nothing empty).
// Links are not looked at: a player's folder or record may be a link to another disk, and is then
// read and written through it.
bool inside_numbered_folder(const std::string& path, const std::string& root)
{
    if (root.empty() || path.size() <= root.size() + 1 || path.compare(0, root.size(), root) != 0 ||
        path[root.size()] != '/')
        return false;
    const std::string rest = path.substr(root.size() + 1);
    std::size_t start = 0;
    for (bool first = true;; first = false) {
        const std::size_t end = rest.find_first_of("/\\", start);
        const std::string name = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (first ? folder_number(name) < 0 : name.empty() || name == "." || name == "..")
            return false;
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

// The number of the user folder a row names. Rows hold the folder and the record's path, relative
// to the profiles folder or (in older files) absolute; either one's numbered folder will do, so a
// moved profiles folder or one damaged byte in a path still finds the player's folder.
std::int32_t stored_folder_number(const std::string& folder, const std::string& user_file)
{
    const std::int32_t number = folder_number(last_component(folder));
    if (number >= 0)
        return number;
    std::string record_folder = user_file;
    while (!record_folder.empty() && record_folder.back() != '/' && record_folder.back() != '\\')
        record_folder.pop_back();
    return folder_number(last_component(record_folder));
}

// Orders as `<` does and counts its calls: the list's lookups tell how much work a load took.
template <class T>
struct CountingLess {
    std::uint64_t* count;
    bool operator()(const T& a, const T& b) const
    {
        ++*count;
        return a < b;
    }
};

// Removes the folder itself, not what its symbolic links point to.
bool remove_folder(const std::string& folder)
{
    std::error_code error;
    std::filesystem::remove_all(platform::resolve_path(folder.c_str()), error);
    return !error;
}

}  // namespace

struct UserList::_Impl_ {
    std::string profiles;
    // Folders are held as the profiles folder and the number; a row whose stored folder gave no
    // number has an empty folder until it is loaded.
    std::vector<UserEntry> index;
    std::set<std::string> names;
    std::int32_t next_id = 0;
    std::string last_user;
    // Comparisons made by the lookups below; each is a tree's, so a load of n rows makes
    // O(n log n) of them where a scan of the rows for each row made n * n.
    std::uint64_t comparisons = 0;
    // The folder numbers the rows hold.
    std::set<std::int32_t, CountingLess<std::int32_t>> row_numbers{CountingLess<std::int32_t>{&comparisons}};

    UserEntry* find(const std::string& name)
    {
        const auto row = std::find_if(index.begin(), index.end(), [&](const UserEntry& e) { return e.name == name; });
        return row == index.end() ? nullptr : &*row;
    }

    // The index may name any file; only those inside the profiles folder are written or moved.
    bool writable(const std::string& user_file) const
    {
        if (inside_numbered_folder(user_file, profiles))
            return true;
        log_line(warning_log, "A user file outside the profiles folder is left alone: ") << user_file << std::endl;
        note_unwritten(user_file.empty() ? profiles : user_file);
        return false;
    }

    std::string folder_of(std::int32_t id) const { return profiles + "/" + std::to_string(id); }

    void set_folder(UserEntry& row, std::int32_t id)
    {
        row.folder = folder_of(id);
        row.user_file = row.folder + "/user.dat";
        row_numbers.insert(id);
    }

    bool number_taken(std::int32_t id) const { return row_numbers.count(id) != 0; }

    // The numbered folders of the profiles folder, by number.
    std::vector<std::int32_t> numbered_folders() const
    {
        std::vector<std::int32_t> numbers;
        std::error_code error;
        for (std::filesystem::directory_iterator entry(platform::resolve_path(profiles.c_str()), error), end;
             !error && entry != end; entry.increment(error)) {
            const std::int32_t number = folder_number(entry->path().filename().string());
            if (number >= 0 && entry->is_directory(error))
                numbers.push_back(number);
        }
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }

    // The name in a numbered folder's record; empty when it has no readable record.
    std::string recorded_name(std::int32_t id) const
    {
        User user;
        const StreamFileRead result = read_stream_file(folder_of(id) + "/user.dat", user_record_bounds,
                                                       [&](io::IStream& in) { read_user(in, user); });
        return result == StreamFileRead::read ? user.name : std::string();
    }

    // Gives rows without a folder the numbered folder whose record names them, when no other row
    // has it; of rows with one name, the first.
    void find_lost_folders()
    {
        std::multimap<std::string, std::size_t, CountingLess<std::string>> lost{
            CountingLess<std::string>{&comparisons}};
        for (std::size_t i = 0; i < index.size(); ++i)
            if (index[i].folder.empty())
                lost.emplace(index[i].name, i);
        if (lost.empty())
            return;
        for (const std::int32_t id : numbered_folders()) {
            if (number_taken(id))
                continue;
            const std::string name = recorded_name(id);
            // The first row of the name: equal keys stay in the order they were put in.
            const auto row = lost.lower_bound(name);
            if (name.empty() || row == lost.end() || row->first != name)
                continue;
            set_folder(index[row->second], id);
            lost.erase(row);
        }
    }

    // Adds a row for every numbered folder no row has whose record names a user the list lacks:
    // players an index lost or never had stay players. True when any was added.
    bool add_unlisted_users()
    {
        bool added = false;
        for (const std::int32_t id : numbered_folders()) {
            if (number_taken(id))
                continue;
            const std::string name = recorded_name(id);
            if (name.empty() || names.count(name))
                continue;
            UserEntry row{name, {}, {}};
            set_folder(row, id);
            index.push_back(std::move(row));
            names.insert(name);
            next_id = std::max(next_id, id == std::numeric_limits<std::int32_t>::max() ? id : id + 1);
            log_line(warning_log, "A user missing from the user list is kept: ") << name << std::endl;
            added = true;
        }
        return added;
    }

    // The numbers a new user may not have: every row's, and every numbered name in the profiles
    // folder whatever stands there (a folder, a file, a link), so that a damaged or replaced index
    // never mixes a new user with somebody's saved games.
    std::set<std::int32_t> taken_numbers() const
    {
        std::set<std::int32_t> taken(row_numbers.begin(), row_numbers.end());
        std::error_code error;
        for (std::filesystem::directory_iterator entry(platform::resolve_path(profiles.c_str()), error), end;
             !error && entry != end; entry.increment(error)) {
            const std::int32_t number = folder_number(entry->path().filename().string());
            if (number >= 0)
                taken.insert(number);
        }
        return taken;
    }

    // The first free number from next_id on, going round to 0 past the largest. The search
    // passes only taken numbers, so it is no longer than the rows and names there are. next_id
    // never goes down: once it reaches the top it stays there, and the search finds each new user
    // a number below.
    std::int32_t new_number()
    {
        const std::set<std::int32_t> taken = taken_numbers();
        const auto on_disk = [&](std::int32_t id) {
            std::error_code error;
            return std::filesystem::exists(
                std::filesystem::symlink_status(platform::resolve_path(folder_of(id).c_str()), error));
        };
        std::int32_t id = next_id;
        while (taken.count(id) || on_disk(id))
            id = id == std::numeric_limits<std::int32_t>::max() ? 0 : id + 1;
        if (id >= next_id)
            next_id = id == std::numeric_limits<std::int32_t>::max() ? id : id + 1;
        return id;
    }
};

UserList::UserList(const std::string& profiles_folder) : impl_(std::make_unique<_Impl_>())
{
    impl_->profiles = profiles_folder;
    load_index();
}

UserList::~UserList() = default;

std::string UserList::users_id_path() const { return impl_->profiles + "/users.id"; }

std::string UserList::last_logged_user_path() const { return impl_->profiles + "/last_logged_user.dat"; }

const std::set<std::string>& UserList::names() const { return impl_->names; }

std::int32_t UserList::next_id() const { return impl_->next_id; }

std::uint64_t UserList::comparisons() const { return impl_->comparisons; }

boost::shared_ptr<User> UserList::create_user(const std::string& name)
{
    auto user = boost::make_shared<User>();
    user->name = name;

    UserEntry row{name, {}, {}};
    impl_->set_folder(row, impl_->new_number());
    create_directories(row.folder);
    user->folder = row.folder;

    impl_->index.push_back(std::move(row));
    impl_->names.insert(name);
    save_index();
    return user;
}

boost::shared_ptr<User> UserList::load_user(const std::string& name)
{
    UserEntry* row = impl_->find(name);
    if (!row)
        return {};
    if (!inside_numbered_folder(row->folder, impl_->profiles)) {
        // The user's games are written into the folder: a row that names no numbered folder of
        // the profiles folder (nor does any record there name the user) moves the user into a new
        // one, and whatever the row named is left as it is.
        log_line(warning_log, "The user gets a new folder in the profiles folder: ") << name << std::endl;
        impl_->set_folder(*row, impl_->new_number());
        save_index();
    }
    auto user = boost::make_shared<User>();
    const StreamFileRead result = read_stream_file(row->user_file, user_record_bounds,
                                                   [&](io::IStream& in) { read_user(in, *user); });
    if (result == StreamFileRead::read) {
        // The row names the user and the folder the saved games go to; a record that says
        // otherwise (copied from another profile, or crafted) must not move them elsewhere.
        if (user->name != row->name || last_component(user->folder) != last_component(row->folder))
            log_line(warning_log, "The user record disagrees with the user list; the list holds: ")
                << name << std::endl;
        user->name = row->name;
        user->folder = row->folder;
        return user;
    }

    log_line(warning_log, "Recreate User: ") << name << std::endl;
    OutputDebugStringA(("\nRecreate User: " + name + "\n\n").c_str());
    if (result == StreamFileRead::damaged && impl_->writable(row->user_file))
        set_aside_damaged(row->user_file);
    auto fresh = boost::make_shared<User>();
    fresh->name = row->name;
    fresh->folder = row->folder;
    return fresh;
}

void UserList::save_user(const boost::shared_ptr<User>& user)
{
    const UserEntry* row = user ? impl_->find(user->name) : nullptr;
    if (!row || !impl_->writable(row->user_file))
        return;
    // The record names its folder as the index does: by its place in the profiles folder.
    User stored = *user;
    stored.folder = last_component(row->folder);
    if (!write_stream_file(row->user_file, [&](io::OStream& out) { write_user(out, stored); }))
        log_line(warning_log, "The user record cannot be written: ") << row->user_file << std::endl;
}

void UserList::delete_user(const std::string& name)
{
    auto& index = impl_->index;
    const auto row = std::find_if(index.begin(), index.end(), [&](const UserEntry& e) { return e.name == name; });
    if (row != index.end()) {
        if (!row->folder.empty() && !inside_numbered_folder(row->folder, impl_->profiles))
            log_line(warning_log, "A user folder outside the profiles folder is left in place: ")
                << row->folder << std::endl;
        else if (!row->folder.empty() && !remove_folder(row->folder))
            log_line(warning_log, "The user folder cannot be removed: ") << row->folder << std::endl;
        if (!row->folder.empty())
            impl_->row_numbers.erase(folder_number(last_component(row->folder)));
        *row = std::move(index.back());
        index.pop_back();
        impl_->names.erase(name);
    }
    save_index();
}

std::string UserList::last_user()
{
    load_last_user();
    return impl_->last_user;
}

void UserList::set_last_user(const std::string& name)
{
    impl_->last_user = name;
    save_last_user();
}

void UserList::load_index()
{
    auto& impl = *impl_;
    const StreamFileRead result = read_stream_file(users_id_path(), users_index_bounds, [&](io::IStream& in) {
        std::int32_t next_id = 0;
        io::read_pod32(in, next_id);
        impl.next_id = std::max(next_id, 0);
        std::int32_t count = 0;
        io::read_pod32(in, count);
        impl.index.clear();
        impl.names.clear();
        impl.row_numbers.clear();
        if (count < 0)
            in.setstate(io::Stream::state_fail);
        // Nothing is reserved for the count: rows are taken one by one until the bytes run out,
        // and each string's length is checked against the bytes left.
        for (std::int32_t i = 0; i < count; ++i) {
            UserEntry row;
            read_player_name(in, row.name);
            in.read_string(row.folder);
            in.read_string(row.user_file);
            const std::int32_t number = stored_folder_number(row.folder, row.user_file);
            // Two rows never share a folder: a second claim is settled like a lost number.
            row.folder.clear();
            row.user_file.clear();
            if (number >= 0 && !impl.number_taken(number))
                impl.set_folder(row, number);
            impl.names.insert(row.name);
            impl.index.push_back(std::move(row));
        }
    });
    impl.find_lost_folders();
    if (result == StreamFileRead::read)
        return;
    // A damaged or missing index loses no player whose record is still in a numbered folder: the
    // rows read before the damage and those players are written into a fresh index.
    const bool damaged = result == StreamFileRead::damaged;
    if (damaged)
        log_line(warning_log, "The user list is damaged; ") << impl.index.size() << " users are kept" << std::endl;
    const bool added = impl.add_unlisted_users();
    // A damaged index that cannot be moved aside is not written over.
    if (damaged ? set_aside_damaged(users_id_path()) : added)
        save_index();
}

void UserList::save_index()
{
    const auto& impl = *impl_;
    const bool saved = write_stream_file(users_id_path(), [&](io::OStream& out) {
        io::write_pod32(out, impl.next_id);
        write_count(out, static_cast<std::uint32_t>(impl.index.size()));
        // Paths relative to the profiles folder, so that the folder may move.
        for (const UserEntry& row : impl.index) {
            const std::string folder = last_component(row.folder);
            write_player_name(out, row.name);
            out.write_string(folder);
            out.write_string(folder.empty() ? folder : folder + "/user.dat");
        }
    });
    if (!saved)
        log_line(warning_log, "The user list cannot be written: ") << users_id_path() << std::endl;
}

void UserList::load_last_user()
{
    impl_->last_user.clear();
    std::string name;
    const StreamFileRead result = read_stream_file(last_logged_user_path(), last_user_bounds,
                                                   [&](io::IStream& in) { read_player_name(in, name); });
    if (result == StreamFileRead::read)
        impl_->last_user = std::move(name);
    else if (result == StreamFileRead::damaged)
        set_aside_damaged(last_logged_user_path());
}

void UserList::save_last_user()
{
    write_stream_file(last_logged_user_path(), [&](io::OStream& out) { write_player_name(out, impl_->last_user); });
}

}  // namespace velto::petalines
