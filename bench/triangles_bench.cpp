// Textured, blended 64 x 64 squares (two triangles each) on a grid over an 800 x 600 opaque ARGB
// image, with nearest and bilinear texel fetch, drawn by the software rasteriser and through a
// memory image's triangle blit, each beside pixman compositing the same triangles of the same
// texture, alternately in each iteration. Reported as triangles per second.
#include "baselines/pixman_triangles.h"
#include "kit/graphics/memory_image.h"
#include "kit/raster/triangle_rasterizer.h"
#include "side_by_side.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

using namespace Kit;

// Canvas size and square side in pixels; the texture is kSide × kSide texels.
constexpr int kWidth = 800, kHeight = 600, kSide = 64;
// Opaque background, so every blend lands on alpha 255.
constexpr std::uint32_t kBackground = 0xFF204060;

// Every alpha, with colours that vary from texel to texel.
std::vector<std::uint32_t> texels()
{
    // Alpha is i × 4 masked to a byte, so it climbs 0, 4, …, 252 along each 64-texel row and then
    // restarts. The colour bits come from the multiplied index shifted down, so neighbouring
    // texels differ.
    std::vector<std::uint32_t> t(kSide * kSide);
    for (int i = 0; i < kSide * kSide; ++i)
        t[i] = std::uint32_t(i * 4 & 0xFF) << 24 | std::uint32_t(i * 2654435761u >> 8 & 0xFFFFFF);
    return t;
}

// Top-left corners of the squares, off the pixel grid by a quarter and a half.
std::vector<std::pair<float, float>> corners()
{
    // Steps of 53 and 37, keeping room for a square plus one pixel: x runs 0 to 689 (14 columns)
    // and y 0 to 518 (15 rows), which gives 210 squares and 420 triangles.
    std::vector<std::pair<float, float>> c;
    for (int y = 0; y + kSide + 1 <= kHeight; y += 37)
        for (int x = 0; x + kSide + 1 <= kWidth; x += 53)
            c.emplace_back(float(x) + 0.25f, float(y) + 0.5f);
    return c;
}

// Each square goes to pixman as one parallelogram whose texture coordinates span 0 to 1 over the
// whole texture.
void draw_squares(baseline::PixmanTriangles& pixman)
{
    for (auto [fx, fy] : corners())
        pixman.draw_parallelogram({fx, fy, 0, 0}, {fx + kSide, fy, 1, 0}, {fx, fy + kSide, 0, 1},
                                  {fx + kSide, fy + kSide, 1, 1});
}

// Two triangles per square per iteration, reported as a rate over the benchmark's time.
void report(benchmark::State& state, std::size_t squares)
{
    state.counters["triangles/s"] = benchmark::Counter(double(state.iterations()) * double(squares) * 2,
                                                       benchmark::Counter::kIsRate);
}

// linearBlend selects bilinear fetch for both the rasteriser and pixman, so both sides filter the
// same way.
void run(benchmark::State& state, bool linearBlend)
{
    InitTriangleRasterizers();
    const std::vector<std::uint32_t> pixels = texels();
    const TriangleTexture texture{pixels.data(), kSide, kSide, true};
    // Each side draws into its own copy of the background, so neither reads the other's output.
    std::vector<std::uint32_t> dest(kWidth * kHeight, kBackground), plain = dest;
    const TriangleClip clip{0, 0, kWidth, kHeight};
    // Four vertices per square in strip order: top-left, top-right, bottom-left, bottom-right.
    std::vector<ClipVertex> strips;
    for (auto [fx, fy] : corners()) {
        strips.push_back({fx, fy, 0, 0, 0});
        strips.push_back({fx + kSide, fy, 1, 0, 0});
        strips.push_back({fx, fy + kSide, 0, 1, 0});
        strips.push_back({fx + kSide, fy + kSide, 1, 1, 0});
    }
    baseline::PixmanTriangles pixman(pixels.data(), kSide, kSide, plain.data(), kWidth, kHeight, linearBlend);
    const RasterColor colour{};
    bench::run_side_by_side(
        state,
        [&] {
            // One call per square, each given its four strip vertices.
            for (std::size_t q = 0; q < strips.size(); q += 4)
                DrawTriangleList(&strips[q], 4, &texture, colour, 0, clip, dest.data(), kWidth * 4, 0x8888, linearBlend,
                                 false);
            benchmark::DoNotOptimize(dest.data());
        },
        [&] {
            draw_squares(pixman);
            benchmark::DoNotOptimize(plain.data());
        });
    // strips.size() / 4 squares, 210 with the grid above.
    report(state, strips.size() / 4);
}

void BM_TexturedBlended(benchmark::State& state) { run(state, false); }
void BM_TexturedBlendedBilinear(benchmark::State& state) { run(state, true); }

// The same squares through a memory image's triangle blit, as the drawing context hands them over.
void BM_MemoryImageTriangles(benchmark::State& state)
{
    InitTriangleRasterizers();
    const std::vector<std::uint32_t> pixels = texels();
    MemoryImage texture(nullptr), canvas(nullptr);
    texture.SetBits(pixels.data(), kSide, kSide, true);
    const std::vector<std::uint32_t> fill(kWidth * kHeight, kBackground);
    canvas.SetBits(fill.data(), kWidth, kHeight, true);
    std::vector<std::uint32_t> plain = fill;
    std::vector<TriangleVertex> triangles;
    for (auto [fx, fy] : corners()) {
        auto v = [](float px, float py, float u, float t) { return TriangleVertex{px, py, 0, 1, u, t, 0, 0, 0}; };
        // Six vertices per square: two triangles that share the top-right to bottom-left diagonal,
        // the same halves the strip gives.
        for (const TriangleVertex& t :
             {v(fx, fy, 0, 0), v(fx + kSide, fy, 1, 0), v(fx, fy + kSide, 0, 1), v(fx + kSide, fy, 1, 0),
              v(fx + kSide, fy + kSide, 1, 1), v(fx, fy + kSide, 0, 1)})
            triangles.push_back(t);
    }
    // Three vertices per triangle, so count is 420 for the 210 squares; count / 2 gives the
    // squares reported.
    const int count = int(triangles.size() / 3);
    baseline::PixmanTriangles pixman(pixels.data(), kSide, kSide, plain.data(), kWidth, kHeight, false);
    bench::run_side_by_side(
        state,
        [&] {
            canvas.BltTrianglesTex(&texture, triangles.data(), count, Rect(0, 0, kWidth, kHeight),
                                   Color(255, 255, 255, 255), 0, 0, 0, false);
            benchmark::DoNotOptimize(canvas.mBits);
        },
        [&] {
            draw_squares(pixman);
            benchmark::DoNotOptimize(plain.data());
        });
    report(state, std::size_t(count) / 2);
}

BENCHMARK(BM_TexturedBlended)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCH_GOAL(BM_TexturedBlended, 1.5, "pixman compositing the same triangles (nearest)");
BENCHMARK(BM_TexturedBlendedBilinear)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCH_GOAL(BM_TexturedBlendedBilinear, 1.5, "pixman compositing the same triangles (bilinear)");
BENCHMARK(BM_MemoryImageTriangles)->UseManualTime()->Unit(benchmark::kMicrosecond);
// Pixman is built here with false for linearBlend, so this case is compared with nearest fetch.
BENCH_GOAL(BM_MemoryImageTriangles, 1.5, "pixman compositing the same triangles (nearest)");

}  // namespace
