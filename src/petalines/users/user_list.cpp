#include "petalines/users/user_list.h"

#include "petalines/io/record_io.h"
#include "petalines/io/stream_file.h"
#include "platform/debug_output.h"
#include "platform/files.h"
#include "velto/log.h"
#include "velto/paths.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

namespace velto::petalines {

namespace {

struct UserEntry {
    std::string name;
    std::string folder;
    std::string user_file;  // folder + "/user.dat"
};

// The absolute form with symbolic links and "." / ".." resolved and no trailing separator.
bool resolved_folder(const std::string& path, std::filesystem::path& out)
{
    std::error_code error;
    out = std::filesystem::weakly_canonical(platform::resolve_path(path.c_str()), error);
    if (error || out.empty())
        return false;
    if (!out.has_filename())
        out = out.parent_path();
    return true;
}

// True when the folder resolves below the root, never the root itself nor anything beside it.
bool strictly_inside(const std::string& folder, const std::string& root)
{
    std::filesystem::path inner;
    std::filesystem::path outer;
    if (!resolved_folder(folder, inner) || !resolved_folder(root, outer))
        return false;
    const auto [outer_end, inner_rest] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    return outer_end == outer.end() && inner_rest != inner.end();
}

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
    std::vector<UserEntry> index;
    std::set<std::string> names;
    std::int32_t next_id = 0;
    std::string last_user;

    UserEntry* find(const std::string& name)
    {
        const auto row = std::find_if(index.begin(), index.end(), [&](const UserEntry& e) { return e.name == name; });
        return row == index.end() ? nullptr : &*row;
    }

    // The index may name any file; only those inside the profiles folder are written or moved.
    bool writable(const std::string& user_file) const
    {
        if (strictly_inside(user_file, profiles))
            return true;
        log_line(warning_log, "A user file outside the profiles folder is left alone: ") << user_file << std::endl;
        return false;
    }

    std::string folder_of(std::int32_t id) const { return profiles + "/" + std::to_string(id); }

    // A number is free when neither a row nor a folder on the disk has it already, so that a
    // damaged or replaced index never mixes a new user with somebody's saved games.
    bool id_free(std::int32_t id) const
    {
        const std::string folder = folder_of(id);
        const bool in_index = std::any_of(index.begin(), index.end(),
                                          [&](const UserEntry& e) { return e.folder == folder; });
        return !in_index && !file_exists(folder.c_str());
    }

    // The folder of the next free number, which is then taken.
    std::string new_folder()
    {
        std::int32_t id = next_id;
        while (!id_free(id) && id < std::numeric_limits<std::int32_t>::max())
            ++id;
        next_id = id == std::numeric_limits<std::int32_t>::max() ? id : id + 1;
        return folder_of(id);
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

boost::shared_ptr<User> UserList::create_user(const std::string& name)
{
    auto user = boost::make_shared<User>();
    user->name = name;

    const std::string folder = impl_->new_folder();
    create_directories(folder);
    user->folder = folder;

    impl_->index.push_back({name, folder, folder + "/user.dat"});
    impl_->names.insert(name);
    save_index();
    return user;
}

boost::shared_ptr<User> UserList::load_user(const std::string& name)
{
    UserEntry* row = impl_->find(name);
    if (!row)
        return {};
    if (!strictly_inside(row->folder, impl_->profiles)) {
        // The user's games are written into the folder: one the index places elsewhere is left
        // as it is, and the user moves into a numbered folder of the profiles folder.
        log_line(warning_log, "A user folder outside the profiles folder is replaced: ") << row->folder << std::endl;
        row->folder = impl_->new_folder();
        row->user_file = row->folder + "/user.dat";
        save_index();
    }
    auto user = boost::make_shared<User>();
    const StreamFileRead result = read_stream_file(row->user_file, [&](io::IStream& in) { read_user(in, *user); });
    if (result == StreamFileRead::read) {
        // The row names the user and the folder the saved games go to; a record that says
        // otherwise (copied from another profile, or crafted) must not move them elsewhere.
        if (user->name != row->name || user->folder != row->folder)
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
    if (!write_stream_file(row->user_file, [&](io::OStream& out) { write_user(out, *user); }))
        log_line(warning_log, "The user record cannot be written: ") << row->user_file << std::endl;
}

void UserList::delete_user(const std::string& name)
{
    auto& index = impl_->index;
    const auto row = std::find_if(index.begin(), index.end(), [&](const UserEntry& e) { return e.name == name; });
    if (row != index.end()) {
        if (!strictly_inside(row->folder, impl_->profiles))
            log_line(warning_log, "A user folder outside the profiles folder is left in place: ")
                << row->folder << std::endl;
        else if (!remove_folder(row->folder))
            log_line(warning_log, "The user folder cannot be removed: ") << row->folder << std::endl;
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
    const StreamFileRead result = read_stream_file(users_id_path(), [&](io::IStream& in) {
        std::int32_t next_id = 0;
        io::read_pod32(in, next_id);
        impl.next_id = std::max(next_id, 0);
        std::int32_t count = 0;
        io::read_pod32(in, count);
        impl.index.clear();
        impl.names.clear();
        if (count < 0)
            in.setstate(io::Stream::state_fail);
        // Nothing is reserved for the count: rows are taken one by one until the bytes run out,
        // and each string's length is checked against the bytes left.
        for (std::int32_t i = 0; i < count; ++i) {
            UserEntry row;
            in.read_string(row.name);
            in.read_string(row.folder);
            in.read_string(row.user_file);
            impl.names.insert(row.name);
            impl.index.push_back(std::move(row));
        }
    });
    if (result != StreamFileRead::damaged)
        return;
    // The rows read before the damage are kept and written into a fresh index beside the old one.
    log_line(warning_log, "The user list is damaged; ") << impl.index.size() << " users are kept" << std::endl;
    if (set_aside_damaged(users_id_path()))
        save_index();
}

void UserList::save_index()
{
    const auto& impl = *impl_;
    const bool saved = write_stream_file(users_id_path(), [&](io::OStream& out) {
        io::write_pod32(out, impl.next_id);
        write_count(out, static_cast<std::uint32_t>(impl.index.size()));
        for (const UserEntry& row : impl.index) {
            out.write_string(row.name);
            out.write_string(row.folder);
            out.write_string(row.user_file);
        }
    });
    if (!saved)
        log_line(warning_log, "The user list cannot be written: ") << users_id_path() << std::endl;
}

void UserList::load_last_user()
{
    impl_->last_user.clear();
    std::string name;
    if (read_stream_file(last_logged_user_path(), [&](io::IStream& in) { in.read_string(name); }) ==
        StreamFileRead::read)
        impl_->last_user = std::move(name);
}

void UserList::save_last_user()
{
    write_stream_file(last_logged_user_path(), [&](io::OStream& out) { out.write_string(impl_->last_user); });
}

}  // namespace velto::petalines
