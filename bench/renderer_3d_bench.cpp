// Frames of a 5,000-triangle textured mesh in 3D (50 chunks of 100 triangles, each with its own
// world matrix, seen in perspective, fogged, one-sided, colourised, its texture repeating) drawn
// through Kit::Graphics::DrawTrianglesTex3D onto the renderer's screen image and presented
// (headless: offscreen video driver, llvmpipe). Each frame is timed beside one of two baselines
// drawn in the same iteration on the same device and target:
//  - the device layer: the same vertices handed straight to Device::draw_primitive_up with the
//    same world matrix per chunk, the state brought into place once per frame;
//  - screen coordinates: the same triangles projected on the CPU and drawn through
//    Graphics::DrawTrianglesTex (the renderer's 2D path).
// Reported: frames per second of the 3D path and of the baseline, their ratio (3D frame time over
// baseline frame time), and the share of the screen each covers (drawn once into a render target).
#include "d3d/device.h"
#include "headless_renderer.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/renderer/d3d_image.h"
#include "kit/renderer/d3d_interface.h"
#include "side_by_side.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using velto::math::Matrix4;

constexpr int kWidth = 800, kHeight = 600;
constexpr int kRows = 50, kColumns = 50;  // quads: 2 x 50 x 50 = 5,000 triangles
constexpr int kTrianglesPerChunk = 2 * kColumns;
constexpr int kWarmUpFrames = 3;
constexpr float kFogDensity = 0.02f;

Matrix4 identity()
{
    Matrix4 m;
    m.set_identity();
    return m;
}

Matrix4 translation(float x, float y, float z)
{
    Matrix4 m = identity();
    m.translate({x, y, z});
    return m;
}

// Left-handed perspective, 90 degrees vertically.
Matrix4 projection()
{
    constexpr float zn = 1, zf = 200;
    Matrix4 m{};
    m.m[0][0] = static_cast<float>(kHeight) / kWidth;
    m.m[1][1] = 1;
    m.m[2][2] = zf / (zf - zn);
    m.m[2][3] = 1;
    m.m[3][2] = -zn * zf / (zf - zn);
    return m;
}

D3DMATRIX to_d3d(const Matrix4& m)
{
    D3DMATRIX out;
    static_assert(sizeof out == sizeof m.m);
    std::memcpy(&out, m.m, sizeof out);
    return out;
}

// A wavy sheet facing the camera: row r is a chunk placed by its world matrix at height r - 25;
// its vertices hold x, the wave's depth and a height of 0 or 1.
struct Mesh {
    Mesh()
    {
        view = translation(0, 0, 30);
        for (int r = 0; r < kRows; ++r) {
            world[r] = translation(0, static_cast<float>(r - kRows / 2), 0);
            auto at = [&](int c, int dy) {
                const float x = static_cast<float>(c - kColumns / 2);
                const float y = static_cast<float>(r - kRows / 2 + dy);
                const float z = 2 * std::sin(x * 0.3f) * std::cos(y * 0.3f);
                return Kit::TriangleVertex{x, static_cast<float>(dy), z, 1, x / 4, -y / 4, 0, 0, 0};
            };
            for (int c = 0; c < kColumns; ++c) {
                // Clockwise as seen: top left, top right, bottom left; top right, bottom right, bottom left.
                for (const Kit::TriangleVertex& v :
                     {at(c, 1), at(c + 1, 1), at(c, 0), at(c + 1, 1), at(c + 1, 0), at(c, 0)})
                    chunks[r].push_back(v);
            }
        }
        std::vector<std::uint32_t> texels(64 * 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                texels[y * 64 + x] = 0xFF000000u | static_cast<std::uint32_t>(x * 4) << 16 |
                                     static_cast<std::uint32_t>(y * 4) << 8 | (((x / 8 + y / 8) & 1) ? 0xFF : 0x40);
        texture.SetBits(texels.data(), 64, 64);
    }

    // The drawing state of every path.
    void setup(Kit::Graphics& g) const
    {
        g.SetProjectionMatrix(projection());
        g.SetViewMatrix(view);
        g.SetFogEnabled(true);
        g.SetFogDensity(kFogDensity);
        g.SetFogColor(Kit::Color(96, 112, 128));
        g.SetTwoSided(false);
        g.SetWrapU(true);
        g.SetWrapV(true);
        g.SetColorizeImages(true);
        g.SetColor(Kit::Color(255, 240, 220));
    }

    Matrix4 view;
    Matrix4 world[kRows];
    std::vector<Kit::TriangleVertex> chunks[kRows];
    Kit::MemoryImage texture{nullptr};
};

// The renderer on a hidden window, shared by every benchmark of the program, with the mesh and
// the baselines' copies of it.
struct Screen {
    Screen()
    {
        if (headless.ok)
            prepare_baselines();
    }
    ~Screen()
    {
        if (headless.ok)
            headless.renderer->RemoveTextureImage(&mesh.texture);
    }

    // One frame drawn by the given path onto the screen and presented.
    void frame(void (Screen::*draw)(Kit::Graphics&))
    {
        {
            Kit::Graphics g(headless.renderer->GetScreenImage());
            (this->*draw)(g);
        }
        headless.present();
    }

    // The share of the screen's pixels that the path covers, drawn once into a render target:
    // every path should cover about the same.
    double coverage(void (Screen::*draw)(Kit::Graphics&))
    {
        Kit::RTImage target(headless.renderer.get());
        target.Create(kWidth, kHeight);
        {
            Kit::Graphics g(&target);
            (this->*draw)(g);
        }
        const std::uint32_t* bits = target.GetBits();
        int covered = 0;
        for (int i = 0; i < kWidth * kHeight; ++i)
            covered += (bits[i] >> 24) != 0;
        headless.renderer->RemoveTextureImage(&target);
        return static_cast<double>(covered) / (kWidth * kHeight);
    }

    // The mesh through the renderer's 3D path.
    void draw_3d(Kit::Graphics& g)
    {
        mesh.setup(g);
        for (int r = 0; r < kRows; ++r) {
            g.SetWorldMatrix(mesh.world[r]);
            g.DrawTrianglesTex3D(&mesh.texture, mesh.chunks[r].data(), kTrianglesPerChunk);
        }
    }

    // The same vertices straight to the device layer after one draw of the 3D path has set the
    // state (texture, matrices, fog, culling, addressing, blending).
    void draw_device(Kit::Graphics& g)
    {
        mesh.setup(g);
        g.SetWorldMatrix(mesh.world[0]);
        g.DrawTrianglesTex3D(&mesh.texture, mesh.chunks[0].data(), 1);
        velto::g::d3d::Device* d = headless.renderer->GetDevice();
        d->set_texture_stage_state(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT3);
        d->set_fvf(_D3DVERTEX::kFvf);
        for (int r = 0; r < kRows; ++r) {
            d->set_transform(D3DTS_WORLD, worlds[r]);
            d->draw_primitive_up(D3DPT_TRIANGLELIST, kTrianglesPerChunk, deviceChunks[r].data(), sizeof(_D3DVERTEX));
        }
        d->set_texture_stage_state(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    }

    // The same triangles projected on the CPU, through the renderer's screen-coordinate path.
    void draw_screen(Kit::Graphics& g)
    {
        mesh.setup(g);
        for (int r = 0; r < kRows; ++r)
            g.DrawTrianglesTex(&mesh.texture, screenChunks[r].data(), kTrianglesPerChunk);
    }

    void prepare_baselines()
    {
        const std::uint32_t color = Kit::Color(255, 240, 220).ToInt();
        Matrix4 viewProjection;
        viewProjection.multiply(mesh.view, projection());
        for (int r = 0; r < kRows; ++r) {
            worlds[r] = to_d3d(mesh.world[r]);
            Matrix4 all;
            all.multiply(mesh.world[r], viewProjection);
            for (const Kit::TriangleVertex& v : mesh.chunks[r]) {
                deviceChunks[r].push_back(_D3DVERTEX{v.x, v.y, v.z, color, 0, v.u, v.v, 0, 0});
                const velto::math::Vector3<float> c = all.transform({v.x, v.y, v.z});
                const float w = v.x * all.m[0][3] + v.y * all.m[1][3] + v.z * all.m[2][3] + all.m[3][3];
                const float sx = (c.x / w + 1) * 0.5f * kWidth - 0.5f, sy = (1 - c.y / w) * 0.5f * kHeight - 0.5f;
                screenChunks[r].push_back(Kit::TriangleVertex{sx, sy, c.z / w, 1 / w, v.u, v.v, 0, 0, 0});
            }
        }
    }

    bench::HeadlessRenderer headless{L"Renderer3DBench", kWidth, kHeight};
    Mesh mesh;
    D3DMATRIX worlds[kRows];
    std::vector<_D3DVERTEX> deviceChunks[kRows];
    std::vector<Kit::TriangleVertex> screenChunks[kRows];
};

// The 3D frame and the baseline frame alternately in each iteration; the benchmark's time is the
// 3D frame's.
void run(benchmark::State& state, void (Screen::*baseline)(Kit::Graphics&))
{
    Screen* s = bench::shared_screen<Screen>();
    if (!s) {
        state.SkipWithError("no Direct3D device");
        return;
    }
    state.counters["coverage"] = s->coverage(&Screen::draw_3d);
    state.counters["baseline_coverage"] = s->coverage(baseline);
    for (int i = 0; i < kWarmUpFrames; ++i) {
        s->frame(&Screen::draw_3d);
        s->frame(baseline);
    }
    bench::run_side_by_side(
        state, [&] { s->frame(&Screen::draw_3d); }, [&] { s->frame(baseline); });
    bench::add_frame_rates(state);
    state.counters["triangles"] = kRows * kTrianglesPerChunk;
}

void BM_Mesh3DBesideDeviceLayer(benchmark::State& state) { run(state, &Screen::draw_device); }
void BM_Mesh3DBesideScreenCoordinates(benchmark::State& state) { run(state, &Screen::draw_screen); }

BENCHMARK(BM_Mesh3DBesideDeviceLayer)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCH_BASELINE(BM_Mesh3DBesideDeviceLayer, "the same vertices straight to the device layer");
BENCHMARK(BM_Mesh3DBesideScreenCoordinates)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCH_BASELINE(BM_Mesh3DBesideScreenCoordinates, "the same triangles in screen coordinates");

}  // namespace

int main(int argc, char** argv) { return bench::run_benchmarks_with_shared_screen<Screen>(argc, argv); }
