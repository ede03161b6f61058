/*
 * Extends the framework's resource manager with group progress counters kept in _Impl_, a load
 * step that throws on a failed group, and a sound lookup that rewrites a sound's path to the local
 * path when a file is found there. start_load_group resets the counters and must be called before
 * the load_next calls for that group. get_group_total and get_group_loaded read the counters to
 * show progress.
 */
#include "velto/kit/resources/resource_manager.h"

#include "kit/pak/pak_file.h"
#include "velto/errors/exception.h"
#include "velto/files/directory_listing.h"
#include "velto/kit/io/path_manager.h"
#include "velto/kit/resources/skin_mode.h"
#include "velto/time/profile.h"

#include <stdexcept>

namespace velto::kit {

struct ResourceManager::_Impl_ {
    int group_total = 0;
    int group_loaded = 0;
};

ResourceManager::ResourceManager(Kit::KitAppBase* app) : Kit::ResourceManager(app), impl_(new _Impl_) {}

ResourceManager::~ResourceManager() {}

int ResourceManager::start_load_group(const std::string& group)
{
    ClearError();
    StartLoadResources(group);
    impl_->group_loaded = 0;
    // Records the program supplies are never loaded here, so they are not counted.
    impl_->group_total = 0;
    // Without a current group list the total stays 0.
    if (mCurResGroupList)
        for (const BaseRes* res : *mCurResGroupList)
            impl_->group_total += res->mFromProgram ? 0 : 1;
    return impl_->group_total;
}

bool ResourceManager::load_next()
{
    ProfileScope scope("ResourceManager::load_next()");
    // In skin mode the first step sets loaded to total and returns true, and the next step returns
    // false. With a total of 0 the first step already returns false. MarkGroupLoaded is not called
    // on this path.
    if (skin_mode()) {
        if (impl_->group_loaded == impl_->group_total)
            return false;
        impl_->group_loaded = impl_->group_total;
        return true;
    }
    if (LoadNextResource()) {
        ++impl_->group_loaded;
        return true;
    }
    // LoadNextResource returning false means either an error, which throws, or the end of the
    // group, which marks it loaded.
    if (HadError())
        hooked_throw(VELTO_HERE, std::runtime_error("Can't load resources" + GetErrorText()));
    MarkGroupLoaded(mCurResGroup);
    return false;
}

int ResourceManager::get_group_total() const { return impl_->group_total; }

int ResourceManager::get_group_loaded() const { return impl_->group_loaded; }

bool ResourceManager::any_file_matches(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    const std::size_t separator = path.find_last_of("/\\");
    // A dot counts only after the last separator: "dir.v2/file" has no extension, so the search is
    // for "dir.v2/file.*".
    const bool has_extension = dot != std::string::npos && (separator == std::string::npos || dot > separator);
    const DirectoryListing listing(has_extension ? path : path + ".*",
                                   DirectoryListing::files | DirectoryListing::folders);
    return listing.begin() != listing.end();
}

bool ResourceManager::DoLoadSound(SoundRes* res)
{
    const std::string path = PathManager::resource_local_path(res->mPath);
    // The local path is taken only when it is found on disk or, failing that, opens from an
    // archive; otherwise mPath is left for the base loader.
    bool found = any_file_matches(path);
    if (!found) {
        if (PakFile* file = ::pak_fopen(path.c_str(), "r")) {
            ::pak_fclose(file);
            found = true;
        }
    }
    if (found)
        res->mPath = path;
    return Kit::ResourceManager::DoLoadSound(res);
}

}  // namespace velto::kit
