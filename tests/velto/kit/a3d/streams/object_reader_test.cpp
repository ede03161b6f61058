// Object records of every version, written field by field and read back as the version gates
// say: derived kinds, wrapped and bounded mesh indices, the container count escape, material
// blend modes and defaults by version, frame and map layouts, and the old sprite conversion.
#include "velto/kit/a3d/streams/object_reader.h"

#include "velto/kit/a3d/a3d_records.h"
#include "velto/kit/a3d/controllers/texture_animation.h"
#include "velto/kit/a3d/controllers/texture_controllers.h"
#include "velto/kit/a3d/controllers/visibility_controller.h"
#include "velto/kit/anim/anim_fixtures.h"
#include "velto/kit/anim/linear_controller.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cmath>

using namespace velto::kit::a3d;
using namespace a3d_records;
using anim_fixtures::StreamReader;

namespace {

using MaterialAlphaController = velto::g::MethodLinearController<Material, float, &Material::set_alpha>;

// Reads one object from the records; the stream's state after it, and whether it ended there.
struct ReadObject {
    // Default-constructed, then filled by the read in the constructor.
    Object object;
    // The stream's state right after the read; a failed read leaves it false.
    bool good = false;
    // True only when the read used up every byte, so a reader that stops early or skips a field
    // leaves it false.
    bool at_end = false;
    explicit ReadObject(const std::string& bytes)
    {
        StreamReader reader(bytes);
        read_a3d_object(reader.in, object);
        good = static_cast<bool>(reader.in);
        at_end = reader.in.bytes_remaining() == 0;
    }
};

// Builds the bytes for one object record at the given object version, using the a3d_records
// helpers and the version fields held in the spec.
std::string object_bytes(int version, const ObjectSpec& spec)
{
    Records r;
    object(r, version, spec);
    return r.bytes();
}

TEST(ObjectRecords, AVersionZeroObjectDerivesItsKindFromItsIndices)
{
    struct Case {
        bool mesh_indices;
        bool morph_indices;
        std::int32_t kind;
    };
    // Indices decide the kind: mesh indices give a mesh whatever the morph holds, morph indices
    // alone give a morph, and neither gives none.
    for (const Case c : {Case{true, true, Object::kind_mesh}, Case{false, true, Object::kind_morph},
                         Case{false, false, Object::kind_none}}) {
        ObjectSpec spec;
        spec.mesh_version = 0;
        spec.mesh = quad();
        if (!c.mesh_indices)
            spec.mesh.indices.clear();
        spec.morph_version = 1;
        spec.morph.key_meshes = {quad().vertices};
        spec.morph.keys = {{0, 0.0f}};
        if (c.morph_indices)
            spec.morph.indices = {0, 1, 2};
        spec.material_version = 0;
        spec.material.name = "wood.png";
        spec.material.alpha = 0.75f;
        spec.kind = 2;  // not in the record before version 5

        // A version-0 record has no name, parent, depth bias, visibility or controllers, so each
        // one must come back at its default while every byte is still used up.
        ReadObject r(object_bytes(0, spec));
        ASSERT_TRUE(r.good);
        EXPECT_TRUE(r.at_end);
        EXPECT_EQ(r.object.get_kind(), c.kind);
        EXPECT_EQ(r.object.get_visibility(), 1.0f);
        EXPECT_EQ(r.object.get_depth_bias(), 0);
        EXPECT_EQ(r.object.get_name(), "");
        EXPECT_EQ(r.object.get_parent_name(), "");
        EXPECT_TRUE(r.object.controllers().empty());
        // In a version-0 material, the material's name becomes the name of the first map.
        EXPECT_EQ(r.object.get_material().get_first_map().get_name(), "wood.png");
        EXPECT_EQ(r.object.get_material().get_alpha(), 0.75f);
        EXPECT_EQ(r.object.get_material().get_blend_mode(), Material::blend_normal);
        // A version-1 morph stores no centres: one per key mesh is computed.
        ASSERT_EQ(r.object.get_morph().get_centres().size(), 1u);
        EXPECT_EQ(r.object.get_morph().get_centres()[0], (Vector3f{0, 0, 0}));
    }
}

TEST(ObjectRecords, FieldsAppearWithTheirVersions)
{
    ObjectSpec spec;
    spec.mesh = quad();
    spec.kind = Object::kind_sprite;
    spec.controllers = {boost::make_shared<VisibilityController>()};
    spec.visibility = boost::make_shared<VisibilityController>();
    // A negative version reads like version 0: every check below gives the value from before that
    // field existed.
    for (int version : {-3, 0, 1, 2, 3, 4, 5, 6, 7, 8}) {
        SCOPED_TRACE(version);
        ReadObject r(object_bytes(version, spec));
        ASSERT_TRUE(r.good);
        EXPECT_TRUE(r.at_end);
        // Depth bias and parent name arrive with version 3, and the name with version 4.
        EXPECT_EQ(r.object.get_depth_bias(), version >= 3 ? 5 : 0);
        EXPECT_EQ(r.object.get_parent_name(), version >= 3 ? "parent" : "");
        EXPECT_EQ(r.object.get_name(), version >= 4 ? "object" : "");
        // A stored sprite kind stays a sprite without any conversion.
        EXPECT_EQ(r.object.get_kind(), version >= 5 ? Object::kind_sprite : Object::kind_mesh);
        EXPECT_EQ(r.object.get_visibility(), version >= 6 ? 0.5f : 1.0f);
        // This is true for every version of 2 and above; below 2 the spec's controller is not in
        // the record.
        const bool has_controller = (version >= 2 && version <= 5) || version >= 6;
        ASSERT_EQ(r.object.controllers().size(), has_controller ? 1u : 0u);
        if (has_controller) {
            EXPECT_TRUE(dynamic_cast<VisibilityController*>(r.object.controllers().front().get()));
        }
    }
}

TEST(ObjectRecords, ReadingResetsTheObjectFirst)
{
    Object object;
    object.set_name("old");
    object.set_visibility(0.1f);
    object.add_controller(boost::make_shared<VisibilityController>());
    object.get_material().get_first_map().add_frame("old frame");
    // An all-default version-0 spec; reading it into a used object must clear the name,
    // visibility, controllers and map frames rather than keep or merge them.
    StreamReader reader(object_bytes(0, ObjectSpec{}));
    read_a3d_object(reader.in, object);
    ASSERT_TRUE(reader.in);
    EXPECT_EQ(object.get_name(), "");
    EXPECT_EQ(object.get_visibility(), 1.0f);
    EXPECT_TRUE(object.controllers().empty());
    EXPECT_TRUE(object.get_material().get_first_map().get_frames().empty());
}

TEST(ObjectRecords, AVersionZeroMeshCutsItsIndicesAndComputesItsCentre)
{
    ObjectSpec spec;
    spec.mesh_version = 0;
    spec.mesh = quad();
    spec.mesh.vertices[3] = {70, 40, 6, 1, 0, 0};
    // The indices are stored as 16-bit values here, so 65537 wraps to 1 (65537 - 65536).
    spec.mesh.indices = {0, 65537, 2, 3};
    ReadObject r(object_bytes(7, spec));
    ASSERT_TRUE(r.good);
    EXPECT_EQ(r.object.get_mesh().get_indices(), (IndexList{0, 1, 2, 3}));
    // A version-0 mesh stores no centre, so one is computed from the vertices; moving vertex 3 to
    // (70, 40, 6) makes it (10, 10, 3).
    EXPECT_EQ(r.object.get_mesh().get_centre(), (Vector3f{10, 10, 3}));
    EXPECT_EQ(r.object.get_mesh().get_vertices().size(), 4u);
    EXPECT_EQ(r.object.get_mesh().get_vertices()[3], (Vertex{70, 40, 6, 1, 0, 0}));

    // From mesh version 1 on, the stored centre is read in place of the computed one.
    spec.mesh_version = 1;
    spec.mesh.centre = {1, 2, 3};
    ReadObject stored(object_bytes(7, spec));
    ASSERT_TRUE(stored.good);
    EXPECT_EQ(stored.object.get_mesh().get_centre(), (Vector3f{1, 2, 3}));
}

TEST(ObjectRecords, AMeshIndexBeyondTheVerticesIsDamage)
{
    for (int mesh_version : {0, 2}) {
        ObjectSpec spec;
        spec.mesh_version = mesh_version;
        spec.mesh = quad();
        // quad() has four vertices, so index 4 is one past the end; at version 0, 65540 - 65536
        // also gives 4, and both must fail the read.
        spec.mesh.indices = {0, 1, mesh_version == 0 ? 65540 : 4};  // 65540 wraps to 4
        ReadObject r(object_bytes(7, spec));
        EXPECT_FALSE(r.good) << mesh_version;
    }
}

TEST(ObjectRecords, AContainerCountOfMinusTwoTakesTheNextCount)
{
    Records r;
    // The object version, written by hand so the mesh counts can be placed in the bytes one by
    // one.
    r.i32(7);
    // Mesh version 2, then the escape count -2, then the real count 3, then three 16-bit indices.
    r.i32(2).i32(-2).i32(3).u16(0).u16(1).u16(2);  // mesh: escaped index count
    vertices(r, quad().vertices);
    // Three floats after the vertices, read as the stored centre.
    r.f32(0).f32(0).f32(0);
    morph(r, 0);
    material(r, 6, MaterialSpec{});
    r.record(velto::g::TransformationController());
    // The rest of the object follows; the name "escaped" lines up only if the index count was
    // taken from the i32 after the -2.
    r.i32(0).str("").str("escaped").i32(0).f32(1).controllers();
    ReadObject read(r.bytes());
    ASSERT_TRUE(read.good);
    EXPECT_TRUE(read.at_end);
    // Three indices were read, so the count used was 3, not -2.
    EXPECT_EQ(read.object.get_mesh().get_indices(), (IndexList{0, 1, 2}));
    EXPECT_EQ(read.object.get_name(), "escaped");
}

TEST(ObjectRecords, TheBlendModeIsCheckedUpToVersionTwo)
{
    struct Case {
        int version;
        std::int32_t stored;
        std::int32_t read;
    };
    // Up to material version 2, a stored mode out of range (7 or -1) reads as 0 while 2 is kept;
    // from version 3 on, the stored 7 is taken as it is.
    for (const Case c :
         {Case{0, 7, 0}, Case{1, 7, 0}, Case{2, 7, 0}, Case{2, -1, 0}, Case{2, 2, 2}, Case{3, 7, 7}, Case{6, 7, 7}}) {
        ObjectSpec spec;
        spec.material_version = c.version;
        spec.material.blend = c.stored;
        ReadObject r(object_bytes(7, spec));
        ASSERT_TRUE(r.good);
        EXPECT_EQ(r.object.get_material().get_blend_mode(), c.read) << c.version << " " << c.stored;
    }
}

TEST(ObjectRecords, AVersionThreeMaterialGetsTheDefaultsOfItsTime)
{
    ObjectSpec spec;
    spec.material_version = 3;
    spec.material.name = "flag.png";
    spec.material.frame_names = {"flag_0", "flag_1"};
    const auto slide = boost::make_shared<TextureTransformationController>();
    const auto steps = boost::make_shared<TextureAnimationController>();
    const auto alpha = boost::make_shared<MaterialAlphaController>();
    spec.material.controllers = {slide, alpha, steps};
    ReadObject r(object_bytes(7, spec));
    ASSERT_TRUE(r.good);
    EXPECT_TRUE(r.at_end);
    const Material& material = r.object.get_material();
    // A version-3 material has no colour and no two-sided flag, so opaque white and two-sided are
    // filled in.
    EXPECT_EQ(material.get_colour(), Kit::Color(255, 255, 255, 255));
    EXPECT_TRUE(material.is_two_sided());
    const Map& first = material.get_first_map();
    EXPECT_EQ(first.get_name(), "flag.png");
    ASSERT_EQ(first.get_frames().size(), 2u);
    EXPECT_EQ(first.get_frames()[1].name, "flag_1");
    // Version-3 frames carry only names, so the width stays 0.
    EXPECT_EQ(first.get_frames()[1].width, 0);
    // Both wrap flags default to on.
    EXPECT_TRUE(first.get_wrap_u() && first.get_wrap_v());
    EXPECT_EQ(material.get_second_map().get_name(), "");
    EXPECT_TRUE(material.get_second_map().get_frames().empty());
    // The texture controllers moved to the first map, each to its front; the alpha stayed.
    ASSERT_EQ(material.controllers().size(), 1u);
    EXPECT_TRUE(dynamic_cast<MaterialAlphaController*>(material.controllers().front().get()));
    ASSERT_EQ(first.controllers().size(), 2u);
    // Each moved controller goes to the front: moving slide gives [slide], then moving steps gives
    // [steps, slide], so the animation controller comes first.
    EXPECT_TRUE(dynamic_cast<TextureAnimationController*>(first.controllers().front().get()));
    EXPECT_TRUE(dynamic_cast<TextureTransformationController*>(first.controllers().back().get()));
}

TEST(ObjectRecords, ColourAndTwoSidedComeWithVersionsFourAndFive)
{
    for (int version : {4, 5, 6}) {
        ObjectSpec spec;
        spec.material_version = version;
        spec.material.two_sided = false;
        ReadObject r(object_bytes(7, spec));
        ASSERT_TRUE(r.good);
        // The colour (10, 20, 30) is read from version 4 on; the spec's two-sided false only takes
        // effect from version 5, and before that two-sided is true.
        EXPECT_EQ(r.object.get_material().get_colour(), Kit::Color(10, 20, 30, 255)) << version;
        EXPECT_EQ(r.object.get_material().is_two_sided(), version < 5) << version;
    }
}

TEST(ObjectRecords, MapsAndFramesOfEveryVersion)
{
    // The frame's coordinates, offsets and size, each value different, so the checks below show
    // which field each one lands in.
    Map::Frame frame{"leaf", 0.25f, 0.5f, 0.75f, 1.0f, 3, -4, 64, 32};
    struct Case {
        int map_version;
        int frame_version;
    };
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{2, 0}, Case{2, 1}, Case{2, 2}}) {
        SCOPED_TRACE(std::to_string(c.map_version) + "/" + std::to_string(c.frame_version));
        ObjectSpec spec;
        spec.material.map_version = c.map_version;
        // The map's name, one frame, the frame version, both wrap flags off, and one controller.
        spec.material.first_map = {"tree.png", {frame}, c.frame_version,
                                   false,      false,   {boost::make_shared<TextureAnimationController>()}};
        ReadObject r(object_bytes(7, spec));
        ASSERT_TRUE(r.good);
        EXPECT_TRUE(r.at_end);
        EXPECT_EQ(r.object.get_name(), "object");
        const Map& map = r.object.get_material().get_first_map();
        EXPECT_EQ(map.get_name(), "tree.png");
        ASSERT_EQ(map.get_frames().size(), 1u);
        const Map::Frame& read = map.get_frames()[0];
        EXPECT_EQ(read.name, "leaf");
        // Only map version 2 frames carry coordinates, size and offsets; earlier versions leave
        // them at zero.
        if (c.map_version >= 2) {
            EXPECT_EQ(read.left, 0.25f);
            EXPECT_EQ(read.bottom, 1.0f);
            EXPECT_EQ(read.width, 64);
            EXPECT_EQ(read.height, 32);
            EXPECT_EQ(read.offset_x, 3);
            EXPECT_EQ(read.offset_y, -4);
        } else {
            EXPECT_EQ(read.width, 0);
            EXPECT_EQ(read.right, 0.0f);
        }
        // Map version 0 stores no wrap flags and defaults them on; versions 1 and 2 read the
        // spec's false.
        EXPECT_EQ(map.get_wrap_u(), c.map_version == 0);
        EXPECT_EQ(map.get_wrap_v(), c.map_version == 0);
        EXPECT_EQ(map.controllers().size(), 1u);
    }
}

TEST(ObjectRecords, AVersionOneFrameRecordIsSixteenBytesLonger)
{
    ObjectSpec spec;
    spec.material.first_map.frames = {Map::Frame{"a"}};
    spec.material.first_map.frame_version = 0;
    // Frame version 1 adds 16 bytes to each frame in the record compared with version 0.
    const std::size_t plain = object_bytes(7, spec).size();
    spec.material.first_map.frame_version = 1;
    EXPECT_EQ(object_bytes(7, spec).size(), plain + 16);
}

TEST(ObjectRecords, AMorphOfEveryVersion)
{
    MorphSpec m;
    m.key_meshes = {quad().vertices, quad().vertices};
    // Moving one vertex of the second key mesh makes its computed centre (-50, 0, 0), unlike the
    // first mesh's.
    m.key_meshes[1][0].x = -150;
    m.keys = {{0, 0.0f}, {1, 1.0f}};
    m.indices = {0, 65537, 2};
    m.centres = {{1, 1, 1}, {2, 2, 2}};
    for (int version : {0, 1, 2, 3}) {
        SCOPED_TRACE(version);
        ObjectSpec spec;
        // Clearing the mesh indices lets the morph alone decide the kind.
        spec.mesh.indices.clear();
        spec.morph_version = version;
        spec.morph = m;
        ReadObject r(object_bytes(0, spec));
        ASSERT_TRUE(r.good);
        EXPECT_TRUE(r.at_end);
        const MeshMorph& morph = r.object.get_morph();
        // A version-0 morph carries no key meshes, so with no mesh indices the kind is none.
        if (version == 0) {
            EXPECT_TRUE(morph.get_key_meshes().empty());
            EXPECT_EQ(r.object.get_kind(), Object::kind_none);
            continue;
        }
        EXPECT_EQ(r.object.get_kind(), Object::kind_morph);
        EXPECT_EQ(morph.get_key_meshes(), m.key_meshes);
        EXPECT_EQ(morph.get_key_track().size(), 2u);
        EXPECT_EQ(morph.get_indices(), (IndexList{0, 1, 2}));  // 65537 wraps as an int32 and as a uint16
        // Version 1 computes one centre per key mesh; versions 2 and 3 read the stored ones.
        const std::vector<Vector3f> centres = version == 1 ? std::vector<Vector3f>{{0, 0, 0}, {-50, 0, 0}} : m.centres;
        EXPECT_EQ(morph.get_centres(), centres);
    }
}

// The old sprite of the exporters before version 7: three keys of a discrete transformation
// placing the whole texture on a 100 x 40 quad.
// A texture placement showing the whole texture at every time.
boost::shared_ptr<DiscreteTextureTransformationController> whole_texture()
{
    // Only the two scale channels are set; the conversion in the tests below needs this placement
    // on the first map, and without it the read fails.
    auto placement = boost::make_shared<DiscreteTextureTransformationController>();
    placement->set_constant(TextureChannel::scale_u, 1.0f);
    placement->set_constant(TextureChannel::scale_v, 1.0f);
    return placement;
}

// A version-6-or-older object whose conversion byte is set; with_placement chooses whether the
// first map carries the placement that the conversion requires.
ObjectSpec old_sprite(bool with_placement)
{
    ObjectSpec spec;
    spec.mesh = quad();
    spec.material.first_map.name = "spark.png";
    if (with_placement)
        spec.material.first_map.controllers = {whole_texture()};
    auto positions = velto::RefPtr<velto::g::detail::DiscreteTrack<Vector3f>>(
        new velto::g::detail::DiscreteTrack<Vector3f>);
    auto scales = velto::RefPtr<velto::g::detail::DiscreteTrack<Vector3f>>(
        new velto::g::detail::DiscreteTrack<Vector3f>);
    // Three keys at 0, 0.1 and 0.2, each with no movement and unit scale, become three
    // whole-texture frames.
    for (float t : {0.0f, 0.1f, 0.2f}) {
        positions->insert({Vector3f{0, 0, 0}, t});
        scales->insert({Vector3f{1, 1, 1}, t});
    }
    // The controller's range, which its reading takes from its tracks.
    positions->set_range(0.0f, 0.3f);
    spec.old_sprite.set_position_track(positions);
    spec.old_sprite.set_scale_track(scales);
    // Begin, end and mode are expected on the new animation controller after conversion.
    spec.old_sprite.set_begin(0.0f);
    spec.old_sprite.set_end(0.3f);
    spec.old_sprite.set_mode(velto::g::Controller::clamp);
    spec.convert = true;
    // Stored as a mesh; the conversion must turn it into a sprite.
    spec.kind = Object::kind_mesh;
    return spec;
}

TEST(ObjectRecords, AnOldSpriteBecomesFramesAndATextureSwitcher)
{
    ReadObject r(object_bytes(6, old_sprite(true)));
    ASSERT_TRUE(r.good);
    EXPECT_TRUE(r.at_end);
    const Object& object = r.object;
    EXPECT_EQ(object.get_kind(), Object::kind_sprite);
    const Map& map = object.get_material().get_first_map();
    // One frame per key: three keys give three frames.
    ASSERT_EQ(map.get_frames().size(), 3u);
    for (const Map::Frame& frame : map.get_frames()) {
        EXPECT_EQ(frame.name, "spark.png");
        // At unit scale the frame keeps the quad's size of 100 by 40.
        EXPECT_EQ(frame.width, 100);
        EXPECT_EQ(frame.height, 40);
        EXPECT_EQ(frame.offset_x, 0);
        EXPECT_EQ(frame.offset_y, 0);
        EXPECT_EQ(frame.left, 0.0f);
        EXPECT_EQ(frame.top, 0.0f);
        EXPECT_EQ(frame.right, 1.0f);
        EXPECT_EQ(frame.bottom, 1.0f);
    }
    // The placement controller is gone; a new animation controller with a switcher is there.
    ASSERT_EQ(map.controllers().size(), 1u);
    const auto* animation = dynamic_cast<TextureAnimationController*>(map.controllers().front().get());
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->begin(), 0.0f);
    EXPECT_EQ(animation->end(), 0.3f);
    EXPECT_EQ(animation->mode(), velto::g::Controller::clamp);
    const auto* switcher = dynamic_cast<TextureSwitcher*>(animation->get_animation().get());
    ASSERT_TRUE(switcher);
    // The switcher shows frame i at the time of key i: 0, 0.1 and 0.2.
    EXPECT_EQ(switcher->frame_count(), 3);
    ASSERT_EQ(switcher->frame_track().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(switcher->frame_track().key_at(i).value, static_cast<int>(i));
        EXPECT_EQ(switcher->frame_track().key_at(i).time, std::vector<float>({0.0f, 0.1f, 0.2f})[i]);
    }
    const auto& transformation = object.get_transformation();
    EXPECT_EQ(transformation.scale(), (Vector3f{1, 1, 1}));
    // Only x and w are non-zero, and both come from this one angle, so the rotation is about the x
    // axis alone.
    const float half = 0.7853981852531433f;
    EXPECT_EQ(transformation.rotation().x, std::sin(half));
    EXPECT_EQ(transformation.rotation().y, 0.0f);
    EXPECT_EQ(transformation.rotation().z, 0.0f);
    EXPECT_EQ(transformation.rotation().w, std::cos(half));
}

TEST(ObjectRecords, AnOldSpriteNamesItsFramesThroughAnExistingSwitcher)
{
    ObjectSpec spec = old_sprite(true);
    auto switcher = boost::make_shared<TextureSwitcher>();
    // The existing switcher shows frame 1 from time 0 and frame 0 from time 0.15, and the map
    // names the two frames a and b.
    switcher->add_key(0.0f, 1);
    switcher->add_key(0.15f, 0);
    switcher->set_frame_count(2);
    auto animation = boost::make_shared<TextureAnimationController>();
    animation->set_animation(switcher);
    spec.material.first_map.controllers.push_back(animation);
    spec.material.first_map.frames = {Map::Frame{"a"}, Map::Frame{"b"}};
    // Scaled by (2, 0.5) and moved (10, 5) from a pivot at the quad's corner; y points down.
    spec.transformation.set_scale({1, -1, 1});
    velto::math::Matrix4 pivot;
    pivot.set_identity();
    pivot.m[3][0] = -50;
    pivot.m[3][1] = -20;
    spec.transformation.set_pivot(pivot);
    auto positions = velto::RefPtr<velto::g::detail::DiscreteTrack<Vector3f>>(
        new velto::g::detail::DiscreteTrack<Vector3f>);
    auto scales = velto::RefPtr<velto::g::detail::DiscreteTrack<Vector3f>>(
        new velto::g::detail::DiscreteTrack<Vector3f>);
    // Both tracks key at 0 and 0.2; the key at 0 carries the scale (2, 0.5) and the move (10, 5).
    positions->insert({Vector3f{10, 5, 0}, 0.0f});
    positions->insert({Vector3f{0, 0, 0}, 0.2f});
    scales->insert({Vector3f{2, 0.5f, 1}, 0.0f});
    scales->insert({Vector3f{1, 1, 1}, 0.2f});
    spec.old_sprite.set_position_track(positions);
    spec.old_sprite.set_scale_track(scales);

    ReadObject r(object_bytes(5, spec));
    ASSERT_TRUE(r.good);
    const Map& map = r.object.get_material().get_first_map();
    ASSERT_EQ(map.get_frames().size(), 2u);
    const Map::Frame& first = map.get_frames()[0];
    EXPECT_EQ(first.name, "b");  // frame 1 at time 0
    // The scale key at time 0 gives 100 * 2 = 200 wide and 40 * 0.5 = 20 high.
    EXPECT_EQ(first.width, 200);
    EXPECT_EQ(first.height, 20);
    // -trunc((-50 + 50) - 100 - 10 + 0.5) and trunc(((-20 + 20) - 10 - 5) * -1 + 0.5)
    EXPECT_EQ(first.offset_x, 109);
    EXPECT_EQ(first.offset_y, 15);
    EXPECT_EQ(map.get_frames()[1].name, "a");  // frame 0 from 0.15
    // The object's own transformation keeps its scale of (1, -1, 1).
    EXPECT_EQ(r.object.get_transformation().scale(), (Vector3f{1, -1, 1}));
    // The switcher read with the file now steps through the two frames built.
    ASSERT_EQ(map.controllers().size(), 1u);
    const auto* read = dynamic_cast<TextureAnimationController*>(map.controllers().front().get());
    ASSERT_TRUE(read);
    const auto* read_switcher = dynamic_cast<TextureSwitcher*>(read->get_animation().get());
    ASSERT_TRUE(read_switcher);
    EXPECT_EQ(read_switcher->frame_count(), 2);
    // The frame count follows the two frames built; at 0.2, past the key at 0.15, the switcher
    // steps to the second built frame.
    EXPECT_EQ(read_switcher->frame_at(0.2f), 1);
}

TEST(ObjectRecords, AnOldSpriteThatCannotBeConvertedIsDamage)
{
    // Without a placement the conversion fails the read, and the kind is not switched to sprite.
    ReadObject without_placement(object_bytes(6, old_sprite(false)));
    EXPECT_FALSE(without_placement.good);
    EXPECT_NE(without_placement.object.get_kind(), Object::kind_sprite);

    ObjectSpec no_vertices = old_sprite(true);
    // An empty mesh gives the conversion nothing to size the frames from, so that read fails as
    // well.
    no_vertices.mesh = {};
    EXPECT_FALSE(ReadObject(object_bytes(6, no_vertices)).good);

    // Not converted at all when the byte is 0, or in a version-7 record.
    ObjectSpec off = old_sprite(false);
    off.convert = false;
    // With the byte cleared, the same record reads as a plain mesh even without a placement.
    ReadObject plain(object_bytes(6, off));
    EXPECT_TRUE(plain.good);
    EXPECT_EQ(plain.object.get_kind(), Object::kind_mesh);
    // A version-7 record with no placement still reads, because no conversion is attempted there.
    ReadObject current(object_bytes(7, old_sprite(false)));
    EXPECT_TRUE(current.good);
}

}  // namespace
