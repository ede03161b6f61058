#include "platform/files.h"

#include "platform/detail/read_record.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

thread_local int t_last_error = 0;

bool fail()
{
    t_last_error = errno ? errno : EIO;
    return false;
}

bool exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// The entry of a folder whose name equals name without regard to ASCII case; among several
// case variants the first in byte order. Empty when there is none.
std::string find_case_blind(const std::string& folder, const std::string& name)
{
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return {};
    std::string best;
    while (dirent* entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, name.c_str()) == 0 && (best.empty() || best > entry->d_name))
            best = entry->d_name;
    }
    closedir(dir);
    return best;
}

}  // namespace

int last_error() { return t_last_error; }
void set_last_error(int code) { t_last_error = code; }

std::string system_error_text(int code)
{
    if (code == not_a_regular_file)
        return "Not a regular file";
    char buffer[256] = {};
    // The GNU strerror_r returns the text, which may or may not be the buffer.
    std::string text = strerror_r(code, buffer, sizeof buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

std::string resolve_path(const char* path)
{
    std::string p = path ? path : "";
    for (char& c : p)
        if (c == '\\')
            c = '/';
    if (p.empty() || exists(p))
        return p;
    // Walk the components; from the first one that matches nothing on, the rest stays as given
    // (a file about to be created keeps its name while its folders are still found).
    std::string done;
    std::size_t pos = 0;
    if (p[0] == '/') {
        done = "/";
        pos = 1;
    }
    while (pos <= p.size()) {
        std::size_t slash = p.find('/', pos);
        std::size_t end = slash == std::string::npos ? p.size() : slash;
        std::string component = p.substr(pos, end - pos);
        // The whole path as given was found missing above.
        const std::string candidate = done + component;
        if (!component.empty() && component != "." && component != ".." && (candidate == p || !exists(candidate))) {
            std::string found = find_case_blind(done, component);
            if (found.empty())
                return done + p.substr(pos);
            component = found;
        }
        done += component;
        if (slash == std::string::npos)
            break;
        done += '/';
        pos = slash + 1;
    }
    return done;
}

namespace {

// Whether a file opened for reading takes its content into the game: a look that only compares
// it with bytes the game holds leaves the record of watched names as it is.
enum class Taken { content, look_only };

// Opens without waiting (the open of a pipe waits for its other end), then keeps the descriptor
// only for a regular file, or a device where allowed, in blocking mode again. -1 with errno set
// otherwise.
int open_checked(const char* path, int flags, mode_t mode, Readable readable, Taken taken_as = Taken::content)
{
    const auto taken = [readable](mode_t kind) {
        return S_ISREG(kind) || (readable == Readable::files_and_devices && (S_ISCHR(kind) || S_ISBLK(kind)));
    };
    // What the name reaches now is looked at first, so that nothing else is even opened; the
    // check after the open settles a name changed in between.
    struct stat named {};
    if (::stat(path, &named) == 0 && !taken(named.st_mode)) {
        errno = S_ISDIR(named.st_mode) ? EISDIR : not_a_regular_file;
        return -1;
    }
    const int fd = ::open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0) {
        // A pipe opened for writing without a reader fails at once: say what stands there.
        const int error = errno;
        if (error == ENOENT && (flags & (O_ACCMODE | O_CREAT)) == O_RDONLY)
            note_file_missing(path);
        errno = error == ENXIO && ::stat(path, &named) == 0 && !S_ISREG(named.st_mode) ? not_a_regular_file : error;
        return -1;
    }
    struct stat st {};
    int error = 0;
    if (::fstat(fd, &st) != 0)
        error = errno;
    else if (S_ISDIR(st.st_mode))
        error = EISDIR;
    else if (!taken(st.st_mode))
        error = not_a_regular_file;
    else if (const int status = ::fcntl(fd, F_GETFL); status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0)
        error = errno;
    if (error != 0) {
        ::close(fd);
        errno = error;
        return -1;
    }
    if ((flags & O_ACCMODE) != O_WRONLY && taken_as == Taken::content)
        note_file_read(path, st);
    return fd;
}

// Opens once; `moved` tells that the name was taken away (renamed or deleted by another process)
// between the open and the lock, so the lock holds a file the name no longer reaches.
FileHandle open_file_once(const char* path, unsigned access, unsigned share, Disposition disposition, bool& moved)
{
    moved = false;
    int flags = O_CLOEXEC;
    if ((access & access_read) && (access & access_write))
        flags |= O_RDWR;
    else if (access & access_write)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    // A file this layer may create (a log, above all) is never reached through a link at its
    // name, which could send the bytes over another file.
    if (disposition != Disposition::open_existing)
        flags |= O_CREAT | O_NOFOLLOW;
    std::string resolved = resolve_path(path);
    // Nothing but a regular file is read; a writer may also write to a device (a log sent to
    // /dev/null).
    int fd = open_checked(resolved.c_str(), flags, 0666,
                          (access & access_read) ? Readable::regular_files : Readable::files_and_devices);
    if (fd < 0) {
        fail();
        return invalid_file;
    }
    struct stat st {};
    ::fstat(fd, &st);
    // A writer that does not share writing excludes other such writers; the check comes before
    // any truncation so a refused open never damages the holder's file.
    if ((access & access_write) && !(share & share_write)) {
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            int e = errno == EWOULDBLOCK ? EBUSY : errno;
            ::close(fd);
            t_last_error = e;
            return invalid_file;
        }
        struct stat named {};
        if (::stat(resolved.c_str(), &named) != 0 || named.st_ino != st.st_ino || named.st_dev != st.st_dev) {
            ::close(fd);
            moved = true;
            t_last_error = EBUSY;
            return invalid_file;
        }
    }
    if (disposition == Disposition::create_always && ::ftruncate(fd, 0) != 0) {
        int e = errno;
        ::close(fd);
        t_last_error = e;
        return invalid_file;
    }
    return fd;
}

}  // namespace

FileHandle open_file(const char* path, unsigned access, unsigned share, Disposition disposition)
{
    // Another copy setting the old file aside can rename it between our open and our lock; the
    // name then reaches a new file, so the open is made again (a few times at most).
    for (int attempt = 0;; ++attempt) {
        bool moved = false;
        FileHandle fd = open_file_once(path, access, share, disposition, moved);
        if (!moved || attempt == 4)
            return fd;
    }
}

FileHandle create_fresh_file(const char* path)
{
    // Whatever unlink cannot remove (a folder, another user's file in a shared folder) makes the
    // exclusive create fail.
    ::unlink(path);
    return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

FileHandle open_for_reading(const char* path, Readable readable)
{
    if (!path) {
        t_last_error = EINVAL;
        return invalid_file;
    }
    const int fd = open_checked(path, O_RDONLY, 0, readable);
    if (fd < 0)
        fail();
    return fd;
}

namespace {

bool read_regular(const char* path, std::string& bytes, std::uint64_t limit, Taken taken_as)
{
    bytes.clear();
    if (!path) {
        t_last_error = EINVAL;
        return false;
    }
    const int fd = open_checked(path, O_RDONLY, 0, Readable::regular_files, taken_as);
    if (fd < 0)
        return fail();
    struct stat st {};
    bool read = ::fstat(fd, &st) == 0 || fail();
    if (read && static_cast<std::uint64_t>(st.st_size) > limit) {
        t_last_error = EFBIG;
        read = false;
    }
    char chunk[65536];
    while (read) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            read = fail();
            break;
        }
        if (n == 0)
            break;
        if (static_cast<std::uint64_t>(n) > limit - bytes.size()) {
            t_last_error = EFBIG;
            read = false;
            break;
        }
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (!read)
        bytes.clear();
    return read;
}

}  // namespace

bool read_regular_file(const char* path, std::string& bytes, std::uint64_t limit)
{
    return read_regular(path, bytes, limit, Taken::content);
}

bool holds_bytes(const char* path, std::string_view bytes)
{
    // A longer file differs, however large it is: no more than these bytes are read.
    std::string held;
    return read_regular(path, held, bytes.size(), Taken::look_only) && held == bytes;
}

bool is_regular_file(const char* path)
{
    struct stat st {};
    return path && ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

FileHandle open_file_held_for_reading(const char* path)
{
    FileHandle fd = open_file(path, access_read, share_read, Disposition::open_existing);
    if (fd == invalid_file)
        return invalid_file;
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        int e = errno == EWOULDBLOCK ? EBUSY : errno;
        ::close(fd);
        t_last_error = e;
        return invalid_file;
    }
    return fd;
}

bool close_file(FileHandle file)
{
    if (file < 0) {
        t_last_error = EBADF;
        return false;
    }
    return ::close(file) == 0 || fail();
}

bool read_file(FileHandle file, void* buffer, std::uint32_t count, std::uint32_t* done)
{
    *done = 0;
    auto* out = static_cast<char*>(buffer);
    while (*done < count) {
        ssize_t n = ::read(file, out + *done, count - *done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail();
        }
        if (n == 0)
            break;
        *done += static_cast<std::uint32_t>(n);
    }
    return true;
}

bool write_file(FileHandle file, const void* buffer, std::uint32_t count, std::uint32_t* done)
{
    *done = 0;
    const auto* in = static_cast<const char*>(buffer);
    while (*done < count) {
        ssize_t n = ::write(file, in + *done, count - *done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail();
        }
        *done += static_cast<std::uint32_t>(n);
    }
    return true;
}

bool write_file_at(FileHandle file, std::int64_t offset, const void* buffer, std::uint32_t count, std::uint32_t* done)
{
    *done = 0;
    const auto* in = static_cast<const char*>(buffer);
    while (*done < count) {
        ssize_t n = ::pwrite(file, in + *done, count - *done, static_cast<off_t>(offset + *done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail();
        }
        *done += static_cast<std::uint32_t>(n);
    }
    return true;
}

std::int64_t seek_file(FileHandle file, std::int64_t offset, Origin origin)
{
    int whence = origin == Origin::begin ? SEEK_SET : origin == Origin::current ? SEEK_CUR : SEEK_END;
    off_t pos = ::lseek(file, static_cast<off_t>(offset), whence);
    if (pos < 0) {
        fail();
        return -1;
    }
    return pos;
}

std::int64_t file_size(FileHandle file)
{
    struct stat st {};
    if (::fstat(file, &st) != 0) {
        fail();
        return -1;
    }
    return st.st_size;
}

bool truncate_file(FileHandle file)
{
    off_t pos = ::lseek(file, 0, SEEK_CUR);
    if (pos < 0)
        return fail();
    return ::ftruncate(file, pos) == 0 || fail();
}

bool flush_file(FileHandle file) { return ::fsync(file) == 0 || (errno == EINVAL) || fail(); }

bool held_by_writer(const char* path)
{
    // Such a file is neither renamed nor deleted, as no open here shares deletion.
    int fd = ::open(resolve_path(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

bool delete_file(const char* path)
{
    std::string p = resolve_path(path);
    if (is_directory(p.c_str())) {
        t_last_error = EISDIR;
        return false;
    }
    if (held_by_writer(p.c_str())) {
        t_last_error = EBUSY;
        return false;
    }
    return ::unlink(p.c_str()) == 0 || fail();
}

bool move_file(const char* from, const char* to)
{
    std::string source = resolve_path(from);
    std::string target = resolve_path(to);
    if (exists(target)) {
        t_last_error = EEXIST;
        return false;
    }
    if (held_by_writer(source.c_str())) {
        t_last_error = EBUSY;
        return false;
    }
    return ::rename(source.c_str(), target.c_str()) == 0 || fail();
}

bool path_exists(const char* path) { return exists(resolve_path(path)); }

bool is_directory(const char* path)
{
    struct stat st {};
    return ::stat(resolve_path(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool create_directory(const char* path) { return ::mkdir(resolve_path(path).c_str(), 0777) == 0 || fail(); }

bool remove_directory(const char* path) { return ::rmdir(resolve_path(path).c_str()) == 0 || fail(); }

bool is_read_only(const char* path)
{
    struct stat st {};
    if (::stat(resolve_path(path).c_str(), &st) != 0)
        return false;
    return (st.st_mode & S_IWUSR) == 0;
}

bool make_writable(const char* path)
{
    std::string p = resolve_path(path);
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0)
        return fail();
    return ::chmod(p.c_str(), st.st_mode | S_IWUSR) == 0 || fail();
}

std::uint64_t file_write_time(const char* path)
{
    struct stat st {};
    if (::stat(resolve_path(path).c_str(), &st) != 0) {
        fail();
        return 0;
    }
    // Seconds between 1601-01-01 and 1970-01-01.
    constexpr std::uint64_t epoch_difference = 11644473600ull;
    return (static_cast<std::uint64_t>(st.st_mtim.tv_sec) + epoch_difference) * 10000000ull +
           static_cast<std::uint64_t>(st.st_mtim.tv_nsec) / 100;
}

bool list_directory(const char* folder, std::vector<DirectoryEntry>& entries)
{
    entries.clear();
    std::string dir = resolve_path(folder);
    if (dir.empty())
        dir.assign(1, '.');
    DIR* d = opendir(dir.c_str());
    if (!d)
        return fail();
    if (dir.back() != '/')
        dir += '/';
    while (dirent* e = readdir(d)) {
        DirectoryEntry entry;
        entry.name = e->d_name;
        std::string full = dir + entry.name;
        struct stat st {};
        if (::stat(full.c_str(), &st) == 0) {
            entry.is_directory = S_ISDIR(st.st_mode);
            entry.read_only = (st.st_mode & S_IWUSR) == 0;
            entry.size = static_cast<std::uint64_t>(st.st_size);
            entry.write_time = file_write_time(full.c_str());
        }
        entries.push_back(std::move(entry));
    }
    closedir(d);
    return true;
}

std::uint32_t page_size()
{
    long size = ::sysconf(_SC_PAGESIZE);
    return size > 0 ? static_cast<std::uint32_t>(size) : 4096;
}

}  // namespace platform
