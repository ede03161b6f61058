#pragma once
// 3D animation scenes as resources of the group resource manager (type "a3d::animation"), so the
// screens that show them can have them preloaded, cached and released under the memory rule. A
// resource watches its ".a3d" file and reloads the scene into the same animation object when the
// file changes, so every holder sees the new scene.
//
//   boost::shared_ptr<velto::kit::a3d::Animation> ring = velto::kit::get_a3d_animation_resource("data/ring.a3d");
#include "resources/resource.h"
#include "velto/kit/a3d/model/animation.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace velto::resources {
class ResourceManager;
}

namespace velto::kit {

class ResourceA3d : public velto::resources::Resource {
public:
    // Loads the scene with missing textures unreported; a missing or damaged file leaves the
    // resource without animation and unwatched.
    ResourceA3d(const std::string& path, const std::string& options);
    ~ResourceA3d() override;

    // The scene's memory estimate; 0 without animation.
    std::uint32_t get_size() const override;
    bool is_empty() const override { return !animation; }
    bool is_in_use() const override { return animation.use_count() > 1; }
    void check_file_changed() override { watch.check(); }

    // Loads the file again into the same animation; a file that no longer loads leaves the scene
    // as it was. Main thread only.
    void reload();

    boost::shared_ptr<a3d::Animation> animation;
    velto::resources::FileWatch watch;
};

class ResourceA3dLoader : public velto::resources::ResourceLoader {
public:
    boost::shared_ptr<velto::resources::Resource> load(const std::string& path, const std::string& options) override;
};

// "a3d::animation": the type key the application registers ResourceA3dLoader under.
std::string a3d_animation_resource_type();

// The scene of the resource of the path in the manager (shared with the resource); empty without
// manager, when the scene did not load or the resource is of another kind.
boost::shared_ptr<a3d::Animation> get_a3d_animation_resource(velto::resources::ResourceManager* manager,
                                                             const std::string& path);
// The same through the application's group resource manager.
boost::shared_ptr<a3d::Animation> get_a3d_animation_resource(const std::string& path);

}  // namespace velto::kit
