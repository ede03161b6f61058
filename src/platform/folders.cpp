#include "platform/folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace platform {

namespace {
std::mutex g_override_mutex;
std::string g_override;
}  // namespace

void override_module_path(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_override_mutex);
    g_override = path;
}

std::string module_path()
{
    {
        std::lock_guard<std::mutex> lock(g_override_mutex);
        if (!g_override.empty())
            return g_override;
    }
    char buffer[4096];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    return std::string(buffer, static_cast<std::size_t>(n));
}

std::string temp_folder()
{
    const char* dir = std::getenv("TMPDIR");
    std::string folder = dir && *dir ? dir : "/tmp";
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

namespace {

std::string mode_text(mode_t mode)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// The path as one word of a shell command.
std::string shell_quoted(const std::string& path)
{
    std::string quoted = "'";
    for (char c : path)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Closes to group and others a folder that `info` shows is the owner's, a real folder and
// writable by no one else: nothing in it can be anybody else's, so it is kept as it is and only
// made private. Done on the folder opened without following a link, and only when it is still the
// one examined. False when that cannot be done.
bool close_own_folder(const std::string& folder, const struct stat& info)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat now {};
    const bool same = ::fstat(fd, &now) == 0 && now.st_dev == info.st_dev && now.st_ino == info.st_ino &&
                      now.st_uid == info.st_uid && (now.st_mode & 022) == 0;
    const bool closed = same && ::fchmod(fd, 0700) == 0;
    ::close(fd);
    if (closed)
        std::fprintf(stderr,
                     "The folder %s was readable by other users (mode %s); it is now yours alone (mode 0700).\n",
                     folder.c_str(), mode_text(info.st_mode).c_str());
    return closed;
}

}  // namespace

std::string make_private_folder(const std::string& folder, unsigned owner)
{
    // Made private at once: a folder made with the default mode and narrowed later would be open
    // in between.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return "The folder " + folder + " cannot be made (" + std::strerror(errno) + ").";
    // lstat, so that a link in its place is seen as one and not followed.
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0)
        return "The folder " + folder + " cannot be examined (" + std::strerror(errno) + ").";
    if (S_ISLNK(info.st_mode))
        return "In the place of the folder " + folder + " there is a link.";
    if (!S_ISDIR(info.st_mode))
        return "In the place of the folder " + folder + " there is a file.";
    if (info.st_uid != owner)
        return "The folder " + folder + " belongs to another user (user id " + std::to_string(info.st_uid) + ").";
    if ((info.st_mode & 077) == 0)
        return {};
    // Made by an earlier build with the default mode: readable by others, but written by no one else.
    if ((info.st_mode & 022) == 0 && close_own_folder(folder, info))
        return {};
    // Others could write into it: only its owner can tell whether what is there is theirs. The fix
    // keeps everything in it.
    return "The folder " + folder + " is open to other users (mode " + mode_text(info.st_mode) +
           "). If nothing in it is someone else's, make it yours alone with:\n    chmod 700 " + shell_quoted(folder);
}

std::string make_private_folder(const std::string& folder) { return make_private_folder(folder, ::geteuid()); }

namespace {

// The folder of the user's files in the temporary folder, for a user without a home; `problem`
// tells why it cannot be used, empty when it can.
std::string temporary_data_folder(std::string& problem)
{
    const std::string folder = temp_folder() + "petalines-data-" + std::to_string(::getuid());
    problem = make_private_folder(folder);
    if (!problem.empty())
        problem += "\nPetalines keeps your settings and progress there only in a folder of yours that no one else "
                   "can open. You can also start the game with HOME set to your home folder.";
    return folder;
}

// The home's data folder; empty when there is no home.
std::string home_data_folder()
{
    const char* data_home = std::getenv("XDG_DATA_HOME");
    if (data_home && *data_home == '/')
        return data_home;
    const char* home = std::getenv("HOME");
    if (home && *home == '/')
        return std::string(home) + "/.local/share";
    return {};
}

}  // namespace

std::string special_folder(int csidl)
{
    if (csidl != csidl_appdata && csidl != csidl_local_appdata && csidl != csidl_common_appdata)
        return {};
    std::string folder = home_data_folder();
    if (!folder.empty())
        return folder;
    // Without a home every per-user file (settings, demos, state, reports) still goes to one place,
    // and only to one that is the user's alone.
    std::string problem;
    folder = temporary_data_folder(problem);
    return problem.empty() ? folder : std::string();
}

std::string data_folder_problem()
{
    std::string problem;
    if (home_data_folder().empty())
        temporary_data_folder(problem);
    return problem;
}

}  // namespace platform
