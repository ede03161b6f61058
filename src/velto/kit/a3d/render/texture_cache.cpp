/*
 * Shares loaded texture images between scenes through a process-wide map of weak references
 * guarded by one critical section. a3d_resource_cache_get turns the folder and name into a
 * normalised key and returns a live cached image if there is one. Otherwise it loads outside the
 * lock, reports a missing file by mode, and stores the result. Clear and size take the same lock.
 */
#include "velto/kit/a3d/render/texture_cache.h"

#include "platform/message_box.h"
#include "platform/sync.h"
#include "velto/kit/a3d/streams/animation_loader.h"
#include "velto/log/log.h"

#include <boost/weak_ptr.hpp>

#include <locale>
#include <map>

namespace velto::kit::a3d {

namespace {

struct TextureCache {
    platform::CriticalSection lock;
    std::map<std::string, boost::weak_ptr<Kit::Image>> textures;
};

// Made on first use; the language guarantees one construction even when two loader threads ask
// first at once.
TextureCache& texture_cache()
{
    static TextureCache cache;
    return cache;
}

// Made at program start, so no first look-up from two threads races to create it.
const bool cache_made_at_start = (texture_cache(), true);

// Modes other than log and message box report nothing.
void report_missing(const std::string& path, std::int32_t mode)
{
    const std::string text = "File :" + path + " not found!";
    if (mode == missing_texture_log)
        message_log.begin_entry("animationA3d", 0) << text << std::endl;
    else if (mode == missing_texture_message_box)
        MessageBoxA(nullptr, text.c_str(), "Error", MB_OK);
}

}  // namespace

std::string normalise_a3d_path(std::string_view text)
{
    std::string result(text);
    const std::locale locale;
    for (char& c : result)
        c = c == '\\' ? '/' : std::tolower(c, locale);
    return result;
}

boost::shared_ptr<Kit::Image> a3d_resource_cache_get(const std::string& name, const std::string& folder,
                                                     AnimationLoaderBase& loader, std::int32_t mode)
{
    const std::string normal_name = normalise_a3d_path(name);
    std::string normal_folder = normalise_a3d_path(folder);
    // Only a non-empty folder gets the separator, so an empty folder gives a key of the bare name.
    if (!normal_folder.empty() && normal_folder.back() != '/')
        normal_folder += '/';
    if (normal_name.empty())
        return {};
    // Cuts at the last dot, dropping the extension: folder "maps" and name "Wall.DDS" give
    // "maps/wall". With no dot, rfind gives npos and substr keeps the whole name.
    const std::string key = normal_folder + normal_name.substr(0, normal_name.rfind('.'));

    TextureCache& cache = texture_cache();
    {
        platform::CriticalSectionGuard guard(cache.lock);
        const auto found = cache.textures.find(key);
        if (found != cache.textures.end()) {
            // An entry whose image has been released counts as a miss and is overwritten below.
            if (boost::shared_ptr<Kit::Image> image = found->second.lock())
                return image;
        }
    }
    boost::shared_ptr<Kit::Image> image = loader.load_image(key);
    // In any other mode a failed load falls through and stores an empty reference; later look-ups
    // find it dead and ask the loader again.
    if (!image && (mode == missing_texture_log || mode == missing_texture_message_box)) {
        report_missing(key, mode);
        return {};
    }
    platform::CriticalSectionGuard guard(cache.lock);
    cache.textures[key] = image;
    return image;
}

void a3d_texture_cache_clear()
{
    TextureCache& cache = texture_cache();
    platform::CriticalSectionGuard guard(cache.lock);
    cache.textures.clear();
}

std::size_t a3d_texture_cache_size()
{
    TextureCache& cache = texture_cache();
    platform::CriticalSectionGuard guard(cache.lock);
    return cache.textures.size();
}

}  // namespace velto::kit::a3d
