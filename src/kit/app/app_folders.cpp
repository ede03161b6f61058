/*
 * Keeps the user and all-users application-data paths in one function-local static, and each
 * setter and getter holds its mutex. GetCommonAppDataFolder builds the all-users path on first
 * need and caches it. A later SetCommonAppDataSubfolder does not change a path already cached.
 */
#include "kit/app/app_folders.h"

#include "kit/util/path_util.h"
#include "platform/folders.h"

#include <algorithm>
#include <mutex>

namespace Kit {

namespace {

struct Folders {
    std::mutex mutex;
    std::string appData;
    std::string commonSubfolder;
    std::string commonCache;
};

Folders& State()
{
    static Folders folders;
    return folders;
}

}  // namespace

bool IsWin9x() { return false; }
bool IsVistaOrLater() { return true; }

void SetAppDataFolder(const std::string& folder)
{
    if (!IsVistaOrLater())
        return;
    std::lock_guard lock(State().mutex);
    std::string& f = State().appData;
    f = folder;
    // An empty folder becomes "/", and "C:\data" becomes "C:\data/".
    if (f.empty() || (f.back() != '/' && f.back() != '\\'))
        f += '/';
}

std::string GetAppDataFolder()
{
    std::lock_guard lock(State().mutex);
    return State().appData;
}

void SetCommonAppDataSubfolder(const std::string& subfolder)
{
    std::lock_guard lock(State().mutex);
    State().commonSubfolder = subfolder;
}

std::string GetCommonAppDataFolder()
{
    Folders& s = State();
    std::lock_guard lock(s.mutex);
    if (s.commonCache.empty() && !s.commonSubfolder.empty()) {
        std::string base = platform::special_folder(platform::csidl_common_appdata);
        if (!base.empty()) {
            MkDir(base);
            std::string sub = s.commonSubfolder;
            std::replace(sub.begin(), sub.end(), '\\', '/');
            // No separator is inserted, so the sub-folder supplies its own: "\A\B" is appended as
            // "/A/B".
            s.commonCache = base + sub;
        }
    }
    return s.commonCache;
}

}  // namespace Kit
