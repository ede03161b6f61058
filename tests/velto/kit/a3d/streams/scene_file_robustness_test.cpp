// Damaged scene files and sound companions: every truncation and every flipped byte of a scene
// holding objects of every record version (an old sprite among them), morphs, maps with frames
// and texture controllers, named transformations, cameras with their track and fog, read and then
// used (updated, textured, shaped) without crashing, with and without stream exceptions.
#include "kit/pak/pak_test_folder.h"
#include "velto/kit/a3d/a3d_fixtures.h"
#include "velto/kit/a3d/a3d_records.h"
#include "velto/kit/a3d/controllers/texture_animation.h"
#include "velto/kit/a3d/controllers/texture_controllers.h"
#include "velto/kit/a3d/controllers/visibility_controller.h"
#include "velto/kit/a3d/streams/animation_reader.h"
#include "velto/kit/anim/anim_fixtures.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

using namespace velto::kit::a3d;
using namespace a3d_records;
using anim_fixtures::for_each_damaged_copy;
using anim_fixtures::StreamReader;

namespace {

using DiscreteVectorTrack = velto::g::detail::DiscreteTrack<Vector3f>;

// A sprite written in the old form: a quad whose first map has two frames, a placement with unit
// scales and a switcher showing frame 1 at time 0 and frame 0 from 0.1, plus old-sprite position
// and scale tracks with keys at 0 and 0.1.
ObjectSpec old_sprite()
{
    ObjectSpec spec;
    spec.mesh = quad();
    auto placement = boost::make_shared<DiscreteTextureTransformationController>();
    placement->set_constant(TextureChannel::scale_u, 1.0f);
    placement->set_constant(TextureChannel::scale_v, 1.0f);
    auto switcher = boost::make_shared<TextureSwitcher>();
    switcher->add_key(0.0f, 1);
    switcher->add_key(0.1f, 0);
    switcher->set_frame_count(2);
    auto animation = boost::make_shared<TextureAnimationController>();
    animation->set_animation(switcher);
    spec.material.first_map = {"spark.png", {Map::Frame{"a"}, Map::Frame{"b"}}, 1, true, false, {placement, animation}};
    velto::RefPtr<DiscreteVectorTrack> positions(new DiscreteVectorTrack);
    velto::RefPtr<DiscreteVectorTrack> scales(new DiscreteVectorTrack);
    for (float t : {0.0f, 0.1f}) {
        positions->insert({Vector3f{t, 1, 0}, t});
        scales->insert({Vector3f{1, 2, 1}, t});
    }
    spec.old_sprite.set_position_track(positions);
    spec.old_sprite.set_scale_track(scales);
    spec.convert = true;
    return spec;
}

// A morph with an empty plain mesh: two key meshes copied from the quad at times 0 and 1, six
// indices forming two triangles and two centres, in morph record version 3.
ObjectSpec morphing()
{
    ObjectSpec spec;
    spec.mesh = {};
    spec.morph_version = 3;
    spec.morph.key_meshes = {quad().vertices, quad().vertices};
    spec.morph.keys = {{0, 0.0f}, {1, 1.0f}};
    spec.morph.indices = {0, 1, 2, 2, 1, 3};
    spec.morph.centres = {{0, 0, 0}, {1, 1, 1}};
    spec.kind = Object::kind_morph;
    return spec;
}

// The ten objects the whole read expects are the eight of the loop, with mesh versions cycling 0,
// 1, 2 and material versions capped at 6, then the old sprite and the morph; named
// transformations, cameras, the camera track and the remaining fields follow in the order the
// reader takes them.
std::string scene_file()
{
    Records r;
    r.i32(7).u32(10);
    for (int version = 0; version <= 7; ++version) {
        ObjectSpec spec;
        spec.mesh = quad();
        spec.mesh_version = version % 3;
        spec.material_version = version <= 6 ? version : 6;
        spec.material.name = "wood.png";
        spec.material.frame_names = {"w0", "w1"};
        spec.material.controllers = {boost::make_shared<TextureTransformationController>()};
        spec.visibility = boost::make_shared<VisibilityController>();
        spec.material.first_map.name = "bark.png";
        spec.material.first_map.frames = {Map::Frame{"f0", 0, 0, 1, 1, 1, 2, 3, 4}};
        object(r, version, spec);
    }
    object(r, 6, old_sprite());
    object(r, 7, morphing());
    r.u32(1).str("spin").record(settled_transformation());
    // A 640 × 480 camera with planes 1 and 100, stored as "main", which the camera track then
    // names at time 0.
    Camera camera;
    camera.set_viewport({0, 0, 640, 480});
    camera.set_planes(1, 100);
    r.u32(1).str("main").counted(boost::make_shared<Camera>(camera));
    auto track = boost::make_shared<velto::g::DiscreteInterpolator<velto::g::DiscreteKey<std::string>>>();
    track->insert({"main", 0.0f});
    r.counted(track).u8(1).i32(1).i32(2);
    r.i32(0).controllers({boost::make_shared<VisibilityController>()}).u8(1).f32(0.5f).u32(0xFF102030);
    return r.bytes();
}

// Three sound events written at record versions 3, 2 and 1.
std::string sound_file()
{
    Records r;
    r.i32(2).u32(0xFFFFFFFE).u32(3);
    event(r, 3, {"bell", 1, true, false, 2});
    event(r, 2, {"door_loop", 0.5f});
    event(r, 1, {"x"});
    r.u8(1);
    return r.bytes();
}

// Uses what came out the way loading and playing a scene would. A scene read whole (the loader
// keeps no other) has every mesh index inside its vertices.
void use(Animation& animation, bool read_whole)
{
    a3d_fixtures::CountingLoader loader;
    loader.known = {"wood", "bark", "a", "b", "f0"};
    animation.load_textures(loader, "", missing_texture_silent);
    // Times 0 and 0.05 fall at and between the sprite's keys, 0.5 between the morph's keys, and
    // 2.0 past every key.
    for (float t : {0.0f, 0.05f, 0.5f, 2.0f}) {
        for (const Animation::ObjectPtr& object : animation.get_objects()) {
            object->update(t);
            object->get_material().update(t);
            object->get_transformation().update(t);
            object->get_morph().update(t);
            MeshMorph::Shape shape;
            object->get_morph().shape(shape);
            const Map& map = object->get_material().get_first_map();
            (void)map.current_frame();
            (void)map.current_frame_image();
            const Mesh& mesh = object->get_mesh();
            if (read_whole) {
                for (std::uint16_t index : mesh.get_indices())
                    ASSERT_LT(index, mesh.get_vertices().size());
            }
        }
        for (auto& [name, camera] : animation.get_cameras())
            camera->update(t);
        if (animation.get_camera_track())
            (void)animation.get_camera_track()->get(t);
        animation.get_fog().update(t);
    }
    (void)animation.get_memory_size();
}

// Mask 0 leaves failures in the stream state and 0xFF makes them throw; either way the partly
// filled animation is then used, and read_whole is true only when the read returned with the
// stream still good.
template <class Read>
void read_both_ways(const std::string& bytes, Read read)
{
    for (std::uint32_t mask : {0u, 0xFFu}) {
        Animation animation;
        bool read_whole = false;
        try {
            StreamReader reader(bytes);
            reader.in.exceptions(mask);
            read(reader.in, animation);
            read_whole = static_cast<bool>(reader.in);
        } catch (const velto::io::Failure&) {
        } catch (const velto::FactoryExc&) {
        }
        use(animation, read_whole);
    }
}

// Textures are looked for beside the scene (videos by name): in an empty folder of its own.
class DamagedSceneFiles : public ::testing::Test {
protected:
    pak_test::PakFolder folder;
    a3d_fixtures::CacheReset cache;
};

// The undamaged bytes must read to their end with ten objects, the ninth (the old sprite) coming
// out as kind_sprite; only then is each damaged copy read both ways.
TEST_F(DamagedSceneFiles, EveryTruncationAndFlippedByteReadsSafely)
{
    const std::string bytes = scene_file();
    {
        Animation whole;
        StreamReader reader(bytes);
        read_a3d_animation(reader.in, whole);
        ASSERT_TRUE(reader.in);
        EXPECT_EQ(reader.in.bytes_remaining(), 0);
        ASSERT_EQ(whole.get_objects().size(), 10u);
        EXPECT_EQ(whole.get_objects()[8]->get_kind(), Object::kind_sprite);
    }
    for_each_damaged_copy(bytes, [](const std::string& damaged) {
        read_both_ways(damaged,
                       [](velto::io::IStream& in, Animation& animation) { read_a3d_animation(in, animation); });
    });
}

// Each damaged companion goes through read_a3d_sounds into an otherwise empty scene, which is then
// used the same way.
TEST_F(DamagedSceneFiles, EveryTruncationAndFlippedByteOfACompanionReadsSafely)
{
    const std::string bytes = sound_file();
    for_each_damaged_copy(bytes, [](const std::string& damaged) {
        read_both_ways(damaged, [](velto::io::IStream& in, Animation& animation) { animation.read_a3d_sounds(in); });
    });
}

}  // namespace
