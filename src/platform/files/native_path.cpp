/*
 * Resolves a program path component by component. exists() checks each prefix with lstat, so a
 * link, even a dangling one, counts as present. find_case_blind() scans the folder for a case
 * variant only when the exact spelling is missing.
 */
#include "platform/files/native_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace platform {

std::string forward_slashes(const std::string& path)
{
    std::string out = path;
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

namespace {

bool exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The entry of `folder` whose name equals `name` without regard to ASCII case, or "".
std::string find_case_blind(const std::string& folder, const std::string& name)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return {};
    std::string best;
    while (const dirent* e = ::readdir(dir)) {
        // Among several case variants the byte-wise smallest wins, whatever order readdir returns
        // them in.
        if (::strcasecmp(e->d_name, name.c_str()) == 0 && (best.empty() || best > e->d_name))
            best = e->d_name;
    }
    ::closedir(dir);
    return best;
}

}  // namespace

std::string native_path(const std::string& path)
{
    std::string p = forward_slashes(path);
    // When the whole path exists as written, the walk is skipped.
    if (p.empty() || exists(p))
        return p;

    // Walk the components; `done` is the resolved prefix (with its trailing "/").
    std::string done;
    size_t pos = 0;
    if (p[0] == '/') {
        done = "/";
        pos = 1;
    }
    while (pos <= p.size()) {
        size_t slash = p.find('/', pos);
        size_t end = slash == std::string::npos ? p.size() : slash;
        std::string comp = p.substr(pos, end - pos);
        std::string folder = done.empty() ? std::string() : done;
        // Empty components (from "//"), "." and ".." are kept as written.
        if (!comp.empty() && comp != "." && comp != ".." && !exists(folder + comp)) {
            std::string found = find_case_blind(folder.empty() ? "." : folder, comp);
            // For example, "Data\\Maps\\new.map" with data/maps present gives "data/maps/new.map"
            // once new.map is not found.
            if (found.empty())
                return done + p.substr(pos);
            comp = found;
        }
        done += comp;
        if (slash == std::string::npos)
            break;
        done += '/';
        pos = slash + 1;
    }
    return done;
}

}  // namespace platform
