// The skin's resources: manifest groups and ids, images and 3D animations by file path and the
// frame tables of image animations, each cache under its own process-wide re-entrant lock.
#include "kit/app/kit_app_base.h"
#include "kit/resources/resource_image.h"
#include "kit/resources/resource_manager.h"
#include "platform/sync.h"
#include "velto/errors/exception.h"
#include "velto/kit/a3d/streams/resource_a3d.h"
#include "velto/kit/gui/skin/detail/skin_impl.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/io/path_manager.h"
#include "velto/kit/resources/animation_data.h"
#include "velto/kit/resources/skin_mode.h"
#include "velto/log/log.h"
#include "velto/time/profile.h"

#include <cstdio>

namespace velto::kit {

namespace {

// Each of these accessors returns a function-local static that is built on first call and shared
// by every Skin. image_lock covers image_cache and path_cache in the clear methods, a3d_lock
// covers the 3D cache, animation_data_lock covers the frame tables and resource_load_lock covers
// group loading.
platform::CriticalSection& image_lock()
{
    static platform::CriticalSection lock;
    return lock;
}

platform::CriticalSection& a3d_lock()
{
    static platform::CriticalSection lock;
    return lock;
}

platform::CriticalSection& animation_data_lock()
{
    static platform::CriticalSection lock;
    return lock;
}

platform::CriticalSection& resource_load_lock()
{
    static platform::CriticalSection lock;
    return lock;
}

// Formats the message with id as the format's one argument into a 512-byte buffer, so a longer
// message is cut short, then throws a runtime error tagged with function; it never returns.
[[noreturn]] void raise_not_found(const char* format, const std::string& id, const char* function)
{
    char message[512];
    std::snprintf(message, sizeof message, format, id.c_str());
    raise_runtime_error(throw_location{detail::skin_source, __LINE__, function}, message);
}

// The "_anim.dat" table beside the image path; empty when there is none.
AnimationDataPtr load_optimized_animation_data(const std::string& image_path)
{
    // Each call builds a new table. A failed load drops it and returns an empty pointer, which
    // callers take to mean that regular frame data must be built instead.
    boost::shared_ptr<AnimationOptimizedData> data(new AnimationOptimizedData);
    if (!data->load(animation_data_file_name(image_path)))
        return AnimationDataPtr();
    return data;
}

// The cached entry of the name, else what load gives for the language's copy of the name or, when
// that gives nothing, for the name itself. A failure is cached too, so the name is not looked for
// again while the skin lives; dont_cache stores nothing but still takes an entry already cached.
template <class Resource, class Load>
boost::shared_ptr<Resource> cached_by_name(std::map<std::string, boost::shared_ptr<Resource>>& cache,
                                           platform::CriticalSection& lock, const char* profile_name,
                                           const std::string& name, bool dont_cache, Load load)
{
    ProfileScope scope(profile_name);
    // The lookup and both loads run under lock, so a second thread asking for the same name waits
    // and then gets the first thread's result from the cache, unless that result was not cached.
    platform::CriticalSectionGuard guard(lock);
    const auto cached = cache.find(name);
    if (cached != cache.end()) {
        ProfileScope hit("exists in cache");
        return cached->second;
    }
    boost::shared_ptr<Resource> resource;
    {
        ProfileScope local("load by resource_local_path");
        resource = load(PathManager::get_resource_path(name));
    }
    if (!resource) {
        ProfileScope original("load by orig path");
        resource = load(name);
    }
    if (!dont_cache)
        cache[name] = resource;
    return resource;
}

}  // namespace

void Skin::load_resources(const std::string& group)
{
    // One process-wide lock serialises loading across all skins. In skin mode, or without a
    // resource manager, nothing is loaded and no error is raised, and find_image and find_font
    // call the manager's GetOrLoad methods instead.
    platform::CriticalSectionGuard guard(resource_load_lock());
    if (skin_mode() || !impl_->resources)
        return;
    // A failed group is logged to error_log and then thrown with the same text, so the manager's
    // own message reaches both.
    if (!impl_->resources->LoadResources(group)) {
        const std::string error = impl_->resources->GetErrorText();
        log_line(error_log, error.c_str()) << std::endl;
        raise_runtime_error(throw_location{detail::skin_source, __LINE__, "velto::kit::Skin::load_resources"},
                            error.c_str());
    }
}

void Skin::unload_resources(const std::string& group)
{
    if (impl_->resources)
        impl_->resources->DeleteResources(group);
}

Kit::ImagePtr Skin::find_image(const std::string& id)
{
    // This is empty when the skin has no resource manager; image() turns an empty result into an
    // exception, while find_image leaves it to the caller.
    if (!impl_->resources)
        return Kit::ImagePtr();
    return skin_mode() ? impl_->resources->GetOrLoadImage(id) : impl_->resources->GetImage(id);
}

Kit::FontPtr Skin::find_font(const std::string& id)
{
    if (!impl_->resources)
        return Kit::FontPtr();
    return skin_mode() ? impl_->resources->GetOrLoadFont(id) : impl_->resources->GetFont(id);
}

Kit::ImagePtr Skin::image(const std::string& id)
{
    Kit::ImagePtr found = find_image(id);
    // Unlike find_image, a missing id is an error here; for example, the id "logo" gives "Image
    // resource not found: logo".
    if (!found)
        raise_not_found("Image resource not found: %s", id, "velto::kit::Skin::image");
    return found;
}

Kit::FontPtr Skin::font(const std::string& id)
{
    Kit::FontPtr found = find_font(id);
    if (!found)
        raise_not_found("Font resource not found: %s", id, "velto::kit::Skin::font");
    return found;
}

Kit::ImagePtr Skin::get_image(const std::string& name, bool dont_cache)
{
    return cached_by_name(impl_->image_cache, image_lock(), "Skin::get_image", name, dont_cache,
                          [](const std::string& path) {
                              // With no application instance every load gives an empty image, and
                              // that empty result is cached like any other failure unless
                              // dont_cache is set.
                              Kit::KitAppBase* app = Kit::kit_app_instance;
                              return app ? app->GetImageByPath(path) : Kit::ImagePtr();
                          });
}

boost::shared_ptr<a3d::Animation> Skin::get_a3d_animation(const std::string& name, bool dont_cache)
{
    return cached_by_name(impl_->a3d_cache, a3d_lock(), "Skin::get_a3d_animation", name, dont_cache,
                          [](const std::string& path) { return get_a3d_animation_resource(path); });
}

Kit::ImagePtr Skin::image_by_path(const std::string& path, bool dont_cache)
{
    // Works on a normalised copy; a path that normalises to empty gives an empty image and touches
    // no cache.
    std::string normalized = path;
    normalize_resource_path(normalized);
    if (normalized.empty())
        return Kit::ImagePtr();
    // Both the resource-path form and the plain form are looked up, but a new image is stored only
    // under the plain form and only when it loaded, so unlike get_image a missing file is tried
    // again on the next call.
    for (const std::string& key : {PathManager::get_resource_path(normalized), normalized}) {
        const auto cached = impl_->path_cache.find(key);
        if (cached != impl_->path_cache.end())
            return cached->second;
    }
    Kit::ImagePtr image = Kit::get_image_resource(normalized);
    if (image && !dont_cache)
        impl_->path_cache[normalized] = image;
    return image;
}

void Skin::clear_image_cache()
{
    platform::CriticalSectionGuard guard(image_lock());
    impl_->image_cache.clear();
}

void Skin::clear_a3d_cache()
{
    platform::CriticalSectionGuard guard(a3d_lock());
    impl_->a3d_cache.clear();
}

void Skin::clear_path_cache()
{
    platform::CriticalSectionGuard guard(image_lock());
    impl_->path_cache.clear();
}

AnimationDataPtr Skin::image_animation_data(const Kit::ImagePtr& image, bool dont_cache)
{
    if (!image)
        return AnimationDataPtr();
    platform::CriticalSectionGuard guard(animation_data_lock());
    // Tables are keyed by the image's file path, so images loaded from the same file share one
    // table.
    const std::string& path = image->mFilePath;
    // An image without a file path gets a new regular table built from the image on every call,
    // and that table is never cached.
    if (path.empty())
        return AnimationDataPtr(new AnimationRegularData(*image));
    const auto cached = impl_->animation_data_cache.find(path);
    if (cached != impl_->animation_data_cache.end())
        return cached->second;
    AnimationDataPtr data = load_optimized_animation_data(path);
    if (!data)
        data.reset(new AnimationRegularData(*image));
    if (!dont_cache)
        impl_->animation_data_cache[path] = data;
    return data;
}

AnimationDataPtr Skin::named_animation_data(const std::string& name, bool dont_cache)
{
    // The lock stays held across get_image and the nested image_animation_data call, which takes
    // it again; this works only because the lock is re-entrant.
    platform::CriticalSectionGuard guard(animation_data_lock());
    const auto cached = impl_->animation_data_cache.find(name);
    if (cached != impl_->animation_data_cache.end())
        return cached->second;
    if (AnimationDataPtr data = load_optimized_animation_data(name)) {
        if (!dont_cache)
            impl_->animation_data_cache[name] = data;
        return data;
    }
    // The image is fetched with dont_cache set, so nothing is added to image_cache, and its table
    // is stored under the image's file path rather than under name.
    if (Kit::ImagePtr image = get_image(name, true))
        return image_animation_data(image, dont_cache);
    return AnimationDataPtr();
}

AnimationDataPtr Skin::grid_animation_data(const std::string& name, const math::Dimensions2<int>& image_size,
                                           const math::Dimensions2<int>& grid, bool dont_cache)
{
    platform::CriticalSectionGuard guard(animation_data_lock());
    // A cached table for name is returned whatever image_size and grid are passed.
    const auto cached = impl_->animation_data_cache.find(name);
    if (cached != impl_->animation_data_cache.end())
        return cached->second;
    // An empty name skips both the _anim.dat load and the cache store, so it always yields a new
    // regular table built from image_size and grid.
    AnimationDataPtr data = name.empty() ? AnimationDataPtr() : load_optimized_animation_data(name);
    if (!data)
        data.reset(new AnimationRegularData(image_size.width, image_size.height, grid.width, grid.height));
    if (!dont_cache && !name.empty())
        impl_->animation_data_cache[name] = data;
    return data;
}

}  // namespace velto::kit
