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

}  // namespace

bool replace_file(const std::string& path, std::string_view bytes)
{
    if (path.empty())
        return false;
    const std::filesystem::path target(path);
    std::error_code error;
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), error);
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = write_all(fd, bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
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
    const std::string bad = resolved + ".bad";
    return path_exists(resolved.c_str()) && !is_directory(resolved.c_str()) &&
           std::rename(resolved.c_str(), bad.c_str()) == 0;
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
