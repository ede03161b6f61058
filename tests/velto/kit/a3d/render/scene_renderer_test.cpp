// Scenes drawn on the renderer and read back: a textured, fogged scene on the untransformed path
// whose back faces are culled unless the material is two-sided, and hit tests on the renderer's
// 2x2 target for both drawing paths.
#include "kit/renderer/renderer_fixture.h"
#include "velto/kit/a3d/render/animation_render.h"
#include "velto/kit/a3d/scene_fixtures.h"

#include <boost/make_shared.hpp>

#include <cmath>

namespace scene_test {
namespace {

using renderer_test::near_rgb;

// A quad covering screen pixels [x0, x1) x [y0, y1) at depth z, facing the viewer (clockwise on
// the screen) or turned away.
boost::shared_ptr<Object> screen_quad(float x0, float y0, float x1, float y1, float z, bool facing,
                                      const boost::shared_ptr<Kit::Image>& image)
{
    const Vertex tl{x0 + 0.5f, -y0 - 0.5f, z, 0, 0, 0}, tr{x1 + 0.5f, -y0 - 0.5f, z, 1, 0, 0};
    const Vertex bl{x0 + 0.5f, -y1 - 0.5f, z, 0, 1, 0}, br{x1 + 0.5f, -y1 - 0.5f, z, 1, 1, 0};
    auto object = facing ? mesh_object({tl, tr, bl, tr, br, bl}, image) : mesh_object({tl, bl, tr, tr, bl, br}, image);
    object->get_material().get_first_map().set_wrap_u(false);
    object->get_material().get_first_map().set_wrap_v(false);
    return object;
}

std::uint32_t fogged(std::uint32_t texel, std::uint32_t fog, double f)
{
    std::uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        const double c = f * renderer_test::channel(texel, shift) + (1 - f) * renderer_test::channel(fog, shift);
        out |= static_cast<std::uint32_t>(std::lround(c)) << shift;
    }
    return out;
}

class SceneOnRenderer : public renderer_test::RendererTest {
protected:
    void TearDown() override
    {
        Animation::release_hit_test_target();
        RendererTest::TearDown();
    }
    boost::shared_ptr<Kit::MemoryImage> texture(int width, int height, const std::vector<std::uint32_t>& pixels)
    {
        auto m = boost::make_shared<Kit::MemoryImage>(app.get());
        m->SetBits(pixels.data(), width, height);
        m->mTextureFlags = Kit::TextureFlagNo565;
        return m;
    }
};

TEST_F(SceneOnRenderer, AFoggedTexturedSceneShowsItsFrontFacesAndTwoSidedBackFaces)
{
    auto four = texture(2, 2, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu});
    auto yellow = texture(2, 2, std::vector<std::uint32_t>(4, 0xFFFFFF00u));
    Animation scene;
    scene.set_untransformed_path(true);
    constexpr std::uint32_t fog = 0x808080u;
    scene.get_fog().set_enabled(true);
    scene.get_fog().set_density(1e-4f);
    scene.get_fog().set_color({0.5f, 0.5f, 0.5f, 1.0f});
    auto culled = screen_quad(30, 30, 50, 50, -1.0f, false, yellow);
    auto shown = screen_quad(100, 20, 140, 60, -1.0f, false, yellow);
    shown->get_material().set_two_sided(true);
    scene.get_objects() = {culled, screen_quad(20, 20, 60, 60, 0.0f, true, four), shown};
    {
        Kit::Graphics g(screen);
        g.SetLinearBlend(false);
        scene.render(
            g,
            [] {
                velto::math::Matrix4 m;
                m.set_identity();
                return m;
            }(),
            0.0f, 255, 255, 255, 255);
    }
    read();
    // The eye looks from 10000 units before the scene.
    const double f = std::exp(-1e-4 * 10000), nearer = std::exp(-1e-4 * 9999);
    EXPECT_TRUE(near_rgb(at(25, 25), fogged(0xFF0000u, fog, f), 3));
    EXPECT_TRUE(near_rgb(at(35, 35), fogged(0xFF0000u, fog, f), 3));  // the culled quad is not drawn
    EXPECT_TRUE(near_rgb(at(55, 25), fogged(0x00FF00u, fog, f), 3));
    EXPECT_TRUE(near_rgb(at(25, 55), fogged(0x0000FFu, fog, f), 3));
    EXPECT_TRUE(near_rgb(at(45, 45), fogged(0xFFFFFFu, fog, f), 3));
    EXPECT_TRUE(near_rgb(at(120, 40), fogged(0xFFFF00u, fog, nearer), 3));
    EXPECT_EQ(at(80, 40), 0u);
    EXPECT_EQ(at(150, 100), 0u);
}

TEST_F(SceneOnRenderer, HitTestsOnTheRenderersTargetHitAndMissASprite)
{
    Animation scene;
    sprite_scene(scene);
    const std::uint32_t hit = scene.get_pixel(52.0f, 50.0f, 0.0f, false, 1.0f);
    EXPECT_GE(hit, 0x1000000u);
    EXPECT_TRUE(near_rgb(hit, 0x20A040u, 2));
    // The target is cleared for every query: a miss right after a hit reads nothing.
    EXPECT_EQ(scene.get_pixel(47.0f, 50.0f, 0.0f, false, 1.0f), 0u);
    EXPECT_GE(scene.get_pixel(53.0f, 49.0f, 0.0f, false, 1.0f), 0x1000000u);
    EXPECT_EQ(scene.get_pixel(10.0f, 10.0f, 0.0f, false, 1.0f), 0u);
}

// An untransformed scene can only be hit on the renderer: players use it whenever it exists.
TEST_F(SceneOnRenderer, PlayersHitTestUntransformedScenesOnTheRenderer)
{
    auto image = picture(8, 4, 0xFF20A040u);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            image->GetBits()[y * 8 + x] = 0;
    auto object = sprite(image);
    // Turned back to face the viewer, centred on screen pixel (50, 50).
    object->get_transformation().set_rotation({0.70710678f, 0.0f, 0.0f, 0.70710678f});
    object->get_transformation().set_position({50.5f, -50.5f, 0.0f});
    auto scene = boost::make_shared<Animation>();
    scene->set_untransformed_path(true);
    scene->get_objects() = {object};
    velto::kit::a3d::AnimationRender player;
    player.set_animation(scene);
    ASSERT_TRUE(Animation::hardware_hit_test_available());
    EXPECT_EQ(scene->get_pixel(52.0f, 50.0f, 0.0f, true, 1.0f), 0u);
    EXPECT_GE(player.get_pixel({52, 50}), 0x1000000u);
    EXPECT_EQ(player.get_pixel({47, 50}), 0u);
    EXPECT_GE(player.get_pixel({52, 51}), 0x1000000u);
}

}  // namespace
}  // namespace scene_test
