// Scene time and render chunks: controllers run once per time, the camera track chooses the
// camera, objects become projected chunks sorted farthest first and culled behind the camera,
// morphs blend their keys (colours as one 32-bit number) and sprites show their frame.
#include "velto/kit/a3d/scene_fixtures.h"

#include <gtest/gtest.h>

namespace scene_test {
namespace {

// Counts the updates that reach controllers on an object and on its material: a time already set
// is not run again, whether it comes from set_time, get_render_chunks or dimensions, while a new
// time is.
TEST(SceneTime, ControllersRunOncePerDistinctTime)
{
    Animation scene;
    auto image = picture(4, 4);
    auto shown = triangle(0, 0, 0, image);
    auto hidden = triangle(0, 0, 0, image);
    hidden->set_visibility(0.0f);
    auto counter = boost::make_shared<CountingController>();
    auto material_counter = boost::make_shared<CountingController>();
    auto hidden_material_counter = boost::make_shared<CountingController>();
    shown->add_controller(counter);
    shown->get_material().add_controller(material_counter);
    hidden->get_material().add_controller(hidden_material_counter);
    scene.get_objects() = {shown, hidden};

    scene.set_time(0.5f);
    scene.set_time(0.5f);
    scene.get_render_chunks(0.5f);
    scene.dimensions(0.5f);
    scene.set_time(0.75f);
    EXPECT_EQ(counter->times, (std::vector<float>{0.5f, 0.75f}));
    EXPECT_EQ(material_counter->times, (std::vector<float>{0.5f, 0.75f}));
    // A hidden object's material is not brought to time.
    EXPECT_TRUE(hidden_material_counter->times.empty());
    // Forgetting the chunks also lets the same time run the controllers again, so the counter goes
    // from {0.5, 0.75} to three entries with a second 0.75.
    scene.reset_render_chunks();
    scene.set_time(0.75f);
    EXPECT_EQ(counter->times.size(), 3u);
}

// Traced for v[0] of the triangle at (10, 20): x is 10 − 0.5 = 9.5 and y is −20 − 0.5 = −20.5, so
// y changes sign before the half-pixel shift, while z passes through as 0.25 and rhw is 1.
TEST(SceneChunks, WithoutACameraSceneUnitsArePixelsWithYFlipped)
{
    Animation scene;
    scene.get_objects() = {triangle(10, 20, 0.25f, picture(4, 4))};
    // A track that names no stored camera leaves the scene without one.
    scene.get_cameras()["real"] = orthographic_camera(100, 100);
    track_camera(scene, "missing");
    const auto& chunks = scene.get_render_chunks(0.0f);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(scene.get_current_camera(), nullptr);
    const auto& v = chunks[0]->vertices;
    ASSERT_EQ(v.size(), 3u);
    EXPECT_FLOAT_EQ(v[0].x, 9.5f);
    EXPECT_FLOAT_EQ(v[0].y, -20.5f);
    EXPECT_FLOAT_EQ(v[0].z, 0.25f);
    EXPECT_FLOAT_EQ(v[0].rhw, 1.0f);
    EXPECT_FLOAT_EQ(v[1].x, 19.5f);
    EXPECT_FLOAT_EQ(v[2].y, -10.5f);
    EXPECT_FLOAT_EQ(v[1].u, 1.0f);
    EXPECT_FLOAT_EQ(v[2].v, 1.0f);
    // With every vertex at z 0.25, the chunk's deepest depth is that same value.
    EXPECT_FLOAT_EQ(chunks[0]->deepest_depth, 0.25f);
}

// Dropping chunks by depth happens with a camera; with none, a vertex at z −5 still yields a
// chunk.
TEST(SceneChunks, NegativeDepthsAreKeptWithoutACamera)
{
    Animation scene;
    scene.get_objects() = {triangle(0, 0, -5.0f, picture(4, 4))};
    EXPECT_EQ(scene.get_render_chunks(0.0f).size(), 1u);
}

// Depths 0.2, 0.8 and 0.5 go in as near, far, middle and come out as 0.8, 0.5, 0.2; chunks are
// matched to objects through their material addresses.
TEST(SceneChunks, ChunksComeFarthestFirst)
{
    Animation scene;
    auto image = picture(4, 4);
    auto near = triangle(0, 0, 0.2f, image);
    auto far = triangle(0, 0, 0.8f, image);
    auto middle = triangle(0, 0, 0.5f, image);
    scene.get_objects() = {near, far, middle};
    const auto& chunks = scene.get_render_chunks(0.0f);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0]->material, &far->get_material());
    EXPECT_EQ(chunks[1]->material, &middle->get_material());
    EXPECT_EQ(chunks[2]->material, &near->get_material());
}

// Visibility 0, alpha 0 and a null image each remove their object; the one left draws with
// visibility times alpha, 0.5 × 0.5 = 0.25.
TEST(SceneChunks, ObjectsThatAreNotDrawnGiveNoChunk)
{
    Animation scene;
    auto image = picture(4, 4);
    auto hidden = triangle(0, 0, 0, image);
    hidden->set_visibility(0.0f);
    auto transparent = triangle(0, 0, 0, image);
    transparent->get_material().set_alpha(0.0f);
    auto untextured = triangle(0, 0, 0, nullptr);
    auto half = triangle(0, 0, 0, image);
    half->set_visibility(0.5f);
    half->get_material().set_alpha(0.5f);
    scene.get_objects() = {hidden, transparent, untextured, half};
    const auto& chunks = scene.get_render_chunks(0.0f);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_FLOAT_EQ(chunks[0]->alpha, 0.25f);
}

// With a camera, a chunk is dropped only when every vertex lies behind it.
TEST(SceneChunks, ChunksWhollyBehindTheCameraAreDropped)
{
    // The y of each of the three mesh vertices, and whether the mesh should still give a chunk.
    struct Case {
        float y0, y1, y2;
        bool kept;
    };
    const Case cases[] = {
        {-10, -10, -10, true},  // in front
        {10, 10, 10, false},    // behind
        {10, 10, -10, true},    // one vertex in front
        {-1, 10, 10, true},     // one vertex on the near plane: depth 0
    };
    for (const Case& c : cases) {
        Animation scene;
        scene.get_cameras()["cam"] = orthographic_camera(100, 100);
        track_camera(scene, "cam");
        // The second triangle, at y −20, is always kept, so the count is 2 when the tested mesh
        // survives and 1 when it is dropped.
        scene.get_objects() = {
            mesh_object({{0, c.y0, 0, 0, 0, 0}, {10, c.y1, 0, 1, 0, 0}, {0, c.y2, -10, 0, 1, 0}}, picture(4, 4)),
            triangle(0, -20, 0, picture(4, 4))};
        const auto& chunks = scene.get_render_chunks(0.0f);
        // The streamed y values name the failing case in the output.
        EXPECT_EQ(chunks.size(), c.kept ? 2u : 1u) << c.y0 << " " << c.y1 << " " << c.y2;
        ASSERT_NE(scene.get_current_camera(), nullptr);
        for (const auto& chunk : chunks)
            EXPECT_NE(chunk, nullptr);
    }
}

// In the 100 × 80 viewport, x 60 is the centre 50 plus the vertex x 10 and y 35 is the centre 40
// less the vertex z 5, each then shifted by the half pixel.
TEST(SceneChunks, TheCameraPlacesVerticesInItsViewport)
{
    Animation scene;
    scene.get_cameras()["cam"] = orthographic_camera(100, 80);
    track_camera(scene, "cam");
    scene.get_objects() = {
        mesh_object({{10, -12, 5, 0, 0, 0}, {20, -12, 5, 1, 0, 0}, {10, -12, -5, 0, 1, 0}}, picture(4, 4))};
    const auto& chunks = scene.get_render_chunks(0.0f);
    ASSERT_EQ(chunks.size(), 1u);
    const auto& v = chunks[0]->vertices[0];
    EXPECT_NEAR(v.x, 60.0f - 0.5f, 1e-4);
    EXPECT_NEAR(v.y, 35.0f - 0.5f, 1e-4);
    EXPECT_NEAR(v.z, 11.0f / 99.0f, 1e-6);
}

// Builds a morph of two three-vertex keys: key 1 lifts every vertex to z 1 and moves vertex 1 from
// x 10 to x 20, and the key track puts key 0 at time 1 and key 1 at time 2, so morph_time picks
// the blend.
boost::shared_ptr<Object> morph_object(std::uint32_t colour0, std::uint32_t colour1, float morph_time)
{
    auto object = boost::make_shared<Object>();
    object->set_kind(Object::kind_morph);
    textured(*object, picture(4, 4));
    auto& morph = object->get_morph();
    morph.get_key_meshes() = {
        {{0, 0, 0, 0, 0, colour0}, {10, 0, 0, 1, 0, colour0}, {0, -10, 0, 0, 1, colour0}},
        {{0, 0, 1, 0, 0, colour1}, {20, 0, 1, 1, 0, colour1}, {0, -10, 1, 0, 1, colour1}},
    };
    morph.compute_centres();
    morph.get_indices() = {0, 1, 2};
    morph.get_key_track().insert({0, 1.0f});
    morph.get_key_track().insert({1, 2.0f});
    morph.set_morph_time(morph_time);
    return object;
}

TEST(SceneChunks, MorphsBlendTheirKeysAndColoursAsOneNumber)
{
    struct Case {
        float time;
        float x1;
        float z;
        std::uint32_t colour;
    };
    // Blue 255 into green 255 (alpha 0) halfway: green 127 with blue still 255.
    const Case cases[] = {
        {1.5f, 15.0f, 0.5f, 0x00007FFFu}, {1.0f, 10.0f, 0.0f, 0x000000FFu},  // at a key: that key unblended
        {0.0f, 10.0f, 0.0f, 0x000000FFu},                                    // before the first key
        {2.0f, 20.0f, 1.0f, 0x0000FF00u},                                    // at the last key
        {9.0f, 20.0f, 1.0f, 0x0000FF00u},                                    // after it
    };
    for (const Case& c : cases) {
        Animation scene;
        // Halfway, the colour blends as one integer: 0xFF + 0.5 × (0xFF00 − 0xFF) = 32767 =
        // 0x7FFF, beside x1 = (10 + 20) / 2 = 15 and z 0.5; times before the first key or after
        // the last give that key's values.
        scene.get_objects() = {morph_object(0x000000FFu, 0x0000FF00u, c.time)};
        const auto& chunks = scene.get_render_chunks(0.0f);
        ASSERT_EQ(chunks.size(), 1u);
        const auto& v = chunks[0]->vertices;
        ASSERT_EQ(v.size(), 3u);
        // Without a camera, x keeps the half-pixel shift and z passes through unchanged.
        EXPECT_FLOAT_EQ(v[1].x, c.x1 - 0.5f) << c.time;
        EXPECT_FLOAT_EQ(v[1].z, c.z) << c.time;
        EXPECT_EQ(v[1].color, c.colour) << c.time;
    }
}

// A key track emptied after the object is built still gives a chunk, but one with no vertices.
TEST(SceneChunks, AMorphWithoutKeysDrawsNothing)
{
    Animation scene;
    auto object = morph_object(0, 0, 0.0f);
    object->get_morph().get_key_track().clear();
    scene.get_objects() = {object};
    const auto& chunks = scene.get_render_chunks(0.0f);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_TRUE(chunks[0]->vertices.empty());
}

// The 8 × 4 image, placed at y −10 under a 100 × 100 viewport, centres on 50: x spans 50 ± 4 = 46
// to 54 and y 50 ± 2 = 48 to 52 before the half-pixel shift, drawn as six vertices.
TEST(SceneChunks, ASpriteFrameWithoutASizeShowsTheWholeImageCentred)
{
    Animation scene;
    scene.get_cameras()["cam"] = orthographic_camera(100, 100);
    track_camera(scene, "cam");
    auto object = sprite(picture(8, 4));
    object->get_transformation().set_position({0.0f, -10.0f, 0.0f});
    scene.get_objects() = {object};
    const auto& chunks = scene.get_render_chunks(0.0f);
    ASSERT_EQ(chunks.size(), 1u);
    const auto& v = chunks[0]->vertices;
    ASSERT_EQ(v.size(), 6u);
    // A: the top left corner at texture (0, 0); D: the bottom right at (1, 1).
    EXPECT_NEAR(v[0].x, 46.0f - 0.5f, 1e-4);
    EXPECT_NEAR(v[0].y, 48.0f - 0.5f, 1e-4);
    EXPECT_NEAR(v[3].x, 54.0f - 0.5f, 1e-4);
    EXPECT_NEAR(v[3].y, 52.0f - 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(v[0].u, 0.0f);
    EXPECT_FLOAT_EQ(v[0].v, 0.0f);
    EXPECT_FLOAT_EQ(v[3].u, 1.0f);
    EXPECT_FLOAT_EQ(v[3].v, 1.0f);
    EXPECT_EQ(v[0].color, 0u);
    // The triangles A B C and D C B.
    EXPECT_EQ(v[4].x, v[2].x);
    EXPECT_EQ(v[5].y, v[1].y);
}

// With the frames cleared the map's frame index falls outside them, and the sprite's chunk comes
// back empty.
TEST(SceneChunks, ASpriteFrameIndexOutsideItsFramesDrawsNothing)
{
    Animation scene;
    auto object = sprite(picture(8, 4));
    object->get_material().get_first_map().clear_frames();
    scene.get_objects() = {object};
    const auto& chunks = scene.get_render_chunks(0.0f);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_TRUE(chunks[0]->vertices.empty());
}

// get_render_chunks_ut leaves vertices in object space, (1, 2) staying (1, 2) with rhw 1; depths
// are 100 + 3 = 103 and 7, the same camera hands back the very same chunk object, and setting
// m[3][2] to 10 gives 7 + 10 = 17.
TEST(SceneChunks, UntransformedChunksKeepObjectSpaceAndRebuildForANewCamera)
{
    Animation scene;
    auto image = picture(4, 4);
    auto first = triangle(1, 2, 3, image);
    first->set_depth_bias(100);
    scene.get_objects() = {first, triangle(0, 0, 7, image)};
    velto::math::Matrix4 camera;
    camera.set_identity();
    const auto& chunks = scene.get_render_chunks_ut(0.0f, camera);
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0]->object, first.get());
    EXPECT_FLOAT_EQ(chunks[0]->vertices[0].x, 1.0f);
    EXPECT_FLOAT_EQ(chunks[0]->vertices[0].y, 2.0f);
    EXPECT_FLOAT_EQ(chunks[0]->vertices[0].rhw, 1.0f);
    EXPECT_FLOAT_EQ(chunks[0]->vertices[1].u2, 1.0f);
    // Depth: the bias plus the camera depth of the mesh centre.
    EXPECT_FLOAT_EQ(chunks[0]->depth, 103.0f);
    EXPECT_FLOAT_EQ(chunks[1]->depth, 7.0f);
    const auto* kept = chunks[0].get();
    EXPECT_EQ(scene.get_render_chunks_ut(0.0f, camera)[0].get(), kept);
    camera.m[3][2] = 10.0f;
    EXPECT_FLOAT_EQ(scene.get_render_chunks_ut(0.0f, camera)[1]->depth, 17.0f);
}

// An empty scene reports 272 bytes; find_objects keeps only the exact, case-sensitive name in list
// order, skipping "frame" and "Frame1", and an unknown name turns the all-zero matrix into the
// identity.
TEST(SceneLookups, NamesMatchExactlyAndUnknownTransformationsAreTheIdentity)
{
    Animation scene;
    EXPECT_EQ(scene.get_memory_size(), 272);
    auto image = picture(4, 4);
    auto a = triangle(0, 0, 0, image);
    a->set_name("Frame");
    auto b = triangle(0, 0, 0, image);
    b->set_name("frame");
    auto c = triangle(0, 0, 0, image);
    c->set_name("Frame1");
    auto d = triangle(0, 0, 0, image);
    d->set_name("Frame");
    scene.get_objects() = {a, b, c, d};
    std::vector<Animation::ObjectPtr> found;
    scene.find_objects("Frame", found);
    EXPECT_EQ(found, (std::vector<Animation::ObjectPtr>{a, d}));

    velto::math::Matrix4 m{};
    scene.get_named_transformation(m, "nothing", 1.0f);
    EXPECT_TRUE(m.is_identity());
}

}  // namespace
}  // namespace scene_test

namespace scene_test {
namespace {

// The track switches cameras at times 0 and 1; at 2.5 it names "gone", which no stored camera has,
// so none is current.
TEST(SceneTime, TheCameraTrackSwitchesTheCurrentCamera)
{
    Animation scene;
    auto first = orthographic_camera(100, 100);
    auto second = orthographic_camera(200, 100);
    scene.get_cameras()["first"] = first;
    scene.get_cameras()["second"] = second;
    auto track = boost::make_shared<Animation::CameraTrack>();
    track->insert({"first", 0.0f});
    track->insert({"second", 1.0f});
    track->insert({"gone", 2.0f});
    scene.set_camera_track(track);
    scene.set_time(0.5f);
    EXPECT_EQ(scene.get_current_camera(), first.get());
    scene.set_time(1.5f);
    EXPECT_EQ(scene.get_current_camera(), second.get());
    // Named transformations end on the screen through the current camera: the second camera's
    // viewport is 200 x 100.
    velto::math::Matrix4 m{};
    velto::g::TransformationController moved;
    moved.set_position({4.0f, -10.0f, 3.0f});
    scene.get_named_transformations()["hand"] = moved;
    scene.get_named_transformation(m, "hand", 1.5f);
    const velto::kit::a3d::Vector3f p = m.transform({0.0f, 0.0f, 0.0f});
    // The hand at (4, −10, 3) lands at x 100 + 4 = 104 and y 50 − 3 = 47, the centre of the second
    // camera's viewport offset by its x and z.
    EXPECT_NEAR(p.x, 104.0f, 1e-4);
    EXPECT_NEAR(p.y, 47.0f, 1e-4);
    scene.set_time(2.5f);
    EXPECT_EQ(scene.get_current_camera(), nullptr);
}

}  // namespace
}  // namespace scene_test
