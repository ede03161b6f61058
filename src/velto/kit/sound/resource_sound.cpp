/*
 * Wraps a loaded sound's id in a Sound shared through boost::shared_ptr, so the resource and every
 * caller share one reference. The sound is released when the last holder drops its Sound.
 * ResourceSoundLoader makes one ResourceSound per path, and get_sound_resource fetches a Sound
 * from a manager by the type key.
 */
#include "velto/kit/sound/resource_sound.h"

#include "kit/resources/resource_helpers.h"
#include "velto/kit/sound/sound.h"

#include <boost/make_shared.hpp>

namespace velto::kit {

Sound::~Sound() { release_sound_file(id); }

ResourceSound::ResourceSound(const std::string& path, const std::string& options)
    : Resource(path, options), sound(new Sound)
{
    // The development flag is false here; get_sound_resource handles the placeholder instead.
    sound->id = load_sound_file(path, false);
}

std::uint32_t ResourceSound::get_size() const
{
    // The sound data size passed through clamp_resource_size; 0 when there is no Sound.
    return sound ? Kit::detail::clamp_resource_size(get_sound_data_size(sound->id)) : 0;
}

bool ResourceSound::is_empty() const { return !sound || sound->id == -1; }

// In use while any holder besides the resource keeps the Sound (use_count above 1). A resource
// without a Sound also counts as in use.
bool ResourceSound::is_in_use() const { return !sound || sound.use_count() > 1; }

boost::shared_ptr<velto::resources::Resource> ResourceSoundLoader::load(const std::string& path,
                                                                        const std::string& options)
{
    return boost::make_shared<ResourceSound>(path, options);
}

std::string sound_resource_type() { return "velto::kit::sound"; }

boost::shared_ptr<Sound> get_sound_resource(velto::resources::ResourceManager* manager, const std::string& name,
                                            bool development)
{
    const std::string type = sound_resource_type();
    boost::shared_ptr<Sound> sound = Kit::detail::resource_content(manager, type.c_str(), name, &ResourceSound::sound);
    // The placeholder file is made only in development, and only when the load failed (id -1).
    if (development && sound && sound->id == -1)
        create_missing_sound_file(name);
    return sound;
}

boost::shared_ptr<Sound> get_sound_resource(const std::string& name, bool development)
{
    return get_sound_resource(Kit::detail::application_resources(), name, development);
}

}  // namespace velto::kit
