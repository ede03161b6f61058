// Frames of a 5,000-triangle a3d scene (50 mesh objects of 100 triangles sharing one 64 x 64
// texture, fogged, one-sided) drawn with Animation::render onto the renderer's screen image and
// presented (headless: offscreen video driver, llvmpipe). The scene time moves on every frame, so
// each frame brings the scene to its time and builds its render chunks again. Cases:
//  - the transformed path: chunks projected on the CPU and sent as merged 2D batches;
//  - the untransformed path: one 3D draw per object under its world matrix.
// Each frame is timed beside a baseline drawn in the same iteration on the same device: the same
// triangles, projected once beforehand, handed to Graphics::DrawTrianglesTex one object at a time.
// Reported: frames per second of the case and of the baseline and their ratio (case frame time
// over baseline frame time).
#include "headless_renderer.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/renderer/d3d_interface.h"
#include "side_by_side.h"
#include "velto/kit/a3d/model/animation.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using velto::kit::a3d::Animation;
using velto::kit::a3d::Object;

constexpr int kWidth = 800, kHeight = 600;
constexpr int kRows = 50, kColumns = 50;  // quads: 2 x 50 x 50 = 5,000 triangles
constexpr int kWarmUpFrames = 3;

velto::math::Matrix4 identity()
{
    velto::math::Matrix4 m;
    m.set_identity();
    return m;
}

// A sheet of quads over the screen, one object per row (scene units are pixels, y up).
struct Screen {
    Screen()
    {
        if (!headless.ok)
            return;
        std::vector<std::uint32_t> texels(64 * 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                texels[y * 64 + x] = 0xFF000000u | static_cast<std::uint32_t>(x * 4) << 16 |
                                     static_cast<std::uint32_t>(y * 4) << 8 | (((x / 8 + y / 8) & 1) ? 0xFF : 0x40);
        texture->SetBits(texels.data(), 64, 64);
        const float w = static_cast<float>(kWidth) / kColumns, h = static_cast<float>(kHeight) / kRows;
        for (bool untransformed : {false, true}) {
            Animation& scene = untransformed ? scene_ut : scene_t;
            scene.set_untransformed_path(untransformed);
            scene.get_fog().set_enabled(true);
            scene.get_fog().set_density(1e-5f);
            scene.get_fog().set_color({0.4f, 0.45f, 0.5f, 1.0f});
        }
        for (int r = 0; r < kRows; ++r) {
            velto::kit::a3d::VertexList vertices;
            velto::kit::a3d::IndexList indices;
            for (int c = 0; c <= kColumns; ++c)
                for (int dy = 0; dy < 2; ++dy)
                    vertices.push_back({c * w, -(r + dy) * h, 0.5f, c / 4.0f, (r + dy) / 4.0f, 0});
            for (int c = 0; c < kColumns; ++c) {
                // Clockwise on the screen: top left, top right, bottom left; top right, bottom right, bottom left.
                const auto tl = static_cast<std::uint16_t>(2 * c), bl = static_cast<std::uint16_t>(2 * c + 1);
                const auto tr = static_cast<std::uint16_t>(tl + 2), br = static_cast<std::uint16_t>(bl + 2);
                indices.insert(indices.end(), {tl, tr, bl, tr, br, bl});
            }
            for (Animation* scene : {&scene_t, &scene_ut}) {
                auto object = boost::make_shared<Object>();
                object->set_kind(Object::kind_mesh);
                object->get_mesh().set_vertices(vertices);
                object->get_mesh().set_indices(indices);
                object->get_material().set_colour(Kit::Color(255, 240, 220));
                object->get_material().get_first_map().set_image(texture);
                scene->get_objects().push_back(object);
            }
        }
        // The baseline: the transformed path's own chunks, taken once.
        for (const Animation::RenderChunkPtr& chunk : scene_t.get_render_chunks(-2.0f))
            baseline_chunks.push_back(chunk->vertices);
    }
    ~Screen()
    {
        if (headless.ok)
            headless.renderer->RemoveTextureImage(texture.get());
    }

    void frame(void (Screen::*draw)(Kit::Graphics&))
    {
        {
            Kit::Graphics g(headless.renderer->GetScreenImage());
            (this->*draw)(g);
        }
        headless.present();
    }

    void draw_scene(Kit::Graphics& g, Animation& scene)
    {
        time += 1.0f / 60.0f;
        scene.render(g, identity(), time, 255, 255, 255, 255);
    }
    void draw_transformed(Kit::Graphics& g) { draw_scene(g, scene_t); }
    void draw_untransformed(Kit::Graphics& g) { draw_scene(g, scene_ut); }

    void draw_baseline(Kit::Graphics& g)
    {
        g.SetColorizeImages(true);
        g.SetColor(Kit::Color(255, 240, 220));
        g.SetTwoSided(false);
        g.SetFogEnabled(true);
        g.SetFogDensity(1e-5f);
        g.SetFogColor(Kit::Color(102, 115, 128));
        for (const auto& chunk : baseline_chunks)
            g.DrawTrianglesTex(texture.get(), chunk.data(), static_cast<int>(chunk.size() / 3));
    }

    bench::HeadlessRenderer headless{L"A3dSceneBench", kWidth, kHeight};
    boost::shared_ptr<Kit::MemoryImage> texture = boost::make_shared<Kit::MemoryImage>(nullptr);
    Animation scene_t, scene_ut;
    std::vector<std::vector<Kit::TriangleVertex>> baseline_chunks;
    float time = 0.0f;
};

void run(benchmark::State& state, void (Screen::*draw)(Kit::Graphics&))
{
    Screen* s = bench::shared_screen<Screen>();
    if (!s) {
        state.SkipWithError("no Direct3D device");
        return;
    }
    for (int i = 0; i < kWarmUpFrames; ++i) {
        s->frame(draw);
        s->frame(&Screen::draw_baseline);
    }
    bench::run_side_by_side(
        state, [&] { s->frame(draw); }, [&] { s->frame(&Screen::draw_baseline); });
    bench::add_frame_rates(state);
    state.counters["triangles"] = kRows * kColumns * 2;
}

void BM_SceneTransformedPath(benchmark::State& state) { run(state, &Screen::draw_transformed); }
void BM_SceneUntransformedPath(benchmark::State& state) { run(state, &Screen::draw_untransformed); }

BENCHMARK(BM_SceneTransformedPath)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCH_BASELINE(BM_SceneTransformedPath, "the same triangles as ready screen coordinates");
BENCHMARK(BM_SceneUntransformedPath)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCH_BASELINE(BM_SceneUntransformedPath, "the same triangles as ready screen coordinates");

}  // namespace

int main(int argc, char** argv) { return bench::run_benchmarks_with_shared_screen<Screen>(argc, argv); }
