// Scene files and sound companions of every version, written field by field and read back as
// their version gates say; the writer's current records read back whole and byte for byte.
#include "velto/kit/a3d/streams/animation_reader.h"

#include "velto/kit/a3d/a3d_records.h"
#include "velto/kit/a3d/controllers/texture_controllers.h"
#include "velto/kit/a3d/controllers/visibility_controller.h"
#include "velto/kit/a3d/streams/writer.h"
#include "velto/kit/anim/anim_fixtures.h"
#include "velto/kit/anim/linear_controller.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <iterator>
#include <limits>
#include <set>
#include <sstream>

using namespace velto::kit::a3d;
using namespace a3d_records;
using anim_fixtures::StreamReader;

namespace {

using FogDensityController = velto::g::MethodLinearController<Fog, float, &Fog::set_density>;

// The cameras differ only in viewport left, so the tests tell them apart by get_viewport().left.
Camera camera_at(float left)
{
    Camera camera;
    camera.set_viewport({left, 0, 640, 480});
    camera.set_planes(1, 100);
    camera.get_transformation() = settled_transformation();
    return camera;
}

// Every object gets a quad mesh, morph version 3 and a first map named "<name>.png", so objects
// are told apart by name.
ObjectSpec named_object(const std::string& name)
{
    ObjectSpec spec;
    spec.mesh = quad();
    spec.name = name;
    spec.morph_version = 3;
    spec.material.first_map.name = name + ".png";
    return spec;
}

// A scene of the version with every item its version has: two objects, one named
// transformation, the fixed camera (version 2) or three camera entries of which two share a
// name and a track (3 on), the untransformed path, reserved values and an enabled fog.
std::string scene_bytes(int version, bool has_camera = true, bool same_names = true)
{
    // Header: the scene version as i32, then an object count of 2. Each object is written with
    // record version 7.
    Records r;
    r.i32(version).u32(2);
    object(r, 7, named_object("first"));
    object(r, 7, named_object("second"));
    // From version 1, one named transformation "spin" at position (1, 2, 3).
    if (version >= 1) {
        velto::g::TransformationController spin = settled_transformation();
        spin.set_position({1, 2, 3});
        r.u32(1).str("spin").record(spin);
    }
    // Only version 2 has a flag byte followed by at most one camera. The reader names it
    // "camera_1", as the next test checks.
    if (version == 2) {
        r.u8(has_camera);
        if (has_camera)
            r.record(camera_at(7));
    }
    // From version 3, a count of 3 and then name-plus-camera entries. With same_names the third
    // entry reuses "front" and replaces the first. Then comes a counted track with "side" at 0 and
    // "front" at 2.
    if (version >= 3) {
        r.u32(3).str("front").counted(boost::make_shared<Camera>(camera_at(1)));
        r.str("side").counted(boost::make_shared<Camera>(camera_at(2)));
        r.str(same_names ? "front" : "top").counted(boost::make_shared<Camera>(camera_at(3)));
        auto track = boost::make_shared<Animation::CameraTrack>();
        track->insert({"side", 0.0f});
        track->insert({"front", 2.0f});
        r.counted(track);
    }
    // Version 4 adds the untransformed-path byte.
    if (version >= 4)
        r.u8(1);
    // Version 6 adds the two reserved values 3 and 4.
    if (version >= 6)
        r.i32(3).i32(4);
    if (version >= 7) {
        // The range its reading takes from its empty track.
        auto density = boost::make_shared<FogDensityController>();
        density->set_begin(std::numeric_limits<float>::max());
        density->set_end(0.0f);
        // The fog's u32 colour 0x80112233 is read as Color(0x11, 0x22, 0x33, 0x80), taking alpha
        // from the top byte, after the enabled byte and density 0.25.
        r.i32(0).controllers({density}).u8(1).f32(0.25f).u32(0x80112233);
    }
    return r.bytes();
}

// An animation with leftovers that reading must replace or clear.
void fill_with_leftovers(Animation& animation)
{
    animation.get_objects().push_back(boost::make_shared<Object>());
    animation.get_cameras()["old"] = boost::make_shared<Camera>();
    animation.get_sound_events().push_back(boost::make_shared<Animation::SoundInfo>());
    // operator[] alone inserts a default named transformation.
    animation.get_named_transformations()["old"];
    animation.get_fog().set_enabled(true);
    animation.set_reserved(8, 9);
}

TEST(SceneFiles, AVersionZeroSceneHasObjectsOnly)
{
    Animation animation;
    fill_with_leftovers(animation);
    StreamReader reader(scene_bytes(0));
    // Reading must clear everything fill_with_leftovers put in, including sound events and the fog
    // flag.
    read_a3d_animation(reader.in, animation);
    ASSERT_TRUE(reader.in);
    EXPECT_EQ(reader.in.bytes_remaining(), 0);
    ASSERT_EQ(animation.get_objects().size(), 2u);
    EXPECT_EQ(animation.get_objects()[0]->get_name(), "first");
    EXPECT_EQ(animation.get_objects()[1]->get_name(), "second");
    EXPECT_TRUE(animation.get_cameras().empty());
    EXPECT_FALSE(animation.get_camera_track());
    EXPECT_EQ(animation.get_current_camera(), nullptr);
    EXPECT_TRUE(animation.get_named_transformations().empty());
    EXPECT_TRUE(animation.get_sound_events().empty());
    EXPECT_FALSE(animation.get_fog().is_enabled());
    EXPECT_FALSE(animation.is_untransformed_path());
    // With no reserved values in the file, both fall back to -1, and the chunk time to -1.0.
    EXPECT_EQ(animation.get_reserved(0), -1);
    EXPECT_EQ(animation.get_reserved(1), -1);
    EXPECT_EQ(animation.get_chunk_time(), -1.0f);
}

TEST(SceneFiles, ItemsAppearWithTheirVersions)
{
    // Versions -1 and 9 are written as their nearest (-1 has objects only, 9 has every item).
    // Reading must consume exactly those bytes, which the clamp to 0..7 mirrors.
    for (int version : {-1, 0, 1, 2, 3, 4, 5, 6, 7, 9}) {
        SCOPED_TRACE(version);
        Animation animation;
        StreamReader reader(scene_bytes(version));
        read_a3d_animation(reader.in, animation);
        ASSERT_TRUE(reader.in);
        EXPECT_EQ(reader.in.bytes_remaining(), 0);
        const int v = std::clamp(version, 0, 7);
        EXPECT_EQ(animation.get_objects().size(), 2u);
        ASSERT_EQ(animation.get_named_transformations().size(), v >= 1 ? 1u : 0u);
        if (v >= 1) {
            EXPECT_EQ(animation.get_named_transformations().at("spin").position(), (Vector3f{1, 2, 3}));
        }
        EXPECT_EQ(animation.is_untransformed_path(), v >= 4);
        EXPECT_EQ(animation.get_reserved(0), v >= 6 ? 3 : -1);
        EXPECT_EQ(animation.get_reserved(1), v >= 6 ? 4 : -1);
        EXPECT_EQ(animation.get_fog().is_enabled(), v >= 7);
        if (v >= 7) {
            EXPECT_EQ(animation.get_fog().get_density(), 0.25f);
            EXPECT_EQ(animation.get_fog().get_colour(), Kit::Color(0x11, 0x22, 0x33, 0x80));
            EXPECT_EQ(animation.get_fog().controllers().size(), 1u);
        }
        if (v >= 3) {
            // The later "front" replaces the earlier; the track names the camera by time.
            ASSERT_EQ(animation.get_cameras().size(), 2u);
            EXPECT_EQ(animation.get_cameras().at("front")->get_viewport().left, 3.0f);
            EXPECT_EQ(animation.get_cameras().at("side")->get_viewport().left, 2.0f);
            ASSERT_TRUE(animation.get_camera_track());
            // Keys are "side" at 0 and "front" at 2, so time 1.0 falls under "side" and 2.5 under
            // "front".
            EXPECT_EQ(animation.get_camera_track()->get(1.0f), "side");
            EXPECT_EQ(animation.get_camera_track()->get(2.5f), "front");
        } else if (v != 2) {
            EXPECT_TRUE(animation.get_cameras().empty());
            EXPECT_FALSE(animation.get_camera_track());
        }
    }
}

TEST(SceneFiles, AVersionTwoSceneHasOneFixedCameraOrNone)
{
    Animation animation;
    StreamReader with(scene_bytes(2, true));
    read_a3d_animation(with.in, animation);
    ASSERT_TRUE(with.in);
    ASSERT_EQ(animation.get_cameras().size(), 1u);
    EXPECT_EQ(animation.get_cameras().at("camera_1")->get_viewport().left, 7.0f);
    ASSERT_TRUE(animation.get_camera_track());
    const Animation::CameraTrack& track = *animation.get_camera_track();
    ASSERT_EQ(track.size(), 1u);
    // A one-key track at time 0 names "camera_1" at every time, including before its key.
    for (float t : {-5.0f, 0.0f, 100.0f})
        EXPECT_EQ(track.get(t), "camera_1");
    EXPECT_EQ(track.first_time(), 0.0f);
    EXPECT_EQ(track.last_time(), 0.0f);

    StreamReader without(scene_bytes(2, false));
    // Reading a second file into the same animation drops the camera and track the first one set.
    read_a3d_animation(without.in, animation);
    ASSERT_TRUE(without.in);
    EXPECT_TRUE(animation.get_cameras().empty());
    EXPECT_FALSE(animation.get_camera_track());
}

TEST(SceneFiles, AnObjectCountTheFileCannotHoldFailsWithoutAllocating)
{
    Records r;
    // A count of 0x7FFFFFF0 with bytes for only one object must fail the stream and leave no
    // objects.
    r.i32(7).u32(0x7FFFFFF0);
    object(r, 7, named_object("only"));
    Animation animation;
    StreamReader reader(r.bytes());
    read_a3d_animation(reader.in, animation);
    EXPECT_FALSE(reader.in);
    EXPECT_TRUE(animation.get_objects().empty());
}

// The writer's scene is the version-7 layout: what the field-by-field records of version 7 hold
// reads back and writes again into the same bytes.
TEST(SceneWriter, WritesTheCurrentLayoutByteForByte)
{
    // Distinct names keep all three cameras. With a repeated "front", one camera would be lost and
    // the rewritten bytes could not match.
    const std::string bytes = scene_bytes(7, true, false);
    Animation animation;
    StreamReader reader(bytes);
    read_a3d_animation(reader.in, animation);
    ASSERT_TRUE(reader.in);

    std::stringbuf written(std::ios_base::out | std::ios_base::binary);
    velto::io::OStream out(&written);
    out.write_header();
    write_a3d_animation(out, animation);
    ASSERT_TRUE(out);
    // Comparing hex strings makes a mismatch show as readable text.
    EXPECT_EQ(anim_fixtures::hex(written.str()), anim_fixtures::hex(bytes));
}

TEST(SceneWriter, WritesTheCurrentCompanionLayoutByteForByte)
{
    Records expected;
    expected.i32(3).u32(2);
    // Event specs run name, start, loop, fade_in, stop. This matches the SoundInfo below with
    // fade_in false and loop true.
    event(expected, 3, {"bell", 1.5f, true, false, 4.0f});
    event(expected, 3, {"door_loop", 0.0f, false, true, 0.0f});
    expected.u8(1);

    Animation animation;
    animation.get_sound_events().push_back(
        boost::make_shared<Animation::SoundInfo>(Animation::SoundInfo{"bell", {}, false, true, 1.5f, 4.0f}));
    animation.get_sound_events().push_back(
        boost::make_shared<Animation::SoundInfo>(Animation::SoundInfo{"door_loop", {}, true, false, 0.0f, 0.0f}));
    animation.set_looping(true);
    std::stringbuf written(std::ios_base::out | std::ios_base::binary);
    velto::io::OStream out(&written);
    out.write_header();
    write_a3d_sounds(out, animation);
    EXPECT_EQ(anim_fixtures::hex(written.str()), anim_fixtures::hex(expected.bytes()));
}

TEST(SceneWriter, AWrittenSceneReadsBackWhole)
{
    Animation scene;
    auto object = boost::make_shared<Object>();
    object->set_name("leaf");
    object->set_parent_name("branch");
    object->set_depth_bias(-3);
    object->set_kind(Object::kind_sprite);
    object->set_visibility(0.25f);
    object->get_mesh().set_vertices(quad().vertices);
    object->get_mesh().set_indices({0, 1, 2});
    object->get_mesh().set_centre({1, 2, 3});
    object->get_morph().get_key_meshes() = {quad().vertices};
    object->get_morph().get_key_track().insert({0, 0.5f});
    object->get_morph().get_indices() = {3, 2, 1};
    object->get_morph().compute_centres();
    Material& material = object->get_material();
    material.set_alpha(0.5f);
    material.set_blend_mode(Material::blend_multiply);
    material.set_colour(Kit::Color(1, 2, 3, 255));
    material.set_two_sided(true);
    material.get_first_map().set_name("leaf.png");
    // The frame is named "leaf_0", with right 0.5, offsets 2 and 3, and size 32 by 64, as checked
    // after reading.
    material.get_first_map().get_frames() = {Map::Frame{"leaf_0", 0, 0, 0.5f, 1, 2, 3, 32, 64}};
    material.get_first_map().set_wrap_v(false);
    material.get_first_map().add_controller(boost::make_shared<TextureAnimationController>());
    material.get_second_map().set_name("mask.png");
    object->add_controller(boost::make_shared<VisibilityController>());
    scene.get_objects().push_back(object);
    scene.get_cameras()["main"] = boost::make_shared<Camera>(camera_at(5));
    scene.set_camera_track(boost::make_shared<Animation::CameraTrack>());
    scene.get_camera_track()->insert({"main", 0.0f});
    scene.set_reserved(11, 12);
    scene.get_sound_events().push_back(
        boost::make_shared<Animation::SoundInfo>(Animation::SoundInfo{"bell", {}, true, false, 1.5f, 4.0f}));
    scene.set_looping(true);

    std::stringbuf scene_file(std::ios_base::out | std::ios_base::binary);
    std::stringbuf sound_file(std::ios_base::out | std::ios_base::binary);
    velto::io::OStream scene_out(&scene_file);
    velto::io::OStream sound_out(&sound_file);
    scene_out.write_header();
    sound_out.write_header();
    write_a3d_animation(scene_out, scene);
    // The scene and its companion go to separate buffers, like the two files on disk.
    write_a3d_sounds(sound_out, scene);

    Animation read;
    StreamReader scene_in(scene_file.str());
    read_a3d_animation(scene_in.in, read);
    StreamReader sound_in(sound_file.str());
    // The companion is read after the scene, into the same animation, as the file loader pairs
    // them.
    read.read_a3d_sounds(sound_in.in);
    ASSERT_TRUE(scene_in.in);
    ASSERT_TRUE(sound_in.in);
    EXPECT_EQ(sound_in.in.bytes_remaining(), 0);

    ASSERT_EQ(read.get_objects().size(), 1u);
    const Object& leaf = *read.get_objects()[0];
    EXPECT_EQ(leaf.get_name(), "leaf");
    EXPECT_EQ(leaf.get_parent_name(), "branch");
    EXPECT_EQ(leaf.get_depth_bias(), -3);
    EXPECT_EQ(leaf.get_kind(), Object::kind_sprite);
    EXPECT_EQ(leaf.get_visibility(), 0.25f);
    EXPECT_EQ(leaf.get_mesh().get_vertices(), quad().vertices);
    EXPECT_EQ(leaf.get_mesh().get_indices(), (IndexList{0, 1, 2}));
    EXPECT_EQ(leaf.get_mesh().get_centre(), (Vector3f{1, 2, 3}));
    EXPECT_EQ(leaf.get_morph().get_indices(), (IndexList{3, 2, 1}));
    // The centres are compared with those compute_centres gave the source object.
    EXPECT_EQ(leaf.get_morph().get_centres(), object->get_morph().get_centres());
    EXPECT_EQ(leaf.get_morph().get_key_track().size(), 1u);
    const Material& m = leaf.get_material();
    EXPECT_EQ(m.get_alpha(), 0.5f);
    EXPECT_EQ(m.get_blend_mode(), Material::blend_multiply);
    EXPECT_EQ(m.get_colour(), Kit::Color(1, 2, 3, 255));
    EXPECT_TRUE(m.is_two_sided());
    EXPECT_EQ(m.get_first_map().get_name(), "leaf.png");
    ASSERT_EQ(m.get_first_map().get_frames().size(), 1u);
    const Map::Frame& frame = m.get_first_map().get_frames()[0];
    EXPECT_EQ(frame.name, "leaf_0");
    EXPECT_EQ(frame.right, 0.5f);
    EXPECT_EQ(frame.offset_x, 2);
    EXPECT_EQ(frame.offset_y, 3);
    EXPECT_EQ(frame.width, 32);
    EXPECT_EQ(frame.height, 64);
    // wrap_u was never changed, so it reads back as true; only wrap_v was cleared.
    EXPECT_TRUE(m.get_first_map().get_wrap_u());
    EXPECT_FALSE(m.get_first_map().get_wrap_v());
    EXPECT_EQ(m.get_first_map().controllers().size(), 1u);
    EXPECT_EQ(m.get_second_map().get_name(), "mask.png");
    EXPECT_EQ(leaf.controllers().size(), 1u);
    ASSERT_EQ(read.get_cameras().size(), 1u);
    EXPECT_EQ(read.get_cameras().at("main")->get_viewport().left, 5.0f);
    EXPECT_EQ(read.get_camera_track()->get(9.0f), "main");
    EXPECT_EQ(read.get_reserved(0), 11);
    EXPECT_EQ(read.get_reserved(1), 12);
    ASSERT_EQ(read.get_sound_events().size(), 1u);
    const Animation::SoundInfo& bell = *read.get_sound_events()[0];
    EXPECT_EQ(bell.name, "bell");
    EXPECT_TRUE(bell.fade_in);
    EXPECT_FALSE(bell.loop);
    EXPECT_EQ(bell.start_time, 1.5f);
    EXPECT_EQ(bell.stop_time, 4.0f);
    EXPECT_TRUE(read.is_looping());
}

// Every object keeps its own controllers through a written file: the visibility tracks and the
// material's alpha track of one object are not those of another.
TEST(SceneWriter, ObjectsReadBackWithTheirOwnControllers)
{
    using AlphaController = velto::g::MethodLinearController<Material, float, &Material::set_alpha>;
    using AlphaTrack = velto::g::LinearInterpolator<velto::g::LinearKey<float>>;
    using VisibilityTrack = velto::g::LinearInterpolator<velto::g::LinearFloatKey>;
    Animation scene;
    auto add = [&](const std::string& name) {
        auto object = boost::make_shared<Object>();
        object->set_name(name);
        object->get_material().set_alpha(1.0f);
        scene.get_objects().push_back(object);
        return object;
    };
    // Builds an alpha controller going from `from` at time 0 to `to` at time 1, clamped outside
    // that range.
    auto fading = [](float from, float to) {
        velto::RefPtr<AlphaTrack> track(new AlphaTrack);
        track->insert({from, 0.0f});
        track->insert({to, 1.0f});
        track->set_range(0.0f, 1.0f);
        auto controller = boost::make_shared<AlphaController>();
        controller->set_interpolator(track);
        controller->set_mode(velto::g::Controller::clamp);
        controller->update_range();
        return controller;
    };
    // Builds a visibility controller going from `before` at time 0 to `after` at time 1.
    auto seen = [](float before, float after) {
        auto track = boost::make_shared<VisibilityTrack>();
        track->insert({before, 0.0f});
        track->insert({after, 1.0f});
        track->set_range(0.0f, 1.0f);
        auto controller = boost::make_shared<VisibilityController>();
        controller->set_track(track);
        controller->set_mode(velto::g::Controller::clamp);
        controller->update_range();
        return controller;
    };
    // Every object gets tracks of its own values, so any sharing or swapping after reading shows
    // as a wrong value.
    add("word")->get_material().add_controller(fading(0.25f, 0.75f));
    add("dim")->get_material().add_controller(fading(0.5f, 0.125f));
    add("spark")->add_controller(seen(0.0f, 1.0f));
    add("cover")->add_controller(seen(1.0f, 0.0f));
    add("half")->add_controller(seen(0.5f, 0.5f));

    std::stringbuf file(std::ios_base::out | std::ios_base::binary);
    velto::io::OStream out(&file);
    out.write_header();
    write_a3d_animation(out, scene);
    Animation read;
    StreamReader in(file.str());
    read_a3d_animation(in.in, read);
    ASSERT_TRUE(in.in);
    ASSERT_EQ(read.get_objects().size(), 5u);

    struct Expected {
        const char* name;
        float alpha, visibility;  // at time 0 and at time 1
        float alpha_at_end, visibility_at_end;
    };
    const Expected table[] = {{"word", 0.25f, 1.0f, 0.75f, 1.0f},
                              {"dim", 0.5f, 1.0f, 0.125f, 1.0f},
                              {"spark", 1.0f, 0.0f, 1.0f, 1.0f},
                              {"cover", 1.0f, 1.0f, 1.0f, 0.0f},
                              {"half", 1.0f, 0.5f, 1.0f, 0.5f}};
    for (float t : {0.0f, 1.0f}) {
        read.set_time(t);
        for (std::size_t i = 0; i < std::size(table); ++i) {
            const Expected& e = table[i];
            const Object& object = *read.get_objects()[i];
            SCOPED_TRACE(std::string(e.name) + " at " + std::to_string(t));
            EXPECT_EQ(object.get_name(), e.name);
            EXPECT_EQ(object.get_visibility(), t == 0.0f ? e.visibility : e.visibility_at_end);
            // Alpha is checked only when the object is visible, so spark's alpha at time 0 is
            // never compared.
            if (object.get_visibility() > 0.0f) {
                EXPECT_EQ(object.get_material().get_alpha(), t == 0.0f ? e.alpha : e.alpha_at_end);
            }
        }
    }
    // No controller is held by two objects or two materials.
    std::set<const void*> controllers;
    std::size_t count = 0;
    for (const Animation::ObjectPtr& object : read.get_objects()) {
        for (const auto& list : {&object->controllers(), &object->get_material().controllers()})
            for (const auto& controller : *list) {
                controllers.insert(controller.get());
                ++count;
            }
    }
    // Five controllers were written, one per object. Five distinct pointers mean none is shared
    // after reading.
    EXPECT_EQ(count, 5u);
    EXPECT_EQ(controllers.size(), count);
}

// Sound companions.

struct Companion {
    Animation animation;
    bool good = false;
    bool at_end = false;
    // Reads the companion into a fresh animation and keeps the stream state and whether every byte
    // was used.
    explicit Companion(const std::string& bytes)
    {
        StreamReader reader(bytes);
        animation.read_a3d_sounds(reader.in);
        good = static_cast<bool>(reader.in);
        at_end = reader.in.bytes_remaining() == 0;
    }
    const Animation::SoundInfo& event(std::size_t n) const { return *animation.get_sound_events().at(n); }
    std::size_t count() const { return animation.get_sound_events().size(); }
};

TEST(SoundCompanions, OldEntriesComeInOrderOfStartTime)
{
    for (int version : {-2, 0}) {
        Records r;
        r.i32(version).u32(4);
        // Old entries are a bare f32 time and a name, with no flags. They come back sorted by
        // time, and ties stay in file order.
        r.f32(2.0f).str("late").f32(0.5f).str("tie_a").f32(0.5f).str("tie_b").f32(0.0f).str("first");
        r.u8(0);
        Companion c(r.bytes());
        ASSERT_TRUE(c.good);
        EXPECT_TRUE(c.at_end);
        ASSERT_EQ(c.count(), 4u);
        EXPECT_EQ(c.event(0).name, "first");
        EXPECT_EQ(c.event(1).name, "tie_a");  // equal times keep file order
        EXPECT_EQ(c.event(2).name, "tie_b");
        EXPECT_EQ(c.event(3).name, "late");
        EXPECT_EQ(c.event(3).start_time, 2.0f);
        EXPECT_FALSE(c.event(3).loop || c.event(3).fade_in);
        EXPECT_FALSE(c.animation.is_looping());
    }
}

TEST(SoundCompanions, VersionOneTakesTheLeadingTimeAndDropsTheRecordsFlags)
{
    Records r;
    r.i32(1).u32(2);
    r.f32(3.0f);
    // In version 1, each entry is a leading time followed by a record. Bell's record carries start
    // 9, both flags and stop 7, yet bell gets 3.0 from the leading time with flags and stop
    // cleared. Sorting by time puts drum (1.0) first.
    event(r, 3, {"bell", 9.0f, true, true, 7.0f});
    r.f32(1.0f);
    event(r, 1, {"drum"});
    r.u8(1);
    Companion c(r.bytes());
    ASSERT_TRUE(c.good);
    EXPECT_TRUE(c.at_end);
    ASSERT_EQ(c.count(), 2u);
    EXPECT_EQ(c.event(0).name, "drum");
    EXPECT_EQ(c.event(1).name, "bell");
    EXPECT_EQ(c.event(1).start_time, 3.0f);
    EXPECT_FALSE(c.event(1).loop);
    EXPECT_FALSE(c.event(1).fade_in);
    EXPECT_EQ(c.event(1).stop_time, 0.0f);
    EXPECT_TRUE(c.animation.is_looping());  // the last byte
}

TEST(SoundCompanions, RecordsOfEveryVersionKeepFileOrder)
{
    for (int version : {2, 3, 8}) {
        SCOPED_TRACE(version);
        Records r;
        r.i32(version).u32(3);
        // Records of versions 3, 2 and 1 share one file. They keep file order, so "c" at 5.0
        // precedes "b" at 1.0.
        event(r, 3, {"c", 5.0f, true, false, 6.0f});
        event(r, 2, {"b", 1.0f, false, true, 0.0f});
        event(r, 1, {"a"});
        r.u8(1);
        Companion c(r.bytes());
        ASSERT_TRUE(c.good);
        EXPECT_TRUE(c.at_end);
        ASSERT_EQ(c.count(), 3u);
        EXPECT_EQ(c.event(0).name, "c");
        EXPECT_EQ(c.event(0).start_time, 5.0f);
        EXPECT_TRUE(c.event(0).loop);
        EXPECT_EQ(c.event(0).stop_time, 6.0f);
        EXPECT_TRUE(c.event(1).fade_in);
        EXPECT_EQ(c.event(1).start_time, 1.0f);
        EXPECT_EQ(c.event(1).stop_time, 0.0f);
        // A version-1 record carries a name only.
        EXPECT_EQ(c.event(2).name, "a");
        EXPECT_EQ(c.event(2).start_time, 0.0f);
        EXPECT_FALSE(c.event(2).loop || c.event(2).fade_in);
        EXPECT_TRUE(c.animation.is_looping());
    }
}

TEST(SoundCompanions, OnlyVersionTwoEscapesItsCount)
{
    Records escaped;
    // In version 2, a count of 0xFFFFFFFE is followed by the real count, 2.
    escaped.i32(2).u32(0xFFFFFFFE).u32(2);
    event(escaped, 2, {"x"});
    event(escaped, 2, {"y"});
    escaped.u8(0);
    Companion two(escaped.bytes());
    ASSERT_TRUE(two.good);
    EXPECT_TRUE(two.at_end);
    EXPECT_EQ(two.count(), 2u);

    Records plain;
    // Version 3 takes 0xFFFFFFFE as the count itself, runs out of bytes and keeps no events.
    plain.i32(3).u32(0xFFFFFFFE).u32(2);
    event(plain, 2, {"x"});
    plain.u8(0);
    Companion three(plain.bytes());
    EXPECT_FALSE(three.good);
    EXPECT_EQ(three.count(), 0u);
}

TEST(SoundCompanions, EventsAreAppended)
{
    Records r;
    r.i32(3).u32(1);
    event(r, 3, {"new"});
    r.u8(0);
    StreamReader reader(r.bytes());
    Animation animation;
    animation.get_sound_events().push_back(boost::make_shared<Animation::SoundInfo>());
    // Unlike read_a3d_animation, which clears the sound events, read_a3d_sounds adds after those
    // already present.
    animation.read_a3d_sounds(reader.in);
    ASSERT_EQ(animation.get_sound_events().size(), 2u);
    EXPECT_EQ(animation.get_sound_events()[1]->name, "new");
}

}  // namespace
