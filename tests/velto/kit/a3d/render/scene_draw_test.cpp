// Drawing scenes into a recording target: batching of the transformed path, the triangle cap,
// alpha and colour products, filters and overrides, the state a draw leaves behind, the
// untransformed path's matrices, the frame rectangle, software hit tests and the play time.
#include "kit/graphics/graphics.h"
#include "kit/graphics/recording_image.h"
#include "kit/raster/triangle_rasterizer.h"
#include "velto/kit/a3d/scene_fixtures.h"

#include <gtest/gtest.h>

namespace scene_test {
namespace {

// Keeps a copy of the drawing state at every triangle draw.
class StateRecordingImage : public kit_test::RecordingImage {
public:
    // The 200 by 150 size sets the target's edges for the culling test and the projection checked
    // later.
    StateRecordingImage() : RecordingImage(200, 150) {}
    void BltTrianglesTex(Kit::Image* src, const Kit::TriangleVertex* vertices, int count, const Kit::Rect& clip,
                         const Kit::Color& color, int mode, float tx, float ty, bool blend) override
    {
        // The state is copied before the call goes on, so tests see what the draw had set at that
        // moment.
        states.push_back(*GetCurrentGraphics());
        RecordingImage::BltTrianglesTex(src, vertices, count, clip, color, mode, tx, ty, blend);
    }
    void BltTrianglesTex3D(Kit::Image* src, const Kit::TriangleVertex* vertices, int count, const Kit::Rect& clip,
                           const Kit::Color& color, int mode, float tx, float ty, bool blend) override
    {
        states.push_back(*GetCurrentGraphics());
        RecordingImage::BltTrianglesTex3D(src, vertices, count, clip, color, mode, tx, ty, blend);
    }
    std::vector<Kit::GraphicsState> states;
};

velto::math::Matrix4 identity()
{
    velto::math::Matrix4 m;
    m.set_identity();
    return m;
}

// Draws the scene at time 0 with the identity placement.
void draw(Animation& scene, StateRecordingImage& target, Kit::Color tint = Kit::Color(255, 255, 255, 255),
          int draw_mode = -1, int filter = -1)
{
    Kit::Graphics g(&target);
    scene.render(g, identity(), 0.0f, tint.mRed, tint.mGreen, tint.mBlue, tint.mAlpha, draw_mode, filter);
}

// A triangle inside the target, y given on the screen.
boost::shared_ptr<Object> on_screen(float x, float y, const boost::shared_ptr<Kit::Image>& image, float z = 0.5f)
{
    return triangle(x, -y, z, image);
}

// Two chunks with one texture and style merge into a single call only when both texture sides are
// powers of two: 4×4 and 64×32 merge, 100×64 and 64×100 do not.
TEST(SceneDraw, ConsecutiveChunksOfOnePowerOfTwoTextureAndStyleShareOneDraw)
{
    struct Case {
        int width, height;
        bool merged;
    };
    const Case cases[] = {{4, 4, true}, {64, 32, true}, {100, 64, false}, {64, 100, false}};
    for (const Case& c : cases) {
        Animation scene;
        auto image = picture(c.width, c.height);
        scene.get_objects() = {on_screen(10, 10, image, 0.7f), on_screen(50, 50, image, 0.3f)};
        StateRecordingImage target;
        draw(scene, target);
        ASSERT_EQ(target.calls.size(), c.merged ? 1u : 2u) << c.width << "x" << c.height;
        EXPECT_EQ(target.calls[0].count, c.merged ? 2 : 1);
        EXPECT_EQ(target.calls[0].src, image.get());
        // The batch holds the chunks farthest first, placed.
        EXPECT_FLOAT_EQ(target.triangleVertices[0].x, 9.5f);
        EXPECT_FLOAT_EQ(target.triangleVertices[3].x, 49.5f);
    }
}

// A different colour, blend mode, two-sided flag, first or second texture, or visibility each
// splits the two chunks into separate calls.
TEST(SceneDraw, ChunksThatDrawDifferentlyEndTheBatch)
{
    auto image = picture(4, 4);
    auto other = picture(4, 4);
    const std::function<void(Object&)> changes[] = {
        [](Object& o) { o.get_material().set_colour(Kit::Color(10, 20, 30)); },
        [](Object& o) { o.get_material().set_blend_mode(1); },
        [](Object& o) { o.get_material().set_two_sided(true); },
        [&](Object& o) { o.get_material().get_first_map().set_image(other); },
        [&](Object& o) { o.get_material().get_second_map().set_image(other); },
        [](Object& o) { o.set_visibility(0.5f); },
    };
    for (const auto& change : changes) {
        Animation scene;
        auto second = on_screen(50, 50, image, 0.3f);
        change(*second);
        scene.get_objects() = {on_screen(10, 10, image, 0.7f), second};
        StateRecordingImage target;
        draw(scene, target);
        EXPECT_EQ(target.calls.size(), 2u);
    }
    // Wrap flags are not compared.
    Animation scene;
    auto second = on_screen(50, 50, image, 0.3f);
    second->get_material().get_first_map().set_wrap_u(false);
    scene.get_objects() = {on_screen(10, 10, image, 0.7f), second};
    StateRecordingImage target;
    draw(scene, target);
    EXPECT_EQ(target.calls.size(), 1u);
}

// A mesh of n triangles, all the same one inside the target.
boost::shared_ptr<Object> many_triangles(int n, const boost::shared_ptr<Kit::Image>& image, float z)
{
    auto object = on_screen(10, 10, image, z);
    IndexList indices;
    // The same three indices n times: n copies of one triangle.
    for (int i = 0; i < n; ++i)
        indices.insert(indices.end(), {0, 1, 2});
    object->get_mesh().set_indices(indices);
    return object;
}

// The 5001-triangle chunk is dropped whole, not cut down; only the 5000 one is drawn.
TEST(SceneDraw, ChunksOfMoreThanFiveThousandTrianglesAreNotDrawn)
{
    auto image = picture(4, 4);
    Animation scene;
    scene.get_objects() = {many_triangles(5001, image, 0.9f), many_triangles(5000, image, 0.5f)};
    StateRecordingImage target;
    draw(scene, target);
    ASSERT_EQ(target.calls.size(), 1u);
    EXPECT_EQ(target.calls[0].count, 5000);
}

// Trace: 1001 starts a batch that is already over 1000, so it closes. 10 starts the next, and 1000
// joins it, giving 1010, which is within 5000 but over 1000, so 4000 starts its own batch. That
// batch is over 1000 too, so the last triangle is drawn alone.
TEST(SceneDraw, BatchesStopGrowingPastAThousandOrFiveThousandTriangles)
{
    auto image = picture(4, 4);
    Animation scene;
    scene.get_objects() = {many_triangles(1001, image, 0.9f), many_triangles(10, image, 0.8f),
                           many_triangles(1000, image, 0.7f), many_triangles(4000, image, 0.6f),
                           many_triangles(1, image, 0.5f)};
    StateRecordingImage target;
    draw(scene, target);
    std::vector<int> counts;
    for (const auto& call : target.calls)
        counts.push_back(call.count);
    // A batch of more than 1000 triangles takes nothing more; one of 1000 or fewer takes a chunk
    // as long as the sum stays within 5000.
    EXPECT_EQ(counts, (std::vector<int>{1001, 1010, 4000, 1}));
}

// Channels multiply and truncate: 128 × 127 / 255 = 63.75 gives 63. Alpha is the visibility times
// the tint alpha: 0.5 × 255 = 127.5 gives 127, and 0.001 × 255 = 0.255 gives 0. A drawn alpha of 0
// sends no call.
TEST(SceneDraw, AlphaAndColourAreProductsOfTheCallerChunkAndMaterial)
{
    struct Case {
        int material_red;
        float visibility;
        Kit::Color tint;
        int red, alpha;  // drawn; alpha 0: nothing drawn
    };
    const Case cases[] = {
        {255, 0.5f, {255, 255, 255, 255}, 255, 127}, {128, 1.0f, {255, 255, 255, 255}, 128, 255},
        {128, 1.0f, {127, 255, 255, 255}, 63, 255},  {255, 1.0f, {255, 255, 255, 0}, 0, 0},
        {255, 0.001f, {255, 255, 255, 255}, 0, 0},
    };
    for (const Case& c : cases) {
        Animation scene;
        auto object = on_screen(10, 10, picture(4, 4));
        object->get_material().set_colour(Kit::Color(c.material_red, 200, 100));
        object->set_visibility(c.visibility);
        scene.get_objects() = {object};
        StateRecordingImage target;
        draw(scene, target, c.tint);
        if (c.alpha == 0) {
            EXPECT_TRUE(target.calls.empty());
            continue;
        }
        ASSERT_EQ(target.calls.size(), 1u);
        EXPECT_EQ(target.calls[0].color.mRed, c.red);
        EXPECT_EQ(target.calls[0].color.mGreen, 200 * c.tint.mGreen / 255);
        EXPECT_EQ(target.calls[0].color.mAlpha, c.alpha);
    }
}

// Filter 1 draws only chunks of blend mode 1, which here is the additive one at x 10. Draw mode 1
// forces every chunk to mode 1, so the two chunks draw alike and merge into one call of 2.
TEST(SceneDraw, TheMaterialFilterAndTheDrawModeOverride)
{
    auto image = picture(4, 4);
    Animation scene;
    auto additive = on_screen(10, 10, image, 0.7f);
    additive->get_material().set_blend_mode(1);
    scene.get_objects() = {additive, on_screen(50, 50, image, 0.3f)};
    {
        StateRecordingImage target;
        draw(scene, target, Kit::Color(255, 255, 255, 255), -1, 1);
        ASSERT_EQ(target.calls.size(), 1u);
        EXPECT_EQ(target.calls[0].mode, 1);
        EXPECT_FLOAT_EQ(target.triangleVertices[0].x, 9.5f);
    }
    {
        StateRecordingImage target;
        draw(scene, target, Kit::Color(255, 255, 255, 255), 1, -1);
        ASSERT_EQ(target.calls.size(), 1u);
        EXPECT_EQ(target.calls[0].mode, 1);
        EXPECT_EQ(target.calls[0].count, 2);
    }
}

// In the 200 by 150 target, x −100 lies to the left and y 400 lies below; the triangle at (195,
// 145) overlaps the target and is the only one sent.
TEST(SceneDraw, BatchesWhollyOutsideTheTargetAreNotSent)
{
    auto image = picture(4, 4);
    Animation scene;
    auto other = picture(4, 4);
    scene.get_objects() = {on_screen(-100, 10, image, 0.9f), on_screen(10, 400, other, 0.8f),
                           on_screen(195, 145, image, 0.7f)};
    StateRecordingImage target;
    draw(scene, target);
    ASSERT_EQ(target.calls.size(), 1u);
    EXPECT_EQ(target.calls[0].src, image.get());
    // The translation of the Graphics counts: moved in, the first triangle is drawn.
    StateRecordingImage moved;
    {
        Kit::Graphics g(&moved);
        g.TranslateF(150.0f, 0.0f);
        scene.render(g, identity(), 0.0f, 255, 255, 255, 255);
    }
    ASSERT_EQ(moved.calls.size(), 1u);
    // The recorded x is still −100.5: the translation is applied by the Graphics, not written into
    // the vertices. The triangle at 195 now lies past the right edge and is not sent.
    EXPECT_FLOAT_EQ(moved.triangleVertices[0].x, -100.5f);
}

// During the draw the material and fog set two-sided, wrap, fog and its density, colorising and a
// second texture. Afterwards each goes back to its earlier value; colorising ends off and the
// second texture null.
TEST(SceneDraw, TheDrawGivesBackWhatItChangedExceptTheColour)
{
    Animation scene;
    auto object = on_screen(10, 10, picture(4, 4));
    object->get_material().set_two_sided(true);
    object->get_material().set_blend_mode(2);
    object->get_material().get_second_map().set_image(picture(2, 2));
    scene.get_fog().set_enabled(true);
    scene.get_fog().set_density(0.25f);
    scene.get_objects() = {object};
    StateRecordingImage target;
    Kit::Graphics g(&target);
    g.SetTwoSided(false);
    g.SetDrawMode(0);
    g.SetWrapU(false);
    g.SetFogEnabled(false);
    scene.render(g, identity(), 0.0f, 255, 255, 255, 255);
    ASSERT_EQ(target.states.size(), 1u);
    const Kit::GraphicsState& during = target.states[0];
    EXPECT_TRUE(during.mTwoSided);
    EXPECT_TRUE(during.mWrapU);
    EXPECT_TRUE(during.mFogEnabled);
    EXPECT_FLOAT_EQ(during.mFogDensity, 0.25f);
    EXPECT_TRUE(during.mColorizeImages);
    EXPECT_NE(during.mSecondTexture, nullptr);
    EXPECT_FALSE(g.GetTwoSided());
    EXPECT_EQ(g.GetDrawMode(), 0);
    EXPECT_FALSE(g.GetWrapU());
    EXPECT_FALSE(g.GetFogEnabled());
    EXPECT_FALSE(g.GetColorizeImages());
    EXPECT_EQ(g.mSecondTexture, nullptr);
}

TEST(SceneDraw, ThePlacementMovesAndScalesTheProjectedVertices)
{
    Animation scene;
    scene.get_objects() = {on_screen(10, 20, picture(4, 4))};
    StateRecordingImage target;
    {
        Kit::Graphics g(&target);
        // Placed at (30, 40) with scale 2, the vertex's half-pixel position is scaled first and
        // then moved.
        scene.render_at(g, 30.0f, 40.0f, 0.0f, 2.0f, 255, 255, 255, 255);
    }
    ASSERT_EQ(target.triangleVertices.size(), 3u);
    EXPECT_FLOAT_EQ(target.triangleVertices[0].x, 9.5f * 2 + 30);
    EXPECT_FLOAT_EQ(target.triangleVertices[0].y, 19.5f * 2 + 40);
}

// The untransformed path sends one BltTrianglesTex3D per chunk, without merging, even with one
// image. The far chunk (z 9) goes first, and the near object's x position of 5 appears in the
// world matrix of the second draw.
TEST(SceneDraw, TheUntransformedPathDrawsEveryChunkIn3DFarthestFirst)
{
    Animation scene;
    scene.set_untransformed_path(true);
    auto image = picture(4, 4);
    auto near = triangle(0, 0, 1, image);
    near->get_transformation().set_position({5.0f, 0.0f, 0.0f});
    auto far = triangle(0, 0, 9, image);
    scene.get_objects() = {near, far};
    StateRecordingImage target;
    Kit::Graphics g(&target);
    scene.render(g, identity(), 0.0f, 255, 255, 255, 255);
    ASSERT_EQ(target.calls.size(), 2u);
    EXPECT_EQ(target.calls[0].op, "BltTrianglesTex3D");
    EXPECT_FLOAT_EQ(target.triangleVertices[0].z, 9.0f);
    EXPECT_FLOAT_EQ(target.states[1].mWorldMatrix.m[3][0], 5.0f);
    // Without a camera: an orthographic view of the 200 x 150 target, y down, pixel centres.
    const velto::math::Matrix4& projection = g.GetProjectionMatrix();
    // Scales of 2 / width and 2 / height map the target onto −1..1.
    EXPECT_FLOAT_EQ(projection.m[0][0], 2.0f / 200.0f);
    EXPECT_FLOAT_EQ(projection.m[1][1], 2.0f / 150.0f);
    // The scene point (0.5, −0.5) is the top-left pixel centre; it lands on the clip-space corner
    // (−1, 1).
    const velto::kit::a3d::Vector3f corner = g.GetViewMatrix().transform({0.5f, -0.5f, 0.0f});
    const velto::kit::a3d::Vector3f clip = projection.transform(corner);
    EXPECT_FLOAT_EQ(clip.x, -1.0f);
    EXPECT_FLOAT_EQ(clip.y, 1.0f);
}

TEST(SceneQueries, TheFrameRectangleSpansTheProjectedVertices)
{
    Animation scene;
    EXPECT_FLOAT_EQ(scene.dimensions(0.0f).right, 0.0f);
    // Objects changed directly: the cached chunks are dropped by hand.
    // Scene y above 0 is screen y below 0: the bottom is the largest y, negative here.
    scene.get_objects() = {triangle(10, 40, 0, picture(4, 4)), triangle(-20, 30, 0, picture(4, 4))};
    // The chunks are cached, so the frame stays empty until reset_render_chunks drops them.
    EXPECT_FLOAT_EQ(scene.dimensions(0.0f).right, 0.0f);
    scene.reset_render_chunks();
    const Animation::FrameRect r = scene.dimensions(0.0f);
    EXPECT_FLOAT_EQ(r.left, -20.5f);
    EXPECT_FLOAT_EQ(r.right, 19.5f);
    EXPECT_FLOAT_EQ(r.top, -40.5f);
    // The two triangles give left −20 − 0.5 and top −40 − 0.5. The right 19.5 and bottom −20.5
    // show that each triangle reaches 10 units right of, and 10 below, its given screen point: 10
    // + 10 − 0.5 and −30 + 10 − 0.5.
    EXPECT_FLOAT_EQ(r.bottom, -20.5f);
}

TEST(SceneQueries, SoftwareHitTestsReadTheSpritesPixel)
{
    Kit::InitTriangleRasterizers();
    Animation scene;
    sprite_scene(scene);
    // Software compositing over transparent black darkens each channel a little.
    constexpr std::uint32_t hit = 0xFF1F9E3Fu;
    EXPECT_EQ(scene.get_pixel(52.0f, 50.0f, 0.0f, true, 1.0f), hit);
    EXPECT_EQ(scene.get_pixel(47.0f, 50.0f, 0.0f, true, 1.0f), 0u);  // clear half
    EXPECT_EQ(scene.get_pixel(10.0f, 10.0f, 0.0f, true, 1.0f), 0u);  // outside the frame
    // A repeated query returns the same value as the first.
    EXPECT_EQ(scene.get_pixel(52.0f, 50.0f, 0.0f, true, 1.0f), hit);
    // Memory images draw no 3D triangles: an untransformed scene is never hit in software.
    scene.set_untransformed_path(true);
    EXPECT_EQ(scene.get_pixel(52.0f, 50.0f, 0.0f, true, 1.0f), 0u);
}

TEST(SceneQueries, ThePlayTimeIsTheLatestEndOfAControllerWithARange)
{
    Animation scene;
    EXPECT_FLOAT_EQ(scene.play_time(), 0.0f);
    auto object = triangle(0, 0, 0, picture(4, 4));
    object->get_transformation().set_begin(0.0f);
    object->get_transformation().set_end(0.0f);
    auto flat = boost::make_shared<CountingController>();
    flat->set_begin(1.0f);
    flat->set_end(1.0f);
    object->add_controller(flat);
    scene.get_objects() = {object};
    // Controllers whose begin equals their end have no range and do not count, so the play time
    // stays 0.
    EXPECT_FLOAT_EQ(scene.play_time(), 0.0f);
    auto ranged = boost::make_shared<CountingController>();
    ranged->set_end(2.5f);
    object->get_material().get_first_map().add_controller(ranged);
    auto fog = boost::make_shared<CountingController>();
    fog->set_end(1.5f);
    scene.get_fog().add_controller(fog);
    // Controllers on a map and on the fog count as well, and the latest end, 2.5, wins over 1.5.
    EXPECT_FLOAT_EQ(scene.play_time(), 2.5f);
    auto track = boost::make_shared<Animation::CameraTrack>();
    track->insert({"a", 0.0f});
    track->insert({"b", 4.0f});
    scene.set_camera_track(track);
    // The camera track's last key time, 4, also sets the play time.
    EXPECT_FLOAT_EQ(scene.play_time(), 4.0f);
}

}  // namespace
}  // namespace scene_test
