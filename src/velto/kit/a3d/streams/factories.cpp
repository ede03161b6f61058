/*
 * Registers, once per program, a factory for each class that a scene file may name, keyed by a
 * type-name string. register_rows holds the table. Each current_factory row ties a class to its
 * key, and the alias_factory rows after it give other spellings that build the same class.
 * Examples are RgbaF under velto::g, or a setter spelled with __cdecl and __ptr64 instead of
 * __thiscall. register_factories runs the table through a function-local static. A namespace-scope
 * flag calls it during static initialization, and the scene loader calls it again before each
 * read.
 */
#include "velto/kit/a3d/streams/factories.h"

#include "velto/kit/a3d/controllers/texture_animation.h"
#include "velto/kit/a3d/controllers/texture_controllers.h"
#include "velto/kit/a3d/controllers/visibility_controller.h"
#include "velto/kit/a3d/model/camera.h"
#include "velto/kit/a3d/model/fog.h"
#include "velto/kit/a3d/model/map.h"
#include "velto/kit/a3d/model/material.h"
#include "velto/kit/a3d/model/mesh.h"
#include "velto/kit/a3d/model/rgba_f.h"
#include "velto/kit/anim/interpolator.h"
#include "velto/kit/anim/linear_controller.h"
#include "velto/math/quaternion.h"
#include "velto/math/vector3.h"

#include <string>

namespace velto::kit::a3d {

namespace {

using g::DiscreteFloatKey;
using g::DiscreteInterpolator;
using g::DiscreteKey;
using g::LinearFloatKey;
using g::LinearInterpolator;
using g::LinearKey;
using Vector3f = math::Vector3<float>;
using Quaternionf = math::Quaternion<float>;

using MaterialColourController = g::MethodLinearController<Material, RgbaF, &Material::set_diffuse_color>;
using MaterialAlphaController = g::MethodLinearController<Material, float, &Material::set_alpha>;
using FogColourController = g::MethodLinearController<Fog, RgbaF, &Fog::set_color>;
using FogDensityController = g::MethodLinearController<Fog, float, &Fog::set_density>;
using MorphTimeController = g::MethodLinearController<MeshMorph, float, &MeshMorph::set_morph_time>;
using CameraFovController = g::MethodLinearController<Camera, float, &Camera::set_fov>;

// Every row of the table, in table order.
void register_rows()
{
    // Each key is an exact string, down to its spaces; the nested-template closing "> >" keeps the
    // space between its brackets.
    current_factory<Material, "class velto::kit::a3d::Material">();
    current_factory<LinearInterpolator<LinearKey<float>>,
                    "class velto::g::LinearInterpolator<struct velto::g::LinearKey<float> >">();
    current_factory<MeshMorph, "class velto::kit::a3d::MeshMorph">();
    current_factory<TextureTransformationController, "class velto::kit::a3d::TextureTransformationController">();
    current_factory<TextureAnimationController, "class velto::kit::a3d::TextureAnimationController">();
    current_factory<TextureSequence, "class velto::kit::a3d::TextureSequence">();
    current_factory<TextureSwitcher, "class velto::kit::a3d::TextureSwitcher">();
    // The same interpolator template gets one row per key type, since each instantiation has its
    // own string.
    current_factory<
        LinearInterpolator<LinearKey<Vector3f>>,
        "class velto::g::LinearInterpolator<struct velto::g::LinearKey<class velto::math::Vector3<float> > >">();
    current_factory<
        LinearInterpolator<LinearKey<Quaternionf>>,
        "class velto::g::LinearInterpolator<struct velto::g::LinearKey<class velto::math::Quaternion<float> > >">();
    current_factory<DiscreteTextureTransformationController,
                    "class velto::kit::a3d::DiscreteTextureTransformationController">();
    current_factory<
        DiscreteInterpolator<DiscreteKey<Vector3f>>,
        "class velto::g::DiscreteInterpolator<struct velto::g::DiscreteKey<class velto::math::Vector3<float> > >">();
    current_factory<
        DiscreteInterpolator<DiscreteKey<Quaternionf>>,
        "class velto::g::DiscreteInterpolator<struct velto::g::DiscreteKey<class velto::math::Quaternion<float> > >">();
    current_factory<LinearInterpolator<LinearFloatKey>,
                    "class velto::g::LinearInterpolator<struct velto::g::LinearFloatKey>">();
    current_factory<Map, "class velto::kit::a3d::Map">();
    // The std::string key is spelled in full, with its char_traits and allocator arguments, across
    // two adjacent literals that join into one.
    current_factory<
        DiscreteInterpolator<DiscreteKey<std::string>>,
        "class velto::g::DiscreteInterpolator<struct velto::g::DiscreteKey<class std::basic_string<char,struct "
        "std::char_traits<char>,class std::allocator<char> > > >">();
    current_factory<Camera, "class velto::kit::a3d::Camera">();
    current_factory<DiscreteInterpolator<DiscreteFloatKey>,
                    "class velto::g::DiscreteInterpolator<struct velto::g::DiscreteFloatKey>">();
    current_factory<Fog, "class velto::kit::a3d::Fog">();
    current_factory<MapVideoTextureController, "class velto::kit::a3d::MapVideoTextureController">();
    // A method controller's key embeds the setter it calls, with that setter's calling convention
    // and a trailing ",0".
    current_factory<
        MaterialColourController,
        "class velto::g::MethodLinearController<class velto::kit::a3d::Material,struct velto::kit::a3d::RgbaF,"
        "{public: void __thiscall velto::kit::a3d::Material::set_diffuse_color(struct velto::kit::a3d::RgbaF),0}>">();
    // This spelling has RgbaF under velto::g and builds the same MaterialColourController.
    alias_factory<
        MaterialColourController,
        "class velto::g::MethodLinearController<class velto::kit::a3d::Material,struct velto::g::RgbaF,"
        "{public: void __thiscall velto::kit::a3d::Material::set_diffuse_color(struct velto::g::RgbaF),0}>">();
    // This spelling declares the setter __cdecl with __ptr64 and maps to the same controller
    // class.
    alias_factory<
        MaterialColourController,
        "class velto::g::MethodLinearController<class velto::kit::a3d::Material,struct velto::kit::a3d::RgbaF,"
        "{public: void __cdecl velto::kit::a3d::Material::set_diffuse_color(struct velto::kit::a3d::RgbaF) "
        "__ptr64,0}>">();
    current_factory<LinearInterpolator<LinearKey<RgbaF>>,
                    "class velto::g::LinearInterpolator<struct velto::g::LinearKey<struct velto::kit::a3d::RgbaF> >">();
    // The same interpolator is also registered under the spelling with RgbaF in velto::g.
    alias_factory<LinearInterpolator<LinearKey<RgbaF>>,
                  "class velto::g::LinearInterpolator<struct velto::g::LinearKey<struct velto::g::RgbaF> >">();
    current_factory<FogColourController,
                    "class velto::g::MethodLinearController<class velto::kit::a3d::Fog,struct velto::kit::a3d::RgbaF,"
                    "{public: void __thiscall velto::kit::a3d::Fog::set_color(struct velto::kit::a3d::RgbaF),0}>">();
    // The fog colour controller takes the same two alternative spellings as the material colour
    // controller above.
    alias_factory<FogColourController,
                  "class velto::g::MethodLinearController<class velto::kit::a3d::Fog,struct velto::g::RgbaF,"
                  "{public: void __thiscall velto::kit::a3d::Fog::set_color(struct velto::g::RgbaF),0}>">();
    alias_factory<FogColourController,
                  "class velto::g::MethodLinearController<class velto::kit::a3d::Fog,struct velto::kit::a3d::RgbaF,"
                  "{public: void __cdecl velto::kit::a3d::Fog::set_color(struct velto::kit::a3d::RgbaF) __ptr64,0}>">();
    current_factory<VisibilityController, "class velto::kit::a3d::VisibilityController">();
    // Also registered under the spelling with VisibilityController in velto::g.
    alias_factory<VisibilityController, "class velto::g::VisibilityController">();
    current_factory<DiscreteVisibilityController, "class velto::kit::a3d::DiscreteVisibilityController">();
    alias_factory<DiscreteVisibilityController, "class velto::g::DiscreteVisibilityController">();
    current_factory<MorphTimeController,
                    "class velto::g::MethodLinearController<class velto::kit::a3d::MeshMorph,float,"
                    "{public: void __thiscall velto::kit::a3d::MeshMorph::set_morph_time(float),0}>">();
    // The morph-time, alpha, fog-density and field-of-view controllers each have exactly one
    // alias, the __cdecl/__ptr64 spelling, and no velto::g RgbaF variant, since their value type
    // is float.
    alias_factory<MorphTimeController,
                  "class velto::g::MethodLinearController<class velto::kit::a3d::MeshMorph,float,"
                  "{public: void __cdecl velto::kit::a3d::MeshMorph::set_morph_time(float) __ptr64,0}>">();
    current_factory<MaterialAlphaController,
                    "class velto::g::MethodLinearController<class velto::kit::a3d::Material,float,"
                    "{public: void __thiscall velto::kit::a3d::Material::set_alpha(float),0}>">();
    alias_factory<MaterialAlphaController,
                  "class velto::g::MethodLinearController<class velto::kit::a3d::Material,float,"
                  "{public: void __cdecl velto::kit::a3d::Material::set_alpha(float) __ptr64,0}>">();
    current_factory<FogDensityController, "class velto::g::MethodLinearController<class velto::kit::a3d::Fog,float,"
                                          "{public: void __thiscall velto::kit::a3d::Fog::set_density(float),0}>">();
    alias_factory<FogDensityController, "class velto::g::MethodLinearController<class velto::kit::a3d::Fog,float,"
                                        "{public: void __cdecl velto::kit::a3d::Fog::set_density(float) __ptr64,0}>">();
    current_factory<CameraFovController, "class velto::g::MethodLinearController<class velto::kit::a3d::Camera,float,"
                                         "{public: void __thiscall velto::kit::a3d::Camera::set_fov(float),0}>">();
    alias_factory<CameraFovController, "class velto::g::MethodLinearController<class velto::kit::a3d::Camera,float,"
                                       "{public: void __cdecl velto::kit::a3d::Camera::set_fov(float) __ptr64,0}>">();
}

// Calls register_factories during static initialization of this file, so the table can be filled
// before any explicit call.
const bool registered_at_start = (register_factories(), true);

}  // namespace

void register_factories()
{
    // A function-local static is initialized once, even with concurrent callers, so register_rows
    // runs a single time however often register_factories is called.
    static const bool once = (register_rows(), true);
    (void)once;
}

}  // namespace velto::kit::a3d
