#include "platform/folders.h"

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
    if ((info.st_mode & 077) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
        return "The folder " + folder + " is open to other users (mode " + mode + ").";
    }
    return {};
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
        problem += " Petalines keeps your settings and progress there only in a folder of yours that no one else "
                   "can open: remove that folder, or start the game with HOME set to your home folder.";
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
