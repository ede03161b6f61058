/*
 * Implements named cross-process mutexes as flock-held lock files, and the wake-up channel as UNIX
 * stream sockets, both in a per-user instance folder. CreateMutexW opens and tries to lock the
 * file; live handles sit in a set, so ReleaseMutex and CloseHandle act only on those.
 * listen_for_wake_ups binds a socket unless another process already answers there.
 * forward_to_first_instance connects and writes a 16-byte record, and poll_wake_ups accepts the
 * waiting connections and posts each record's message to every window. Listeners record the pid
 * that made them, so a forked child neither serves nor removes them.
 */
#include "platform/win32/process/single_instance.h"

#include "platform/folders.h"
#include "platform/win32/windows/window_state.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <vector>

namespace {

// Each thread has its own last error, set by the calls below.
thread_local DWORD g_last_error = 0;

// fd is -1 for an unnamed mutex; owner is false when another process held the lock at creation.
struct MutexHandle {
    int fd;
    bool owner;
};

struct Listener {
    UINT message;
    std::wstring name;
    std::string path;
    int fd;
    pid_t pid;
};

struct InstanceState {
    std::mutex mutex;
    std::set<MutexHandle*> mutexes;
    std::vector<Listener> listeners;

    // Runs at static destruction; it closes and unlinks only the sockets this process made, so a
    // forked child exiting leaves the parent's socket file in place.
    ~InstanceState()
    {
        for (auto& l : listeners) {
            if (l.pid == getpid()) {
                close(l.fd);
                unlink(l.path.c_str());
            }
        }
    }
};

InstanceState& instances()
{
    static InstanceState s;
    return s;
}

// A name that stays one file inside the instance folder.
std::string file_name(const std::wstring& name)
{
    // Every '/', '\\' and control byte becomes '_'; "" becomes "_" and ".." becomes "_..".
    std::string out = platform::win32::to_utf8(name);
    for (char& c : out)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20)
            c = '_';
    if (out.empty() || out == "." || out == "..")
        out = "_" + out;
    return out;
}

// The locks and sockets of one user: a folder another user made or can open would let that user
// hold the lock (so the game never starts) or answer and send wake-ups. Such a folder is not used,
// and the game runs without the single-instance check.
bool make_folder(const std::string& folder, bool tell)
{
    // make_private_folder returns an empty string when the folder is usable, else a message.
    const std::string problem = platform::make_private_folder(folder);
    if (!problem.empty() && tell)
        std::fprintf(stderr, "%s\nAnother copy of the game is not looked for.\n", problem.c_str());
    return problem.empty();
}

// The address of the socket file "<folder>/<file>". An address holds at most 107 bytes of path; a
// deeper folder (a long temporary folder) is reached through a descriptor of it, whose name under
// /proc/self/fd is short, while the object lives. The folder's own permissions still apply.
class SocketAddress {
public:
    SocketAddress(const std::string& folder, const std::string& file)
    {
        std::memset(&address_, 0, sizeof address_);
        address_.sun_family = AF_UNIX;
        std::string path = folder + "/" + file;
        // The check uses >= because sun_path (108 bytes on Linux) also needs room for the
        // terminating NUL.
        if (path.size() >= sizeof address_.sun_path) {
            // O_PATH only names the folder for the /proc route, and O_NOFOLLOW refuses a folder
            // that is a symbolic link.
            folder_fd_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (folder_fd_ < 0)
                return;
            path = "/proc/self/fd/" + std::to_string(folder_fd_) + "/" + file;
            // When the open fails or the route is still too long, usable_ stays false and callers
            // give up.
            if (path.size() >= sizeof address_.sun_path)
                return;
        }
        // The NUL is copied too; the rest of the address is already zero from the memset.
        std::memcpy(address_.sun_path, path.c_str(), path.size() + 1);
        usable_ = true;
    }
    ~SocketAddress()
    {
        if (folder_fd_ >= 0)
            ::close(folder_fd_);
    }
    SocketAddress(const SocketAddress&) = delete;
    SocketAddress& operator=(const SocketAddress&) = delete;

    bool usable() const { return usable_; }
    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&address_); }
    socklen_t size() const { return sizeof address_; }

private:
    sockaddr_un address_;
    int folder_fd_ = -1;
    bool usable_ = false;
};

int connect_to(const SocketAddress& address)
{
    // A failed connect, with no listener or only a leftover file, gives -1 with nothing left open.
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (connect(fd, address.get(), address.size()) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// The wake-up record: wParam and lParam as two little-endian 64-bit values.
constexpr std::size_t kRecordSize = 16;

void encode(unsigned char* out, std::uint64_t a, std::uint64_t b)
{
    // Little-endian: byte i holds bits 8i to 8i+7, so a = 0x0102 gives out[0] = 0x02 and out[1] =
    // 0x01.
    for (int i = 0; i < 8; ++i) {
        out[i] = static_cast<unsigned char>(a >> (8 * i));
        out[8 + i] = static_cast<unsigned char>(b >> (8 * i));
    }
}

std::uint64_t decode(const unsigned char* in)
{
    std::uint64_t v = 0;
    // Reading from byte 7 down leaves byte 0 in the lowest bits, the reverse of encode.
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | in[i];
    return v;
}

}  // namespace

DWORD GetLastError() { return g_last_error; }

void SetLastError(DWORD error) { g_last_error = error; }

HANDLE CreateMutexW(SECURITY_ATTRIBUTES*, BOOL, LPCWSTR name)
{
    // Cleared first, so a create that finds the lock free reports ERROR_SUCCESS afterwards.
    SetLastError(ERROR_SUCCESS);
    int fd = -1;
    bool owner = true;
    // A null or empty name makes no file: the handle has fd -1 and is always its owner.
    if (name && *name) {
        std::string folder = platform::instance_folder();
        if (!make_folder(folder, true)) {
            // errno values are passed on as the error code as they are.
            SetLastError(static_cast<DWORD>(EACCES));
            return nullptr;
        }
        std::string path = folder + "/" + file_name(name) + ".lock";
        // Mode 0600 lets only this user open the lock file.
        fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) {
            SetLastError(static_cast<DWORD>(errno));
            return nullptr;
        }
        // Non-blocking exclusive lock; any failure marks the handle as not owner, yet the handle
        // is still returned. The lock lasts while fd stays open.
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            owner = false;
            SetLastError(ERROR_ALREADY_EXISTS);
        }
    }
    auto* handle = new MutexHandle{fd, owner};
    auto& s = instances();
    std::lock_guard lock(s.mutex);
    s.mutexes.insert(handle);
    return handle;
}

BOOL ReleaseMutex(HANDLE mutex)
{
    auto& s = instances();
    std::lock_guard lock(s.mutex);
    auto* handle = static_cast<MutexHandle*>(mutex);
    // Only a live handle that owns the lock succeeds; the lock itself stays held until
    // CloseHandle.
    if (!s.mutexes.count(handle) || !handle->owner)
        return FALSE;
    return TRUE;
}

BOOL CloseHandle(HANDLE object)
{
    auto& s = instances();
    std::lock_guard lock(s.mutex);
    auto* handle = static_cast<MutexHandle*>(object);
    // Only pointers in the set are used, so any other handle is refused without being
    // dereferenced; closing fd drops the flock lock.
    if (!s.mutexes.erase(handle))
        return FALSE;
    if (handle->fd >= 0)
        close(handle->fd);
    delete handle;
    return TRUE;
}

namespace platform {

std::string instance_folder()
{
    // The runtime folder is the user's own and always writable; a temporary folder is shared, so
    // the user's id keeps each user's locks apart.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info {};
    // The runtime folder is taken only when it is absolute, a directory, and writable and
    // searchable by this user.
    if (runtime && *runtime == '/' && ::stat(runtime, &info) == 0 && S_ISDIR(info.st_mode) &&
        ::access(runtime, W_OK | X_OK) == 0)
        return std::string(runtime) + (runtime[std::strlen(runtime) - 1] == '/' ? "" : "/") + "petalines";
    return temp_folder() + "petalines-" + std::to_string(::getuid());
}

namespace win32 {

void listen_for_wake_ups(const std::wstring& name, UINT message)
{
    std::string folder = instance_folder();
    // This full path is what is stored and unlinked; the socket address may reach the same file
    // through /proc/self/fd instead.
    std::string path = folder + "/" + file_name(name) + ".sock";
    if (!make_folder(folder, false))
        return;
    const SocketAddress address(folder, file_name(name) + ".sock");
    if (!address.usable())
        return;
    {
        auto& s = instances();
        std::lock_guard lock(s.mutex);
        // One listener per path per process: a live socket file means nothing to do, while a
        // removed one is closed and replaced below.
        for (auto it = s.listeners.begin(); it != s.listeners.end(); ++it) {
            if (it->pid != getpid() || it->path != path)
                continue;
            struct stat st;
            if (stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode))
                return;  // this process listens there already
            // The socket file was removed under us: nobody can reach that listener any more.
            close(it->fd);
            s.listeners.erase(it);
            break;
        }
    }
    // A connect that succeeds means a live listener, so this process stays a sender.
    int probe = connect_to(address);
    if (probe >= 0) {
        // Another instance listens already.
        close(probe);
        return;
    }
    // The connect failed, so any file there is a leftover; bind would fail on an existing file.
    unlink(path.c_str());
    // The socket is non-blocking, so accept4 in poll_wake_ups returns at once when no client
    // waits.
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return;
    if (bind(fd, address.get(), address.size()) != 0 || listen(fd, 8) != 0) {
        close(fd);
        return;
    }
    auto& s = instances();
    std::lock_guard lock(s.mutex);
    s.listeners.push_back(Listener{message, name, path, fd, getpid()});
}

void poll_wake_ups()
{
    std::vector<std::pair<UINT, std::pair<WPARAM, LPARAM>>> received;
    {
        auto& s = instances();
        std::lock_guard lock(s.mutex);
        for (auto& l : s.listeners) {
            // Listeners inherited by a forked child are skipped.
            if (l.pid != getpid())
                continue;
            for (;;) {
                // Drains every waiting connection; any failure, including none waiting, ends the
                // loop.
                int client = accept4(l.fd, nullptr, nullptr, SOCK_CLOEXEC);
                if (client < 0)
                    break;
                // A 200 ms receive timeout bounds how long a client that sends too little can hold
                // the loop.
                timeval timeout{0, 200000};
                setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
                unsigned char record[kRecordSize];
                std::size_t got = 0;
                while (got < kRecordSize) {
                    ssize_t n = read(client, record + got, kRecordSize - got);
                    if (n <= 0)
                        break;
                    got += static_cast<std::size_t>(n);
                }
                close(client);
                // A record shorter than 16 bytes is dropped.
                if (got == kRecordSize)
                    received.push_back(
                        {l.message, {static_cast<WPARAM>(decode(record)), static_cast<LPARAM>(decode(record + 8))}});
            }
        }
    }
    // Records are gathered first and the window lock is taken only after the instance lock is
    // released, so the two are not held together here.
    if (received.empty())
        return;
    auto& st = state();
    std::lock_guard lock(st.mutex);
    // Each record is posted to every window of this process.
    for (auto& [message, params] : received)
        for (auto& [hwnd, w] : st.windows)
            post(hwnd, message, params.first, params.second);
}

void forward_to_first_instance(const std::wstring& name, WPARAM wparam, LPARAM lparam)
{
    {
        auto& s = instances();
        std::lock_guard lock(s.mutex);
        // A process that listens on this name is itself the first instance, so it sends nothing.
        for (auto& l : s.listeners)
            if (l.name == name && l.pid == getpid())
                return;  // this process is the first instance
    }
    const std::string folder = instance_folder();
    if (!make_folder(folder, false))
        return;
    const SocketAddress address(folder, file_name(name) + ".sock");
    if (!address.usable())
        return;
    // With no listener nothing is sent, and no error is reported.
    int fd = connect_to(address);
    if (fd < 0)
        return;
    unsigned char record[kRecordSize];
    encode(record, static_cast<std::uint64_t>(wparam), static_cast<std::uint64_t>(lparam));
    std::size_t sent = 0;
    while (sent < kRecordSize) {
        // MSG_NOSIGNAL makes a closed peer return an error rather than raise SIGPIPE.
        ssize_t n = send(fd, record + sent, kRecordSize - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += static_cast<std::size_t>(n);
    }
    close(fd);
}

}  // namespace win32
}  // namespace platform
