/*
 * Forwards a material's work to its two maps: updates run the material's own controllers before
 * each map's, and loading and memory size cover both maps. set_texture touches only the first map.
 */
#include "velto/kit/a3d/model/material.h"

namespace velto::kit::a3d {

// Set before any texture loads, so load_texture passes alpha-only to a video found for the second
// map.
Material::Material() { second_map_.set_alpha_only(); }

void Material::update(float t)
{
    ControlledObjMixin::update(t, this);
    first_map_.update(t);
    second_map_.update(t);
}

void Material::load_textures(AnimationLoaderBase& loader, const std::string& folder, std::int32_t mode)
{
    first_map_.load_texture(loader, folder, mode);
    second_map_.load_texture(loader, folder, mode);
}

bool Material::set_texture(const std::string& name, const Map::ImagePtr& image)
{
    return first_map_.set_texture(name, image);
}

std::int32_t Material::memory_size() const { return first_map_.memory_size() + second_map_.memory_size() + 480; }

}  // namespace velto::kit::a3d
