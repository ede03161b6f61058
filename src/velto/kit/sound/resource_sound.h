#pragma once
// Sounds as resources of the group resource manager (type "velto::kit::sound"): a resource holds
// one reference of a sound loaded with load_sound_file, given back when the last holder of its
// Sound lets go.
//
//   boost::shared_ptr<velto::kit::Sound> click = velto::kit::get_sound_resource("data/sounds/click", true);
//   velto::kit::play_sound(click->id, false);
#include "resources/resource.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace velto::resources {
class ResourceManager;
}

namespace velto::kit {

// One loaded sound; -1 while empty. Its destruction releases the sound's reference.
class Sound {
public:
    Sound() = default;
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    int id = -1;
};

class ResourceSound : public velto::resources::Resource {
public:
    // Loads the sound without the development flag.
    ResourceSound(const std::string& path, const std::string& options);

    std::uint32_t get_size() const override;
    bool is_empty() const override;
    bool is_in_use() const override;
    // A changed sound file is not loaded again.
    void check_file_changed() override {}

    boost::shared_ptr<Sound> sound;
};

class ResourceSoundLoader : public velto::resources::ResourceLoader {
public:
    boost::shared_ptr<velto::resources::Resource> load(const std::string& path, const std::string& options) override;
};

// "velto::kit::sound": the type key the application registers ResourceSoundLoader under.
std::string sound_resource_type();

// The sound of the resource of that name in the manager; empty without manager or when the
// resource is of another kind. With the development flag a sound that did not load gets its
// placeholder file made.
boost::shared_ptr<Sound> get_sound_resource(velto::resources::ResourceManager* manager, const std::string& name,
                                            bool development);
// The same through the application's group resource manager.
boost::shared_ptr<Sound> get_sound_resource(const std::string& name, bool development);

}  // namespace velto::kit
