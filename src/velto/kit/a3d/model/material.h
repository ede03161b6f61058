#pragma once
// The material of a scene object: colour, opacity, blend mode and culling of its triangles, and
// two texture maps (the texture, and an optional second texture used as an alpha mask).
#include "kit/graphics/color.h"
#include "velto/kit/a3d/model/map.h"
#include "velto/kit/a3d/model/rgba_f.h"
#include "velto/kit/anim/controlled_obj.h"

#include <cstdint>
#include <string>

namespace velto::kit::a3d {

class Material : public g::ControlledObj {
public:
    // Draw modes of the triangles.
    enum : std::int32_t { blend_normal = 0, blend_additive = 1, blend_multiply = 2 };

    // Opaque black, one-sided, normal blending; the second map gives only alpha.
    Material();
    // Clones the controllers (the copy of the object factory).
    Material(const Material&) = default;
    // Shares the other material's controllers, copies the values, assigns both maps.
    Material& operator=(const Material&) = default;
    ~Material() override = default;

    // Its own controllers, then those of the first and of the second map.
    void update(float t) override;
    // Loads the textures of both maps.
    void load_textures(AnimationLoaderBase& loader, const std::string& folder, std::int32_t mode);
    // Replaces the first map's texture of that name (Map::set_texture).
    bool set_texture(const std::string& name, const Map::ImagePtr& image);

    // The setter of the material's colour controller: red, green and blue rounded to 0..255,
    // opaque; the colour's alpha is not used.
    void set_diffuse_color(RgbaF colour) { colour_ = to_colour(colour); }
    // The setter of the material's float controller.
    void set_alpha(float alpha) { alpha_ = alpha; }
    void set_colour(const Kit::Color& colour) { colour_ = colour; }
    void set_two_sided(bool two_sided) { two_sided_ = two_sided; }
    void set_blend_mode(std::int32_t mode) { blend_mode_ = mode; }

    float get_alpha() const { return alpha_; }
    const Kit::Color& get_colour() const { return colour_; }
    bool is_two_sided() const { return two_sided_; }
    std::int32_t get_blend_mode() const { return blend_mode_; }
    Map& get_first_map() { return first_map_; }
    const Map& get_first_map() const { return first_map_; }
    Map& get_second_map() { return second_map_; }
    const Map& get_second_map() const { return second_map_; }
    bool get_wrap_u() const { return first_map_.get_wrap_u(); }
    bool get_wrap_v() const { return first_map_.get_wrap_v(); }
    bool get_wrap_u2() const { return second_map_.get_wrap_u(); }
    bool get_wrap_v2() const { return second_map_.get_wrap_v(); }

    std::int32_t memory_size() const;

private:
    // Readers and builders always set it; a bare material is opaque.
    float alpha_ = 1.0f;
    Kit::Color colour_{0, 0, 0, 255};
    bool two_sided_ = false;
    std::int32_t blend_mode_ = blend_normal;
    Map first_map_;
    Map second_map_;
};

}  // namespace velto::kit::a3d
