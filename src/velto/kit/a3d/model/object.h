#pragma once
// A scene object: one drawable item of a 3D scene (a static mesh, a morphing mesh, a sprite
// showing the current frame of its texture, or nothing), with its transformation, material,
// geometry and the visibility its own controllers animate.
#include "velto/kit/a3d/model/material.h"
#include "velto/kit/a3d/model/mesh.h"
#include "velto/kit/anim/controlled_obj.h"
#include "velto/kit/anim/transformation_controller.h"

#include <cstdint>
#include <string>

namespace velto::kit::a3d {

class Object : public g::ControlledObj {
public:
    // What the object draws.
    enum : std::int32_t { kind_mesh = 0, kind_morph = 1, kind_sprite = 2, kind_none = 3 };

    Object() = default;
    // Clones the controllers.
    Object(const Object&) = default;
    // Shares the other object's controllers; assigns every member (maps and morph share their
    // controllers and images too).
    Object& operator=(const Object&) = default;
    ~Object() override = default;

    g::TransformationController& get_transformation() { return transformation_; }
    const g::TransformationController& get_transformation() const { return transformation_; }
    Material& get_material() { return material_; }
    const Material& get_material() const { return material_; }
    Mesh& get_mesh() { return mesh_; }
    const Mesh& get_mesh() const { return mesh_; }
    MeshMorph& get_morph() { return morph_; }
    const MeshMorph& get_morph() const { return morph_; }

    // Drawn only while above 0; it also scales the alpha of the object's triangles.
    float get_visibility() const { return visibility_; }
    void set_visibility(float visibility) { visibility_ = visibility; }
    // Added to the view depth when the scene sorts its objects.
    std::int32_t get_depth_bias() const { return depth_bias_; }
    void set_depth_bias(std::int32_t bias) { depth_bias_ = bias; }
    // A named transformation of the scene that gives the object's sorting depth.
    const std::string& get_parent_name() const { return parent_name_; }
    void set_parent_name(const std::string& name) { parent_name_ = name; }
    const std::string& get_name() const { return name_; }
    void set_name(const std::string& name) { name_ = name; }
    std::int32_t get_kind() const { return kind_; }
    void set_kind(std::int32_t kind) { kind_ = kind; }

    // The estimate the scene adds up for its own memory size.
    std::int32_t memory_size() const;

private:
    float visibility_ = 1.0f;
    g::TransformationController transformation_;
    Material material_;
    Mesh mesh_;
    MeshMorph morph_;
    std::int32_t depth_bias_ = 0;
    std::string parent_name_;
    std::string name_;
    std::int32_t kind_ = kind_none;
};

}  // namespace velto::kit::a3d
