// Scene objects, meshes and materials: the values of new objects, memory estimates, colour
// setters, morph shapes, assignment sharing controllers and visibility controllers.
#include "velto/kit/a3d/controllers/visibility_controller.h"
#include "velto/kit/a3d/model/fog.h"
#include "velto/kit/a3d/model/material.h"
#include "velto/kit/a3d/model/object.h"
#include "velto/kit/a3d/streams/factories.h"
#include "velto/kit/anim/linear_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace velto::kit::a3d;
using velto::g::Controller;

namespace {

// Static registration of the stream factories, done before any test in this file runs.
const bool factories_registered_for_scene_objects = (register_factories(), true);

// Field order is x, y, z, u, v, colour; the texture coordinates and colour default to zero.
Vertex vertex(float x, float y, float z, float u = 0, float v = 0, std::uint32_t colour = 0)
{
    return {x, y, z, u, v, colour};
}

// Key mesh 0 at time 0 and key mesh 1 at time 2, one triangle.
MeshMorph two_key_morph()
{
    MeshMorph morph;
    morph.get_key_meshes() = {{vertex(0, 0, 0, 0, 0, 0xFF000000), vertex(4, 0, 0, 1, 0), vertex(0, 4, 0, 0, 1)},
                              {vertex(8, 0, 0, 1, 1, 0xFF0000FF), vertex(4, 8, 0, 0, 0), vertex(0, 4, 4, 1, 1)}};
    // Each key pairs a key mesh index with a time.
    morph.get_key_track().insert({0, 0.0f});
    morph.get_key_track().insert({1, 2.0f});
    morph.get_indices() = {0, 1, 2};
    // One centre per key mesh; shape() reports the blended centre.
    morph.compute_centres();
    return morph;
}

}  // namespace

// The memory estimate grows by the length of each name: 1946 + 3 for orb gives 1949, then + 6 for
// Bone01 gives 1955.
TEST(SceneObject, NewObjectDefaultsAndMemorySize)
{
    Object object;
    EXPECT_EQ(object.get_visibility(), 1.0f);
    EXPECT_EQ(object.get_depth_bias(), 0);
    EXPECT_TRUE(object.get_name().empty());
    EXPECT_TRUE(object.get_parent_name().empty());
    EXPECT_EQ(object.get_kind(), Object::kind_none);
    EXPECT_EQ(object.memory_size(), 1946);
    object.set_name("orb");
    EXPECT_EQ(object.memory_size(), 1949);
    object.set_parent_name("Bone01");
    EXPECT_EQ(object.memory_size(), 1955);
}

// The first map is not alpha-only but the second is, every wrap flag starts on, and the colour
// starts as opaque black.
TEST(SceneObject, MaterialDefaultsAndMemorySizeWithMaps)
{
    Material material;
    EXPECT_EQ(material.get_colour(), Kit::Color(0, 0, 0, 255));
    EXPECT_FALSE(material.is_two_sided());
    EXPECT_EQ(material.get_blend_mode(), Material::blend_normal);
    EXPECT_FALSE(material.get_first_map().is_alpha_only());
    EXPECT_TRUE(material.get_second_map().is_alpha_only());
    EXPECT_TRUE(material.get_wrap_u() && material.get_wrap_v() && material.get_wrap_u2() && material.get_wrap_v2());
    EXPECT_TRUE(material.get_first_map().get_texture_matrix().is_identity());

    material.get_first_map().set_name("a");
    material.get_second_map().set_name("bc");
    // Map a counts 1 + 218 and map bc counts 2 + 218; the remaining 480 is the material's own
    // share.
    EXPECT_EQ(material.memory_size(), 1 + 218 + 2 + 218 + 480);
}

// Each channel is scaled by 255, rounded and clamped to 0..255; the alpha given is ignored and the
// result's alpha is always 255. Fog's set_color follows the same rule.
TEST(SceneObject, ColourSettersRoundAndClamp)
{
    struct Case {
        RgbaF in;
        Kit::Color out;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Worked cases: 0.2, 0.4 and 0.6 give 51, 102 and 153; 0.998 × 255 = 254.49 gives 254; 0.001 ×
    // 255 = 0.255 gives 0; 0.5019 × 255 = 127.98 gives 128. NaN ends up 0, and ±1e30 clamp to 255
    // and 0.
    const Case cases[] = {
        {{1.0f, 0.5f, 0.0f, 0.2f}, {255, 128, 0, 255}},  // alpha ignored, 127.5 + 0.5 rounds up
        {{0.2f, 0.4f, 0.6f, 0.0f}, {51, 102, 153, 255}}, {{0.998f, 0.001f, 0.5019f, 1}, {254, 0, 128, 255}},
        {{1.5f, -0.3f, 40.0f, 1}, {255, 0, 255, 255}},  // out of range: clamped, never spilled
        {{nan, 1e30f, -1e30f, 1}, {0, 255, 0, 255}},
    };
    for (const Case& c : cases) {
        Material material;
        material.set_diffuse_color(c.in);
        EXPECT_EQ(material.get_colour(), c.out) << c.in.r << " " << c.in.g << " " << c.in.b;
        Fog fog;
        fog.set_color(c.in);
        EXPECT_EQ(fog.get_colour(), c.out);
        // The packed word's top byte is 255 in every case, whatever alpha went in.
        EXPECT_EQ(fog.get_colour().ToInt() >> 24, 255u);
    }
}

// Times at or before the first key give mesh 0 exactly, with its centre; times at or after the
// last key give mesh 1. Between keys the blend is linear in time, so 0.5 of the span 0..2 weighs
// mesh 1 by 0.25.
TEST(SceneObject, MorphShapeAtKeysAndBetween)
{
    MeshMorph morph = two_key_morph();
    MeshMorph::Shape shape;
    for (float t : {-1.0f, 0.0f}) {
        morph.set_morph_time(t);
        ASSERT_TRUE(morph.shape(shape));
        EXPECT_EQ(shape.vertices, morph.get_key_meshes()[0]) << t;
        EXPECT_EQ(shape.centre, morph.get_centres()[0]);
    }
    for (float t : {2.0f, 3.0f}) {
        morph.set_morph_time(t);
        ASSERT_TRUE(morph.shape(shape));
        EXPECT_EQ(shape.vertices, morph.get_key_meshes()[1]) << t;
    }

    // 75 % of mesh 0 and 25 % of mesh 1.
    morph.set_morph_time(0.5f);
    ASSERT_TRUE(morph.shape(shape));
    ASSERT_EQ(shape.vertices.size(), 3u);
    // Vertex 0 goes from (0, 0, 0) towards (8, 0, 0): 0 + 0.25 × 8 = 2. Its u and v go from 0
    // towards 1, giving 0.25.
    EXPECT_EQ(shape.vertices[0].position(), (Vector3f{2, 0, 0}));
    EXPECT_EQ(shape.vertices[0].u, 0.25f);
    EXPECT_EQ(shape.vertices[0].v, 0.25f);
    // Vertex 1's y goes from 0 to 8, giving 2; vertex 2's z goes from 0 to 4, giving 1.
    EXPECT_EQ(shape.vertices[1].position(), (Vector3f{4, 2, 0}));
    EXPECT_EQ(shape.vertices[2].position(), (Vector3f{0, 4, 1}));
    EXPECT_EQ(shape.vertices[2].u, 0.25f);
    // The colour words blend as one number: 0xFF000000 + (0xFF0000FF - 0xFF000000) / 4.
    EXPECT_EQ(shape.vertices[0].colour, 0xFF00003Fu);
    // Centres: mesh 0's box (2, 2, 0), mesh 1's (4, 4, 2).
    EXPECT_EQ(shape.centre, (Vector3f{2.5f, 2.5f, 0.5f}));
}

// shape() returns false and leaves the output as it was in each case: an empty key track; a key
// naming mesh 5, which does not exist, whether the time is exactly on that key (4) or blending
// towards it (3); and an index past a key mesh's end.
TEST(SceneObject, MorphsThatCannotBeShapedAreSkipped)
{
    MeshMorph::Shape shape;
    shape.vertices = {vertex(9, 9, 9)};
    const MeshMorph::Shape before = shape;

    MeshMorph no_keys = two_key_morph();
    no_keys.get_key_track().clear();
    EXPECT_FALSE(no_keys.shape(shape));

    MeshMorph unknown_mesh = two_key_morph();
    unknown_mesh.get_key_track().insert({5, 4.0f});
    unknown_mesh.set_morph_time(4.0f);
    EXPECT_FALSE(unknown_mesh.shape(shape));
    unknown_mesh.set_morph_time(3.0f);
    EXPECT_FALSE(unknown_mesh.shape(shape)) << "blending towards a missing mesh";

    MeshMorph short_mesh = two_key_morph();
    // Index 3 is past the three vertices of each key mesh.
    short_mesh.get_indices() = {0, 1, 3};
    EXPECT_FALSE(short_mesh.shape(shape));
    // Index 2 is now valid only in mesh 0; at time 1 both meshes take part in the blend.
    short_mesh.get_key_meshes()[1].pop_back();
    short_mesh.get_indices() = {0, 1, 2};
    short_mesh.set_morph_time(1.0f);
    EXPECT_FALSE(short_mesh.shape(shape)) << "index 2 is beyond the shorter key mesh";

    EXPECT_EQ(shape.vertices, before.vertices);
}

// Each centre is the middle of its mesh's bounding box: x −2..4, y 0..6 and z 1..3 give (1, 3, 2).
// An empty mesh gives zero, and a single vertex is its own centre.
TEST(SceneObject, CentresComeFromEachKeyMeshInOrder)
{
    MeshMorph morph;
    morph.get_key_meshes() = {{vertex(-2, 0, 1), vertex(4, 6, 3)}, {}, {vertex(1, 1, 1)}};
    morph.compute_centres();
    ASSERT_EQ(morph.get_centres().size(), 3u);
    EXPECT_EQ(morph.get_centres()[0], (Vector3f{1, 3, 2}));
    EXPECT_EQ(morph.get_centres()[1], (Vector3f{0, 0, 0}));
    EXPECT_EQ(morph.get_centres()[2], (Vector3f{1, 1, 1}));
}

// Assignment copies the name, kind, bias, mesh indices and morph time, and puts the same
// controller objects into the copy's lists, for the object and for its material alike.
TEST(SceneObject, AssignmentSharesControllersAndCopiesMembers)
{
    Object source;
    source.set_name("lid");
    source.set_kind(Object::kind_mesh);
    source.set_depth_bias(-3);
    const boost::shared_ptr<Controller> fade(new VisibilityController);
    source.add_controller(fade);
    const boost::shared_ptr<Controller> alpha(
        new velto::g::MethodLinearController<Material, float, &Material::set_alpha>);
    source.get_material().add_controller(alpha);
    source.get_mesh().set_indices({0, 1, 2});
    source.get_morph().set_morph_time(1.5f);

    Object copy;
    copy = source;
    EXPECT_EQ(copy.get_name(), "lid");
    EXPECT_EQ(copy.get_kind(), Object::kind_mesh);
    EXPECT_EQ(copy.get_depth_bias(), -3);
    EXPECT_EQ(copy.get_mesh().get_indices().size(), 3u);
    EXPECT_EQ(copy.get_morph().get_morph_time(), 1.5f);
    ASSERT_EQ(copy.controllers().size(), 1u);
    EXPECT_EQ(copy.controllers().front(), fade) << "the same controller object, shared";
    ASSERT_EQ(copy.get_material().controllers().size(), 1u);
    EXPECT_EQ(copy.get_material().controllers().front(), alpha);

    // The copy constructor clones instead.
    const Object clone(source);
    ASSERT_EQ(clone.get_material().controllers().size(), 1u);
    // The clone gets a new controller whose target is the clone's own material, so it drives that
    // material and not the source's.
    EXPECT_NE(clone.get_material().controllers().front(), alpha);
    EXPECT_EQ(clone.get_material().controllers().front()->target(), &clone.get_material());
}

// Linear keys are given as value then time: visibility 1 at time 0 falls to 0 at time 2, so time
// 0.5 gives 1 − 0.5 / 2 = 0.75. In clamp mode, time 5 holds the last value, 0.
TEST(SceneObject, VisibilityControllersFadeTheirObject)
{
    using Track = velto::g::LinearInterpolator<velto::g::LinearFloatKey>;
    using DiscreteTrack = velto::g::DiscreteInterpolator<velto::g::DiscreteFloatKey>;
    Object object;
    const boost::shared_ptr<VisibilityController> fade(new VisibilityController);
    fade->set_mode(Controller::clamp);
    boost::shared_ptr<Track> track(new Track);
    track->insert({1.0f, 0.0f});
    track->insert({0.0f, 2.0f});
    fade->set_track(track);
    object.add_controller(fade);
    object.update(0.5f);
    EXPECT_EQ(object.get_visibility(), 0.75f);
    object.update(5.0f);
    EXPECT_EQ(object.get_visibility(), 0.0f);

    const boost::shared_ptr<DiscreteVisibilityController> blink(new DiscreteVisibilityController);
    boost::shared_ptr<DiscreteTrack> steps(new DiscreteTrack);
    // Discrete keys hold their value, with no blend, until the next key: 0 from time 0 and 1 from
    // time 1, so 0.9 gives 0 and 1.5 gives 1.
    steps->insert({0.0f, 0.0f});
    steps->insert({1.0f, 1.0f});
    blink->set_track(steps);
    Object other;
    other.add_controller(blink);
    other.update(0.9f);
    EXPECT_EQ(other.get_visibility(), 0.0f);
    other.update(1.5f);
    EXPECT_EQ(other.get_visibility(), 1.0f);

    // Without a track, or on an object of another class, nothing changes.
    Object untouched;
    untouched.add_controller(boost::shared_ptr<Controller>(new VisibilityController));
    untouched.update(1.0f);
    EXPECT_EQ(untouched.get_visibility(), 1.0f);
    Material material;
    material.add_controller(fade);
    material.update(1.0f);
    EXPECT_EQ(material.get_alpha(), 1.0f);
}

// Fixed at 0.5, the density controller leaves the material's alpha and colour as they were; in a
// Fog's list the same controller sets the density.
TEST(SceneObject, MethodControllerOnAnotherClassChangesNothing)
{
    // A damaged file can put a fog density controller into a material's list.
    using DensityController = velto::g::MethodLinearController<Fog, float, &Fog::set_density>;
    auto density = boost::shared_ptr<DensityController>(new DensityController);
    density->set_value(0.5f);
    Material material;
    material.set_alpha(0.25f);
    material.add_controller(density);
    material.update(0.0f);
    EXPECT_EQ(material.get_alpha(), 0.25f);
    EXPECT_EQ(material.get_colour(), Kit::Color(0, 0, 0, 255));

    Fog fog;
    fog.add_controller(density);
    fog.update(0.0f);
    EXPECT_EQ(fog.get_density(), 0.5f);
}
