/*
 * Wraps an a3d scene as a resource. The constructor loads the scene, and only a loaded scene gets
 * a file watch whose callback reloads the file into the same Animation object. The loader creates
 * these resources, and the lookup functions return the animation member of a resource registered
 * under "a3d::animation".
 */
#include "velto/kit/a3d/streams/resource_a3d.h"

#include "kit/resources/resource_helpers.h"
#include "velto/kit/a3d/render/texture_cache.h"
#include "velto/kit/a3d/streams/animation_loading.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

namespace velto::kit {

ResourceA3d::ResourceA3d(const std::string& path, const std::string& options)
    : Resource(path, options), animation(a3d::get_a3d_animation(path, a3d::missing_texture_silent))
{
    // A scene that fails to load leaves animation empty and no watch is set up.
    if (!animation)
        return;
    watch.set_path(path);
    // The callback holds a raw this; the watch is a member, so it cannot outlive the resource it
    // calls back.
    watch.set_callback(boost::bind(&ResourceA3d::reload, this));
}

ResourceA3d::~ResourceA3d() = default;

std::uint32_t ResourceA3d::get_size() const
{
    return animation ? Kit::detail::clamp_resource_size(animation->get_memory_size()) : 0;
}

void ResourceA3d::reload()
{
    // Loads into the existing object, so everyone holding the shared pointer sees the new scene.
    if (animation)
        a3d::Animation::load(*animation, path(), a3d::missing_texture_silent);
}

boost::shared_ptr<velto::resources::Resource> ResourceA3dLoader::load(const std::string& path,
                                                                      const std::string& options)
{
    return boost::make_shared<ResourceA3d>(path, options);
}

std::string a3d_animation_resource_type() { return "a3d::animation"; }

boost::shared_ptr<a3d::Animation> get_a3d_animation_resource(velto::resources::ResourceManager* manager,
                                                             const std::string& path)
{
    const std::string type = a3d_animation_resource_type();
    // The member pointer tells resource_content which field of the found resource to hand back.
    return Kit::detail::resource_content(manager, type.c_str(), path, &ResourceA3d::animation);
}

boost::shared_ptr<a3d::Animation> get_a3d_animation_resource(const std::string& path)
{
    return get_a3d_animation_resource(Kit::detail::application_resources(), path);
}

}  // namespace velto::kit
