#include "platform/saved_files.h"

#include "platform/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>
#include <utility>

namespace platform {

namespace {

struct Record {
    std::mutex lock;
    // Every file noted this run, so each is told once however often it fails.
    std::set<std::string> damaged_seen;
    std::set<std::string> unwritten_seen;
    SavedFileTroubles pending;
};

Record& record()
{
    static Record r;
    return r;
}

void note(std::set<std::string> Record::*seen, std::vector<std::string> SavedFileTroubles::*pending,
          const std::string& path)
{
    Record& r = record();
    std::lock_guard<std::mutex> guard(r.lock);
    if ((r.*seen).insert(path).second)
        (r.pending.*pending).push_back(path);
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
    if (target.empty())
        return false;
    // Never the name of a link or of a stale file: a link there would have the bytes written
    // into what it names, and then be renamed over the file.
    const std::string temporary = target.string() + ".tmp";
    if (!write_fresh_file(temporary, bytes))
        return false;
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    sync_folder(target.parent_path());
    return true;
}

bool set_aside_damaged_file(const std::string& path)
{
    const std::string resolved = resolve_path(path.c_str());
    note(&Record::damaged_seen, &SavedFileTroubles::damaged, resolved);
    // A link the player made stays: the file it names is set aside, beside that file.
    const std::string damaged = final_target(resolved).string();
    const std::string bad = damaged + ".bad";
    return !damaged.empty() && path_exists(damaged.c_str()) && !is_directory(damaged.c_str()) &&
           std::rename(damaged.c_str(), bad.c_str()) == 0;
}

void note_unwritten_file(const std::string& path)
{
    note(&Record::unwritten_seen, &SavedFileTroubles::unwritten, resolve_path(path.c_str()));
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
    r.pending = SavedFileTroubles{};
}

}  // namespace platform
