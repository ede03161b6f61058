// Textured, blended 64 x 64 triangles (half of a 64 x 64 square each) into an 800 x 600 ARGB
// image, reported as triangles per second, with nearest and bilinear texel fetch.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "kit/graphics/memory_image.h"
#include "kit/raster/triangle_rasterizer.h"

namespace {

using namespace Kit;

constexpr int kWidth = 800, kHeight = 600, kSide = 64;

void run(benchmark::State& state, bool linearBlend)
{
    InitTriangleRasterizers();
    std::vector<uint32_t> texels(kSide * kSide);
    for (int i = 0; i < kSide * kSide; ++i)
        texels[i] = uint32_t(i * 4 & 0xFF) << 24 | uint32_t(i * 2654435761u >> 8 & 0xFFFFFF);
    const TriangleTexture texture{texels.data(), kSide, kSide, true};
    std::vector<uint32_t> dest(kWidth * kHeight, 0xFF204060);
    const TriangleClip clip{0, 0, kWidth, kHeight};

    // Quads on a grid over the image, each drawn as two triangles.
    std::vector<ClipVertex> quads;
    for (int y = 0; y + kSide <= kHeight; y += 37)
        for (int x = 0; x + kSide <= kWidth; x += 53) {
            const float fx = float(x) + 0.25f, fy = float(y) + 0.5f;
            quads.push_back({fx, fy, 0, 0, 0});
            quads.push_back({fx + kSide, fy, 1, 0, 0});
            quads.push_back({fx, fy + kSide, 0, 1, 0});
            quads.push_back({fx + kSide, fy + kSide, 1, 1, 0});
        }
    const RasterColor colour{};
    int64_t triangles = 0;
    for (auto _ : state) {
        for (size_t q = 0; q < quads.size(); q += 4)
            DrawTriangleList(&quads[q], 4, &texture, colour, 0, clip, dest.data(), kWidth * 4, 0x8888, linearBlend,
                             false);
        triangles += int64_t(quads.size() / 2);
        benchmark::DoNotOptimize(dest.data());
    }
    state.counters["triangles/s"] = benchmark::Counter(double(triangles), benchmark::Counter::kIsRate);
}

// The same triangles through a memory image's triangle blit.
void BM_MemoryImageTriangles(benchmark::State& state)
{
    InitTriangleRasterizers();
    MemoryImage texture(nullptr), canvas(nullptr);
    std::vector<uint32_t> texels(kSide * kSide);
    for (int i = 0; i < kSide * kSide; ++i)
        texels[i] = uint32_t(i * 4 & 0xFF) << 24 | uint32_t(i * 2654435761u >> 8 & 0xFFFFFF);
    texture.SetBits(texels.data(), kSide, kSide, true);
    std::vector<uint32_t> fill(kWidth * kHeight, 0xFF204060);
    canvas.SetBits(fill.data(), kWidth, kHeight, true);
    std::vector<TriangleVertex> triangles;
    for (int y = 0; y + kSide <= kHeight; y += 37)
        for (int x = 0; x + kSide <= kWidth; x += 53) {
            const float fx = float(x) + 0.25f, fy = float(y) + 0.5f;
            auto v = [](float px, float py, float u, float t) { return TriangleVertex{px, py, 0, 1, u, t, 0, 0, 0}; };
            for (const TriangleVertex& t :
                 {v(fx, fy, 0, 0), v(fx + kSide, fy, 1, 0), v(fx, fy + kSide, 0, 1), v(fx + kSide, fy, 1, 0),
                  v(fx + kSide, fy + kSide, 1, 1), v(fx, fy + kSide, 0, 1)})
                triangles.push_back(t);
        }
    const int count = int(triangles.size() / 3);
    int64_t drawn = 0;
    for (auto _ : state) {
        canvas.BltTrianglesTex(&texture, triangles.data(), count, Rect(0, 0, kWidth, kHeight),
                               Color(255, 255, 255, 255), 0, 0, 0, false);
        drawn += count;
        benchmark::DoNotOptimize(canvas.mBits);
    }
    state.counters["triangles/s"] = benchmark::Counter(double(drawn), benchmark::Counter::kIsRate);
}

void BM_TexturedBlended(benchmark::State& state) { run(state, false); }
void BM_TexturedBlendedBilinear(benchmark::State& state) { run(state, true); }

BENCHMARK(BM_TexturedBlended);
BENCHMARK(BM_TexturedBlendedBilinear);
BENCHMARK(BM_MemoryImageTriangles);

}  // namespace
