#include "platform/saved_files.h"

#include "platform/detail/read_record.h"
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace platform {

namespace {

// What identifies the file the game read at a name: a file put there since is another one.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
};

FileIdentity identity_of(const struct stat& st) { return {st.st_dev, st.st_ino, st.st_size, st.st_mtim}; }

bool same_file(const FileIdentity& a, const FileIdentity& b)
{
    return a.device == b.device && a.inode == b.inode && a.size == b.size && a.modified.tv_sec == b.modified.tv_sec &&
           a.modified.tv_nsec == b.modified.tv_nsec;
}

// A name the game watches since it met there something it could neither read nor write over: a
// thing that is no file (a folder, a pipe, a socket, a loop of links, a link to one of them) or a
// damaged file with no free name to keep it under. While it is watched, a regular file at the name
// is written over only when it is the file the game last read there, and set aside first when that
// file is the damaged one; any other file there (the player's copy put back) was never read and is
// left as it is until the game reads it. Once nothing stands at the name, or the game writes it,
// the watch ends. A name is watched too when the game looked for its file and did not find it
// because a link on its way leads into a folder that is not there: a file found there once the disk
// is back was never read.
struct Watch {
    std::string in_the_way;            // what the player is told keeps the file from being saved
    std::optional<FileIdentity> read;  // the file the game last read at the name
    bool damaged = false;              // that file is damaged, to be set aside before the name is written
    std::string unreachable;           // where the link led the name when it could not be reached
};

// Whether the file identified so is the one the game last read at the watched name.
bool read_there(const Watch& watch, const FileIdentity& file) { return watch.read && same_file(*watch.read, file); }

// A regular file stands at the watched name (through the player's link) that the game has not read
// there.
bool unread_file_at(const std::filesystem::path& target, const Watch& watch)
{
    struct stat st {};
    return !target.empty() && ::lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           !read_there(watch, identity_of(st));
}

struct Record {
    std::mutex lock;
    // Every name damaged bytes went to this run, so each is told once.
    std::set<std::string> damaged_seen;
    // The troubles told of each file that cannot be written (what stood in the way, or why it
    // failed), each once until a save shows it past.
    std::map<std::string, std::set<std::string>> unwritten_seen;
    // The names watched, in full (watch_key).
    std::map<std::string, Watch> watched;
    // Whether any name is watched: the file layer asks it of every file it opens for reading.
    std::atomic<bool> watching{false};
    // Files whose last save found no room on the disk (or in the player's quota).
    std::set<std::string> out_of_room;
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

// Damaged bytes are told once for every name that keeps them.
void note_damaged(SavedFileTrouble trouble)
{
    trouble.file = in_full(trouble.file);
    trouble.kept_as = in_full(trouble.kept_as);
    Record& r = record();
    std::lock_guard<std::mutex> guard(r.lock);
    if (r.damaged_seen.insert(trouble.kept_as).second)
        r.pending.damaged.push_back(std::move(trouble));
}

// Each trouble of a file by a key of its own: no name begins with a line break.
std::string trouble_key(const SavedFileTrouble& trouble)
{
    return trouble.out_of_room            ? std::string("\n")
           : trouble.found                ? "\n\n\n" + trouble.unreachable
           : !trouble.unreachable.empty() ? "\n\n" + trouble.unreachable
                                          : trouble.in_the_way;
}

// A file that cannot be written is told once for each trouble however often it fails, until it has
// been saved again: then a later trouble is news.
void note_unwritten(SavedFileTrouble trouble)
{
    trouble.file = in_full(trouble.file);
    trouble.in_the_way = in_full(trouble.in_the_way);
    trouble.unreachable = in_full(trouble.unreachable);
    Record& r = record();
    std::lock_guard<std::mutex> guard(r.lock);
    if (trouble.in_the_way.empty() && trouble.unreachable.empty())
        trouble.out_of_room = r.out_of_room.count(trouble.file) != 0;
    if (!r.unwritten_seen[trouble.file].insert(trouble_key(trouble)).second)
        return;
    // The place behind the link is back: that it could not be reached is no longer news.
    if (trouble.found)
        std::erase_if(r.pending.unwritten, [&trouble](const SavedFileTrouble& told) {
            return told.file == trouble.file && told.unreachable == trouble.unreachable && !told.found;
        });
    r.pending.unwritten.push_back(std::move(trouble));
}

// The outcome of a save of the file (the name as the system spells it): one that worked makes every
// earlier trouble of the file past (one not yet taken is dropped: it no longer holds); one that
// failed is told as a full disk only when it found no room.
void note_save(const std::string& resolved, bool saved, int error)
{
    const std::string file = in_full(resolved);
    Record& r = record();
    std::lock_guard<std::mutex> guard(r.lock);
    if (!saved) {
        if (error == ENOSPC || error == EDQUOT)
            r.out_of_room.insert(file);
        else
            r.out_of_room.erase(file);
        return;
    }
    r.out_of_room.erase(file);
    const auto seen = r.unwritten_seen.find(file);
    if (seen == r.unwritten_seen.end())
        return;
    // What kept this file from being saved is past, as the player is told: a file still kept by
    // it (another one the full disk or the refusing folder held) is told again when it next fails.
    const std::set<std::string> past = std::move(seen->second);
    r.unwritten_seen.erase(seen);
    for (auto& [other, troubles] : r.unwritten_seen)
        for (const std::string& trouble : past)
            troubles.erase(trouble);
    std::erase_if(r.pending.unwritten, [&file](const SavedFileTrouble& trouble) { return trouble.file == file; });
    r.pending.saved_again.push_back(file);
}

// The name a watch is kept under: the file as the game names it (a link there is not followed),
// in full.
std::string watch_key(const std::string& resolved)
{
    return std::filesystem::path(in_full(resolved)).lexically_normal().string();
}

void watch_name(const std::string& resolved, const Watch& watch)
{
    Record& r = record();
    std::lock_guard<std::mutex> guard(r.lock);
    r.watched[watch_key(resolved)] = watch;
    r.watching = true;
}

std::optional<Watch> watch_of(const std::string& resolved)
{
    Record& r = record();
    if (!r.watching)
        return std::nullopt;
    std::lock_guard<std::mutex> guard(r.lock);
    const auto watch = r.watched.find(watch_key(resolved));
    if (watch == r.watched.end())
        return std::nullopt;
    return watch->second;
}

void end_watch(const std::string& resolved)
{
    Record& r = record();
    std::lock_guard<std::mutex> guard(r.lock);
    r.watched.erase(watch_key(resolved));
    r.watching = !r.watched.empty();
}

// A name the game met something at that it can neither read nor write over: watched, and told as a
// file that cannot be saved.
void leave_in_place(const std::string& resolved, const Watch& watch)
{
    watch_name(resolved, watch);
    note_unwritten({resolved, {}, watch.in_the_way});
}

// 0, or the error that stopped the writing (a write that takes nothing counts as a full disk).
int write_all(int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return ENOSPC;
        done += static_cast<std::size_t>(n);
    }
    return 0;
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

// Where a link on the file's way (at its name or at a folder) leads, when following it meets a folder
// that is not there (a disk not connected, a folder removed since): a place the game neither makes
// folders in nor writes to, one for every file behind the link. Empty when the way is whole, when
// only the file itself is missing (a link to a file not yet made is saved through) and when the
// missing folder lies past the link's own path (the game's folders inside a linked home are made
// as needed).
std::string unreachable_place(const std::string& file)
{
    namespace fs = std::filesystem;
    const fs::path full = fs::path(in_full(file)).lexically_normal();
    const fs::path steps = full.relative_path();
    std::deque<fs::path> left(steps.begin(), steps.end());
    fs::path reached = full.root_path();
    // The links being followed, innermost last, each with the steps of its own path not yet taken:
    // those steps stand first in `left`.
    struct Followed {
        fs::path leads_to;
        std::size_t steps_left;
    };
    std::vector<Followed> following;
    // As many links as the system itself follows in one path; a loop is told as what it is.
    for (int links = 0; !left.empty();) {
        const fs::path step = left.front();
        left.pop_front();
        while (!following.empty() && following.back().steps_left == 0)
            following.pop_back();
        const fs::path link_path = following.empty() ? fs::path() : following.back().leads_to;
        if (!following.empty())
            --following.back().steps_left;
        if (step.empty() || step == ".")
            continue;
        if (step == "..") {
            reached = reached.parent_path();
            continue;
        }
        const fs::path next = reached / step;
        struct stat st {};
        if (::lstat(next.c_str(), &st) != 0) {
            if (errno != ENOENT || link_path.empty() || left.empty())
                return {};
            return link_path.string();
        }
        if (!S_ISLNK(st.st_mode)) {
            reached = next;
            continue;
        }
        std::error_code error;
        const fs::path leads_to = fs::read_symlink(next, error);
        if (error || ++links > 40)
            return {};
        if (leads_to.is_absolute())
            reached = leads_to.root_path();
        const fs::path relative = leads_to.relative_path();
        const std::size_t steps = static_cast<std::size_t>(std::distance(relative.begin(), relative.end()));
        left.insert(left.begin(), relative.begin(), relative.end());
        following.push_back({(next.parent_path() / leads_to).lexically_normal(), steps});
    }
    return {};
}

// What keeps the file from being written, for the player: the link on its way to a place that
// cannot be reached, or what stands in the way, to remove or rename; neither when nothing does (the
// folder refuses the game, or the disk is full).
SavedFileTrouble trouble_of(const std::string& file)
{
    namespace fs = std::filesystem;
    if (const std::optional<Watch> watch = watch_of(file)) {
        // The place behind the link is back with a file the game never read there: it is kept,
        // and that is what the player hears, not that the place cannot be reached.
        const bool found = !watch->unreachable.empty() && unreachable_place(file).empty() &&
                           unread_file_at(final_target(file), *watch);
        return {file, {}, watch->in_the_way, false, watch->unreachable, found};
    }
    if (std::string place = unreachable_place(file); !place.empty())
        return {file, {}, {}, false, std::move(place)};
    const fs::path target = final_target(file);
    if (target.empty())
        return {file, {}, file};  // a loop of links
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0) {
        // Something that is no file, reached through the player's link or not: the name is theirs
        // to clear. So is a file the game may not even read.
        if (!S_ISREG(st.st_mode) || (::access(target.c_str(), R_OK) != 0 && errno == EACCES))
            return {file, {}, file};
    }
    const std::string temporary = target.string() + ".tmp";
    if (::lstat(temporary.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return {file, {}, temporary};
    // A file or a broken link where a folder on the way should be.
    for (fs::path folder = target.parent_path(); !folder.empty(); folder = folder.parent_path()) {
        if (::stat(folder.c_str(), &st) == 0)
            return {file, {}, S_ISDIR(st.st_mode) ? std::string() : folder.string()};
        if (::lstat(folder.c_str(), &st) == 0)
            return {file, {}, folder.string()};
        if (folder == folder.parent_path())
            break;
    }
    return {file};
}

// Whether the save may write the regular file (or the nothing) the watched name reaches now, at
// `target`: only the file the game last read there is written over (set aside first when it was
// found damaged), and a name nothing stands at is the game's to write again. A name not watched is
// written as any.
bool may_write_at(const std::string& resolved, const std::filesystem::path& target)
{
    const std::optional<Watch> watch = watch_of(resolved);
    if (!watch)
        return true;
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) {
        if (errno != ENOENT)
            return false;
        end_watch(resolved);
        return true;
    }
    if (!S_ISREG(st.st_mode) || !read_there(*watch, identity_of(st)))
        return false;
    if (watch->damaged && set_aside_damaged_file(resolved).empty())
        return false;
    end_watch(resolved);
    return true;
}

// Writes the bytes into a new file at the path; 0, or the error of the step that failed, with no
// file left.
int write_new_file(const std::string& path, std::string_view bytes)
{
    const int fd = create_fresh_file(path.c_str());
    if (fd < 0)
        return errno;
    int error = write_all(fd, bytes);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        ::unlink(path.c_str());
    return error;
}

// replace_file's work on the path, `resolved` as the system spells it: 0, or why the file was not
// replaced (EEXIST when something the game keeps its hands off stands in the way).
int replace(const std::string& path, const std::string& resolved, std::string_view bytes)
{
    // Behind a link into a folder that is not there, nothing is made or written: the file is saved
    // there once the disk is back.
    if (!unreachable_place(resolved).empty())
        return ENOENT;
    std::error_code error;
    if (const std::filesystem::path named(path); named.has_parent_path()) {
        std::filesystem::create_directories(named.parent_path(), error);
        // A folder on the way that finds no room cannot be made later either.
        if (error.value() == ENOSPC || error.value() == EDQUOT)
            return error.value();
    }
    const std::filesystem::path target = final_target(path);
    // Only a regular file is replaced, or made where there is none: a folder, a pipe or a device
    // (the player's, or reached through their link) stays what it is, and the name is watched from
    // then on, so that a file the player puts there instead is left for the next start.
    if (target.empty() || no_regular_file_at(target.string())) {
        if (!watch_of(resolved))
            watch_name(resolved, {resolved, std::nullopt, false});
        return EEXIST;
    }
    if (!may_write_at(resolved, target))
        return EEXIST;
    // Never the name of a link or of a stale file: a link there would have the bytes written
    // into what it names, and then be renamed over the file.
    const std::string temporary = target.string() + ".tmp";
    if (const int failed = write_new_file(temporary, bytes); failed != 0) {
        // A folder left empty at the temporary name holds nothing of anybody's; one with anything
        // in it is not the game's to clear.
        if (::rmdir(temporary.c_str()) != 0)
            return failed;
        if (const int again = write_new_file(temporary, bytes); again != 0)
            return again;
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        const int failed = errno;
        ::unlink(temporary.c_str());
        return failed;
    }
    sync_folder(target.parent_path());
    return 0;
}

}  // namespace

bool write_fresh_file(const std::string& path, std::string_view bytes)
{
    const int error = write_new_file(path, bytes);
    errno = error;
    return error == 0;
}

bool replace_file(const std::string& path, std::string_view bytes)
{
    if (path.empty())
        return false;
    const std::string resolved = resolve_path(path.c_str());
    const int error = replace(path, resolved, bytes);
    note_save(resolved, error == 0, error);
    errno = error;
    return error == 0;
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
        leave_in_place(resolved, {resolved, std::nullopt, false});
        return {};
    }
    // At a watched name, only the file the game read there is the game's to move.
    if (const std::optional<Watch> watch = watch_of(resolved); watch && !read_there(*watch, identity_of(st)))
        return {};
    // The first name passed over, for the player to clear when no name is left.
    std::string blocked;
    for (int n = 0; n < kept_copy_names; ++n) {
        const std::string bad = kept_copy_name(damaged, n);
        if (rename_to_free_name(damaged, bad)) {
            note_damaged({resolved, bad, {}});
            return bad;
        }
        if (refused_by_folder(errno)) {
            blocked.clear();
            break;
        }
        if (blocked.empty())
            blocked = bad;
    }
    leave_in_place(resolved, {blocked, identity_of(st), true});
    return {};
}

std::string kept_copy_name(const std::string& path, int n)
{
    return path + ".bad" + (n == 0 ? std::string() : "." + std::to_string(n));
}

void note_file_read(const char* path, const struct stat& st)
{
    Record& r = record();
    if (!r.watching || !path || !S_ISREG(st.st_mode))
        return;
    const std::string key = watch_key(path);
    std::lock_guard<std::mutex> guard(r.lock);
    const auto watch = r.watched.find(key);
    if (watch == r.watched.end())
        return;
    // Read again, the damaged file stays damaged; another file read there is the game's now.
    const FileIdentity read = identity_of(st);
    if (read_there(watch->second, read))
        return;
    watch->second.read = read;
    watch->second.damaged = false;
}

bool left_until_read(const std::string& path)
{
    const std::string resolved = resolve_path(path.c_str());
    const std::optional<Watch> watch = watch_of(resolved);
    return watch && unread_file_at(final_target(resolved), *watch);
}

void note_unwritten_file(const std::string& path) { note_unwritten(trouble_of(resolve_path(path.c_str()))); }

void note_file_missing(const char* path)
{
    if (!path)
        return;
    std::string place = unreachable_place(path);
    if (place.empty())
        return;
    Record& r = record();
    std::lock_guard<std::mutex> guard(r.lock);
    // A watch already kept for the name keeps what it knows.
    r.watched.try_emplace(watch_key(path), Watch{{}, std::nullopt, false, std::move(place)});
    r.watching = true;
}

void note_missing_file(const char* path)
{
    if (path)
        note_file_missing(resolve_path(path).c_str());
}

SavedFileTroubles take_saved_file_troubles()
{
    SavedFileTroubles taken;
    {
        Record& r = record();
        std::lock_guard<std::mutex> guard(r.lock);
        taken = std::exchange(r.pending, SavedFileTroubles{});
    }
    // A link's place that could not be reached when a save met it may be back by the time the
    // player is told: then a saved file the game has not read there is what keeps the file, and
    // with none there the next save writes it, so there is nothing to tell.
    std::vector<SavedFileTrouble> still;
    for (SavedFileTrouble& trouble : taken.unwritten) {
        if (!trouble.unreachable.empty() && !trouble.found && unreachable_place(trouble.file).empty()) {
            const std::optional<Watch> watch = watch_of(trouble.file);
            trouble.found = watch && unread_file_at(final_target(trouble.file), *watch);
            if (!trouble.found)
                continue;
        }
        still.push_back(std::move(trouble));
    }
    taken.unwritten = std::move(still);
    // Told as found now, a later save that finds the same is no news.
    Record& r = record();
    std::lock_guard<std::mutex> guard(r.lock);
    for (const SavedFileTrouble& trouble : taken.unwritten)
        if (trouble.found)
            r.unwritten_seen[trouble.file].insert(trouble_key(trouble));
    return taken;
}

void start_saved_file_record()
{
    Record& r = record();
    std::lock_guard<std::mutex> guard(r.lock);
    r.damaged_seen.clear();
    r.unwritten_seen.clear();
    r.watched.clear();
    r.watching = false;
    r.out_of_room.clear();
    r.pending = SavedFileTroubles{};
}

}  // namespace platform
