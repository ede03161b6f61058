// The a3d factory table: every name creates its class and round-trips through a stream; older
// spellings read into the current class, and writers use the current name.
#include "velto/kit/a3d/streams/factories.h"

#include "velto/io/clone_context.h"
#include "velto/io/stream.h"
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

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

using namespace velto::g;
using velto::kit::a3d::RgbaF;
using Vec3 = velto::math::Vector3<float>;
using Quat = velto::math::Quaternion<float>;

namespace {

// The factory table is filled once during static initialisation, before any test runs, by calling
// register_factories for its side effect alone; the bool exists only so the call can sit at
// namespace scope.
const bool registered = (velto::kit::a3d::register_factories(), true);

// Writes a stream header and then one object, under the class name given, into an in-memory binary
// buffer, and returns the raw bytes; a failed stream fails the calling test but the bytes written
// so far are still returned.
std::string write_stream(const velto::io::Object& object, const std::string& name)
{
    std::stringbuf buffer(std::ios_base::out | std::ios_base::binary);
    velto::io::OStream out(&buffer);
    out.write_header();
    out.write_object(&object, name);
    EXPECT_TRUE(out);
    return buffer.str();
}

// Reads a header and then one object, whose class the stream chooses from the name stored in the
// bytes; the caller owns the result, and a failed stream fails the calling test.
std::unique_ptr<velto::io::Object> read_stream(const std::string& bytes)
{
    std::stringbuf buffer(bytes, std::ios_base::in | std::ios_base::binary);
    velto::io::IStream in(&buffer);
    in.read_header();
    std::unique_ptr<velto::io::Object> object(in.read_object());
    EXPECT_TRUE(in);
    return object;
}

// A track of two keys whose values come from the sample, checked after a trip through a stream
// under the given name.
template <class Track>
void check_row(const std::string& name, typename Track::value_type a, typename Track::value_type b)
{
    SCOPED_TRACE(name);
    // An unregistered name gives a null factory, and the ASSERT then ends this row at once.
    velto::AbstractFactory* factory = velto::find_factory(name);
    ASSERT_NE(factory, nullptr);
    // create returns an untyped pointer, so it is cast to io::Object before the unique_ptr takes
    // ownership; the dynamic_cast below then checks the concrete class.
    std::unique_ptr<velto::io::Object> created(static_cast<velto::io::Object*>(factory->create()));
    ASSERT_NE(dynamic_cast<Track*>(created.get()), nullptr) << "the factory makes the listed class";

    Track track;
    // The range (0.5 to 2) starts later than the first key (time 0), so first_time reading back
    // 0.5 shows that the range is stored on its own and not taken from the keys.
    track.set_range(0.5f, 2);
    track.insert({a, 0});
    track.insert({b, 2});
    const std::string bytes = write_stream(track, name);
    // The class name is written into the bytes as plain text, so finding it proves the writer used
    // the name it was given, even an older spelling.
    EXPECT_NE(bytes.find(name), std::string::npos);
    const auto back = read_stream(bytes);
    // Whatever spelling was written, the object must read back as the same Track class.
    const auto* typed = dynamic_cast<const Track*>(back.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->first_time(), 0.5f);
    EXPECT_EQ(typed->last_time(), 2);
    ASSERT_EQ(typed->size(), 2u);
    EXPECT_EQ(typed->key_at(0).value, a);
    EXPECT_EQ(typed->key_at(1).value, b);
    EXPECT_EQ(typed->key_at(1).time, 2);
}

}  // namespace

TEST(A3dFactories, EveryNameCreatesItsClassAndRoundTrips)
{
    // Each row pairs a class with one of its stream names and two sample key values of that
    // class's value type.
    check_row<LinearInterpolator<LinearKey<float>>>(
        "class velto::g::LinearInterpolator<struct velto::g::LinearKey<float> >", 1, 2);
    check_row<LinearInterpolator<LinearKey<Vec3>>>(
        "class velto::g::LinearInterpolator<struct velto::g::LinearKey<class velto::math::Vector3<float> > >",
        {1, 2, 3}, {4, 5, 6});
    check_row<LinearInterpolator<LinearKey<Quat>>>(
        "class velto::g::LinearInterpolator<struct velto::g::LinearKey<class velto::math::Quaternion<float> > >",
        {0, 0, 0, 1}, {1, 0, 0, 0});
    check_row<DiscreteInterpolator<DiscreteKey<Vec3>>>(
        "class velto::g::DiscreteInterpolator<struct velto::g::DiscreteKey<class velto::math::Vector3<float> > >",
        {1, 2, 3}, {4, 5, 6});
    check_row<DiscreteInterpolator<DiscreteKey<Quat>>>(
        "class velto::g::DiscreteInterpolator<struct velto::g::DiscreteKey<class velto::math::Quaternion<float> > >",
        {0, 0, 0, 1}, {0, 1, 0, 0});
    check_row<LinearInterpolator<LinearFloatKey>>("class velto::g::LinearInterpolator<struct velto::g::LinearFloatKey>",
                                                  0, 1);
    // The string track's name spells out the full basic_string type, with char_traits and
    // allocator.
    check_row<DiscreteInterpolator<DiscreteKey<std::string>>>(
        "class velto::g::DiscreteInterpolator<struct velto::g::DiscreteKey<class std::basic_string<char,struct "
        "std::char_traits<char>,class std::allocator<char> > > >",
        "camera01", "camera02");
    check_row<DiscreteInterpolator<DiscreteFloatKey>>(
        "class velto::g::DiscreteInterpolator<struct velto::g::DiscreteFloatKey>", 1, 0);
    // This row and the next one use the same class: the first uses the current kit::a3d::RgbaF
    // spelling and the second the older g::RgbaF spelling, and both must create and round-trip.
    check_row<LinearInterpolator<LinearKey<RgbaF>>>(
        "class velto::g::LinearInterpolator<struct velto::g::LinearKey<struct velto::kit::a3d::RgbaF> >", {1, 0, 0, 1},
        {0, 0, 1, 0.5f});
    check_row<LinearInterpolator<LinearKey<RgbaF>>>(
        "class velto::g::LinearInterpolator<struct velto::g::LinearKey<struct velto::g::RgbaF> >", {1, 0, 0, 1},
        {0, 0, 1, 0.5f});
}

TEST(A3dFactories, WritersUseTheCurrentName)
{
    const std::string current =
        "class velto::g::LinearInterpolator<struct velto::g::LinearKey<struct velto::kit::a3d::RgbaF> >";
    const LinearInterpolator<LinearKey<RgbaF>> colours;
    // class_name_of gives the current kit::a3d spelling, never the older g::RgbaF one, so a file
    // that was read in under the old name is written back under the new one.
    EXPECT_EQ(velto::class_name_of(colours), current);
    EXPECT_EQ(velto::class_name_of(LinearInterpolator<LinearFloatKey>()),
              "class velto::g::LinearInterpolator<struct velto::g::LinearFloatKey>");

    // An older file's colour track is written back under the current name.
    std::stringbuf buffer(std::ios_base::out | std::ios_base::binary);
    velto::io::OStream out(&buffer);
    out.write_header();
    // No name is passed here, so the name written is the object's own; the search shows it is the
    // current one.
    out.write_object(&colours);
    EXPECT_NE(buffer.str().find(current), std::string::npos);
}

TEST(A3dFactories, TracksCloneThroughTheRegistry)
{
    LinearInterpolator<LinearKey<Vec3>> track;
    track.insert({{1, 2, 3}, 1});
    // clone goes through the registry and must return a new object of the same class; get(1), read
    // at the key's own time, gives back the copied value.
    std::unique_ptr<LinearInterpolator<LinearKey<Vec3>>> copy(velto::clone(&track));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->get(1), Vec3(1, 2, 3));
}

TEST(A3dFactories, RegisteringAgainChangesNothing)
{
    const std::string name = "class velto::g::LinearInterpolator<struct velto::g::LinearKey<float> >";
    velto::AbstractFactory* before = velto::find_factory(name);
    velto::kit::a3d::register_factories();
    // A second registration keeps the first factory for the name, and the null next() shows that
    // no duplicate was chained after it.
    EXPECT_EQ(velto::find_factory(name), before);
    EXPECT_EQ(before->next(), nullptr);
}

TEST(RgbaF, ThreeComponentsAreOpaqueAndBlendsTakeAlphaAlong)
{
    // The three-component constructor sets alpha to 1.
    EXPECT_EQ(RgbaF(0.1f, 0.2f, 0.3f).a, 1.0f);
    // Each channel is a + (b - a) * 0.25: red 0 to 1 gives 0.25, green 1 to 0 gives 0.75, blue 0
    // to 0.5 gives 0.125, and alpha 0 to 1 gives 0.25, so alpha is blended like the colour
    // channels.
    EXPECT_EQ(blend(RgbaF(0, 1, 0, 0), RgbaF(1, 0, 0.5f, 1), 0.25f), RgbaF(0.25f, 0.75f, 0.125f, 0.25f));
}

namespace {

// The name of row 20, the current name of the material's colour controller.
const std::string material_colour_name =
    "class velto::g::MethodLinearController<class velto::kit::a3d::Material,struct velto::kit::a3d::RgbaF,"
    "{public: void __thiscall velto::kit::a3d::Material::set_diffuse_color(struct velto::kit::a3d::RgbaF),0}>";

template <class T>
void expect_creates(const std::string& name)
{
    // Unlike check_row, this checks only which class the factory builds; nothing goes through a
    // stream.
    SCOPED_TRACE(name);
    velto::AbstractFactory* factory = velto::find_factory(name);
    ASSERT_NE(factory, nullptr);
    std::unique_ptr<velto::io::Object> created(static_cast<velto::io::Object*>(factory->create()));
    EXPECT_NE(dynamic_cast<T*>(created.get()), nullptr);
}

}  // namespace

TEST(A3dFactories, SceneClassesAndControllersByEveryName)
{
    using namespace velto::kit::a3d;
    expect_creates<Material>("class velto::kit::a3d::Material");
    expect_creates<MeshMorph>("class velto::kit::a3d::MeshMorph");
    expect_creates<TextureTransformationController>("class velto::kit::a3d::TextureTransformationController");
    expect_creates<TextureAnimationController>("class velto::kit::a3d::TextureAnimationController");
    expect_creates<TextureSequence>("class velto::kit::a3d::TextureSequence");
    expect_creates<TextureSwitcher>("class velto::kit::a3d::TextureSwitcher");
    expect_creates<DiscreteTextureTransformationController>(
        "class velto::kit::a3d::DiscreteTextureTransformationController");
    expect_creates<Map>("class velto::kit::a3d::Map");
    expect_creates<Camera>("class velto::kit::a3d::Camera");
    expect_creates<Fog>("class velto::kit::a3d::Fog");
    expect_creates<MapVideoTextureController>("class velto::kit::a3d::MapVideoTextureController");
    // The kit::a3d name and the older g name must both build the same visibility controller class;
    // the next loop does the same for the discrete one.
    for (const char* name : {"class velto::kit::a3d::VisibilityController", "class velto::g::VisibilityController"})
        expect_creates<VisibilityController>(name);
    for (const char* name :
         {"class velto::kit::a3d::DiscreteVisibilityController", "class velto::g::DiscreteVisibilityController"})
        expect_creates<DiscreteVisibilityController>(name);

    using ColourController = MethodLinearController<Material, RgbaF, &Material::set_diffuse_color>;
    // Three spellings of the material colour controller: the current one, the older g::RgbaF one,
    // and the __cdecl ... __ptr64 one. Every one of them must build ColourController.
    for (const std::string& name :
         {material_colour_name,
          std::string("class velto::g::MethodLinearController<class velto::kit::a3d::Material,struct velto::g::RgbaF,"
                      "{public: void __thiscall velto::kit::a3d::Material::set_diffuse_color(struct "
                      "velto::g::RgbaF),0}>"),
          std::string("class velto::g::MethodLinearController<class velto::kit::a3d::Material,struct "
                      "velto::kit::a3d::RgbaF,{public: void __cdecl "
                      "velto::kit::a3d::Material::set_diffuse_color(struct velto::kit::a3d::RgbaF) __ptr64,0}>")})
        expect_creates<ColourController>(name);

    using FogColour = MethodLinearController<Fog, RgbaF, &Fog::set_color>;
    // The same three spellings for the fog colour controller.
    for (const char* name :
         {"class velto::g::MethodLinearController<class velto::kit::a3d::Fog,struct velto::kit::a3d::RgbaF,{public: "
          "void __thiscall velto::kit::a3d::Fog::set_color(struct velto::kit::a3d::RgbaF),0}>",
          "class velto::g::MethodLinearController<class velto::kit::a3d::Fog,struct velto::g::RgbaF,{public: void "
          "__thiscall velto::kit::a3d::Fog::set_color(struct velto::g::RgbaF),0}>",
          "class velto::g::MethodLinearController<class velto::kit::a3d::Fog,struct velto::kit::a3d::RgbaF,{public: "
          "void __cdecl velto::kit::a3d::Fog::set_color(struct velto::kit::a3d::RgbaF) __ptr64,0}>"})
        expect_creates<FogColour>(name);

    // The float setters: current and 64-bit names.
    using MorphTime = MethodLinearController<MeshMorph, float, &MeshMorph::set_morph_time>;
    using Alpha = MethodLinearController<Material, float, &Material::set_alpha>;
    using Density = MethodLinearController<Fog, float, &Fog::set_density>;
    using Fov = MethodLinearController<Camera, float, &Camera::set_fov>;
    // Builds the pair (__thiscall name, __cdecl ... __ptr64 name) for a float setter; for ("Fog",
    // "set_density") the first name is "class velto::g::MethodLinearController<class
    // velto::kit::a3d::Fog,float,{public: void __thiscall
    // velto::kit::a3d::Fog::set_density(float),0}>".
    const auto names_of = [](const std::string& klass, const std::string& setter) {
        const std::string head = "class velto::g::MethodLinearController<class velto::kit::a3d::" + klass +
                                 ",float,{public: void ";
        const std::string member = "velto::kit::a3d::" + klass + "::" + setter + "(float)";
        return std::pair{head + "__thiscall " + member + ",0}>", head + "__cdecl " + member + " __ptr64,0}>"};
    };
    for (const auto& name :
         {names_of("MeshMorph", "set_morph_time").first, names_of("MeshMorph", "set_morph_time").second})
        expect_creates<MorphTime>(name);
    for (const auto& name : {names_of("Material", "set_alpha").first, names_of("Material", "set_alpha").second})
        expect_creates<Alpha>(name);
    for (const auto& name : {names_of("Fog", "set_density").first, names_of("Fog", "set_density").second})
        expect_creates<Density>(name);
    for (const auto& name : {names_of("Camera", "set_fov").first, names_of("Camera", "set_fov").second})
        expect_creates<Fov>(name);
    // The __thiscall spelling is the one class_name_of returns, which makes it the current name
    // for these float controllers.
    EXPECT_EQ(velto::class_name_of(Density()), names_of("Fog", "set_density").first);
}

TEST(A3dFactories, MaterialCloneCopiesItsColourControllerUnderTheCurrentName)
{
    using namespace velto::kit::a3d;
    using ColourController = MethodLinearController<Material, RgbaF, &Material::set_diffuse_color>;
    Material material;
    // The controller is held through a boost shared_ptr, as add_controller takes it, so the
    // pointer comparison below can tell the original apart from the clone's copy.
    auto colour = boost::shared_ptr<ColourController>(new ColourController);
    // The three-component colour is opaque, so alpha is 1.
    colour->set_value(RgbaF(0.2f, 0.4f, 0.6f));
    material.add_controller(colour);
    // The controller is named with the current spelling even though several spellings build it.
    EXPECT_EQ(velto::class_name_of(*colour), material_colour_name);

    std::unique_ptr<Material> copy(velto::clone(&material));
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->controllers().size(), 1u);
    // The clone's controller must be a separate object, not the original shared with the copy.
    EXPECT_NE(copy->controllers().front(), colour);
    // update(0) makes the copied controller apply its value: 0.2 * 255 = 51, 0.4 * 255 = 102 and
    // 0.6 * 255 = 153, and alpha 1 gives 255.
    copy->update(0);
    EXPECT_EQ(copy->get_colour(), Kit::Color(51, 102, 153, 255));
    // The original was never updated, so it keeps its default opaque black.
    EXPECT_EQ(material.get_colour(), Kit::Color(0, 0, 0, 255)) << "the clone's controller drives the clone";

    // In a stream, the controller travels under the current name and reads back into the same class.
    const std::string bytes = write_stream(material, "class velto::kit::a3d::Material");
    // The nested controller is written under its own current class name inside the material's
    // record.
    EXPECT_NE(bytes.find(material_colour_name), std::string::npos);
    const auto back = read_stream(bytes);
    auto* read = dynamic_cast<Material*>(back.get());
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->controllers().size(), 1u);
    // On the way back, the stored name must build the same ColourController class.
    EXPECT_NE(dynamic_cast<ColourController*>(read->controllers().front().get()), nullptr);
}
