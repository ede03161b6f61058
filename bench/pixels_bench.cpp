// Copy and draw throughput of 1024 x 1024 Rgba8888 images onto Rgba8888 and
// Rgb565 targets, reported as pixels per second.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "g/image_context.h"
#include "g/image_row.h"

namespace {

using namespace velto::g;

constexpr int side = 1024;

// A source with every alpha from 0 to 255 and varied colours, so the draw
// takes its transparent, opaque and blending paths.
void make_source(ImageRow& source)
{
    source.set_format(side, side, PelFmt(pel_type::rgba8888));
    uint32_t state = 1;
    for (int y = 0; y < side; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(source.pixels() + y * source.pitch());
        for (int x = 0; x < side; ++x) {
            state = state * 214013u + 2531011u;
            row[x] = (uint32_t(x + y) & 0xFF) << 24 | (state >> 8 & 0x00FFFFFF);
        }
    }
}

void run(benchmark::State& state, int target_type, bool draw)
{
    ImageRow source, target;
    make_source(source);
    target.set_format(side, side, PelFmt(target_type));
    target.fill(0);
    const Rect whole = source.get_rect();
    const ImageContext& factory = target.context();
    for (auto _ : state) {
        BOp* op = draw ? static_cast<BOp*>(factory.make_draw()) : static_cast<BOp*>(factory.make_assign());
        target.clip_and_visit(whole, source, &whole, *op);
        factory.release_op(op);
        benchmark::DoNotOptimize(target.pixels());
        benchmark::ClobberMemory();
    }
    const double pixels = double(state.iterations()) * side * side;
    state.counters["pixels_per_second"] = benchmark::Counter(pixels, benchmark::Counter::kIsRate);
}

void BM_CopyRgba8888ToRgba8888(benchmark::State& s) { run(s, pel_type::rgba8888, false); }
void BM_CopyRgba8888ToRgb565(benchmark::State& s) { run(s, pel_type::rgb565, false); }
void BM_DrawRgba8888OnRgba8888(benchmark::State& s) { run(s, pel_type::rgba8888, true); }
void BM_DrawRgba8888OnRgb565(benchmark::State& s) { run(s, pel_type::rgb565, true); }

}  // namespace

BENCHMARK(BM_CopyRgba8888ToRgba8888)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyRgba8888ToRgb565)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawRgba8888OnRgba8888)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawRgba8888OnRgb565)->Unit(benchmark::kMillisecond);
