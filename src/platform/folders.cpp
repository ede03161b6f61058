#include "platform/folders.h"

#include <unistd.h>

#include <cstdlib>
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

std::string special_folder(int csidl)
{
    if (csidl != csidl_appdata && csidl != csidl_local_appdata && csidl != csidl_common_appdata)
        return {};
    const char* data_home = std::getenv("XDG_DATA_HOME");
    if (data_home && *data_home == '/')
        return data_home;
    const char* home = std::getenv("HOME");
    if (home && *home == '/')
        return std::string(home) + "/.local/share";
    // Without a home every per-user file (settings, demos, state, reports) still goes to one place.
    return temp_folder() + "petalines-data-" + std::to_string(::getuid());
}

}  // namespace platform
