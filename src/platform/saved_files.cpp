#include "platform/saved_files.h"

#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <utility>

namespace platform {

namespace {

struct Record {
    std::mutex lock;
    // Every file noted this run (for damage, every name its bytes went to), so each is told once.
    std::set<std::string> damaged_seen;
    std::set<std::string> unwritten_seen;
    // Files left where they are (damaged ones that could not be set aside, names that reach no
    // regular file), by the file the name reaches, with what kept them there: until that is gone.
    std::map<std::string, std::string> left_in_place;
    SavedFileTroubles pending;
};

Record& record()
{
    static Record r;
    return r;
}

// The player looks for the files from wherever they are: each name is told in full.
std::string in_full(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path full = path.empty() ? std::filesystem::path() : std::filesystem::absolute(path, error);
    return error ? path : full.string();
}

void note(std::set<std::string> Record::*seen, std::vector<SavedFileTrouble> SavedFileTroubles::*pending,
          SavedFileTrouble trouble)
{
    trouble.file = in_full(trouble.file);
    trouble.kept_as = in_full(trouble.kept_as);
    trouble.in_the_way = in_full(trouble.in_the_way);
    // A file is told once however often it fails; damaged bytes once for every name that keeps them.
    const std::string key = trouble.kept_as.empty() ? trouble.file : trouble.kept_as;
    Record& r = record();
    std::lock_guard<std::mutex> guard(r.lock);
    if ((r.*seen).insert(key).second)
        (r.pending.*pending).push_back(std::move(trouble));
}

// Left in place: never replaced this run, and told as a file that cannot be saved.
void leave_in_place(const std::string& reached, const std::string& file, const std::string& in_the_way)
{
    {
        Record& r = record();
        std::lock_guard<std::mutex> guard(r.lock);
        r.left_in_place.emplace(reached, in_the_way);
    }
    note(&Record::unwritten_seen, &SavedFileTroubles::unwritten, {file, {}, in_the_way});
}

// True when the file was left in place this run; `in_the_way` receives what kept it there.
bool left_in_place(const std::string& reached, std::string* in_the_way = nullptr)
{
    Record& r = record();
    std::lock_guard<std::mutex> guard(r.lock);
    const auto left = r.left_in_place.find(reached);
    if (left == r.left_in_place.end())
        return false;
    if (in_the_way)
        *in_the_way = left->second;
    return true;
}

void forget_left_in_place(const std::string& reached)
{
    Record& r = record();
    std::lock_guard<std::mutex> guard(r.lock);
    r.left_in_place.erase(reached);
}

bool write_all(int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The rename reaches the disk only with its folder's entry.
void sync_folder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// The file a name stands for: a symbolic link at the name (the player's own, to keep a file on
// another disk) is followed to what it names, so that the file is replaced there and the link
// kept. Empty for a loop of links.
std::filesystem::path final_target(std::filesystem::path path)
{
    // As many links as the system itself follows in one path.
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error)))
            return path;
        const std::filesystem::path link = std::filesystem::read_symlink(path, error);
        if (error)
            return {};
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    return {};
}

// Something stands at the name that is no regular file.
bool no_regular_file_at(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

bool refused_by_folder(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// Renames the file to a name nothing stands at, never over anything (an earlier copy set aside,
// the player's folder or link); false with errno EEXIST when the name is taken.
bool rename_to_free_name(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system that cannot refuse to replace: the name is looked at just before.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

// What stands in the way of writing the file, for the player to remove or rename; empty when
// nothing does (the folder refuses the game, or the disk is full).
std::string in_the_way_of(const std::string& file)
{
    namespace fs = std::filesystem;
    const fs::path target = final_target(file);
    if (target.empty())
        return file;  // a loop of links
    if (std::string kept_there; left_in_place(target.string(), &kept_there))
        return kept_there;
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0) {
        // Something that is no file, reached through the player's link or not: the name is theirs
        // to clear. So is a file the game may not even read.
        if (!S_ISREG(st.st_mode) || (::access(target.c_str(), R_OK) != 0 && errno == EACCES))
            return file;
    }
    const std::string temporary = target.string() + ".tmp";
    if (::lstat(temporary.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return temporary;
    // A file or a broken link where a folder on the way should be.
    for (fs::path folder = target.parent_path(); !folder.empty(); folder = folder.parent_path()) {
        if (::stat(folder.c_str(), &st) == 0)
            return S_ISDIR(st.st_mode) ? std::string() : folder.string();
        if (::lstat(folder.c_str(), &st) == 0)
            return folder.string();
        if (folder == folder.parent_path())
            break;
    }
    return {};
}

// A file left in place stays refused only while what kept it there stands: once the player has
// removed the thing at its name, or freed a name to keep its damaged bytes under (which is what
// their box asks), it is saved again in the same run.
bool still_left_in_place(const std::string& reached)
{
    if (!left_in_place(reached))
        return false;
    struct stat st {};
    if (::lstat(reached.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || set_aside_damaged_file(reached).empty()))
        return true;
    forget_left_in_place(reached);
    return false;
}

}  // namespace

bool write_fresh_file(const std::string& path, std::string_view bytes)
{
    const int fd = create_fresh_file(path.c_str());
    if (fd < 0)
        return false;
    const bool written = write_all(fd, bytes) && ::fsync(fd) == 0;
    if (::close(fd) == 0 && written)
        return true;
    ::unlink(path.c_str());
    return false;
}

bool replace_file(const std::string& path, std::string_view bytes)
{
    if (path.empty())
        return false;
    std::error_code error;
    if (const std::filesystem::path named(path); named.has_parent_path())
        std::filesystem::create_directories(named.parent_path(), error);
    const std::filesystem::path target = final_target(path);
    // Only a regular file is replaced, or made where there is none: a folder, a pipe or a device
    // (the player's, or reached through their link) stays what it is.
    if (target.empty() || no_regular_file_at(target.string()) || still_left_in_place(target.string()))
        return false;
    // Never the name of a link or of a stale file: a link there would have the bytes written
    // into what it names, and then be renamed over the file.
    const std::string temporary = target.string() + ".tmp";
    if (!write_fresh_file(temporary, bytes)) {
        // A folder left empty at the temporary name holds nothing of anybody's; one with anything
        // in it is not the game's to clear.
        if (::rmdir(temporary.c_str()) != 0 || !write_fresh_file(temporary, bytes))
            return false;
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    sync_folder(target.parent_path());
    return true;
}

std::string set_aside_damaged_file(const std::string& path)
{
    const std::string resolved = resolve_path(path.c_str());
    // A link the player made stays: the file it names is set aside, beside that file.
    const std::string damaged = final_target(resolved).string();
    struct stat st {};
    if (!damaged.empty() && ::lstat(damaged.c_str(), &st) != 0)
        return {};  // gone: nothing to keep
    if (damaged.empty() || !S_ISREG(st.st_mode)) {
        // A loop of links, or no file at all (a pipe, a device, a folder): never moved.
        leave_in_place(damaged.empty() ? resolved : damaged, resolved, resolved);
        return {};
    }
    // The first name passed over, for the player to clear when no name is left.
    std::string blocked;
    for (int n = 0; n < kept_copy_names; ++n) {
        const std::string bad = kept_copy_name(damaged, n);
        if (rename_to_free_name(damaged, bad)) {
            note(&Record::damaged_seen, &SavedFileTroubles::damaged, {resolved, bad, {}});
            return bad;
        }
        if (refused_by_folder(errno)) {
            blocked.clear();
            break;
        }
        if (blocked.empty())
            blocked = bad;
    }
    leave_in_place(damaged, resolved, blocked);
    return {};
}

std::string kept_copy_name(const std::string& path, int n)
{
    return path + ".bad" + (n == 0 ? std::string() : "." + std::to_string(n));
}

void note_unwritten_file(const std::string& path)
{
    const std::string file = resolve_path(path.c_str());
    note(&Record::unwritten_seen, &SavedFileTroubles::unwritten, {file, {}, in_the_way_of(file)});
}

SavedFileTroubles take_saved_file_troubles()
{
    Record& r = record();
    std::lock_guard<std::mutex> guard(r.lock);
    return std::exchange(r.pending, SavedFileTroubles{});
}

void start_saved_file_record()
{
    Record& r = record();
    std::lock_guard<std::mutex> guard(r.lock);
    r.damaged_seen.clear();
    r.unwritten_seen.clear();
    r.left_in_place.clear();
    r.pending = SavedFileTroubles{};
}

}  // namespace platform
