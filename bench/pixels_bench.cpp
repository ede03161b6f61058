// Copy and draw throughput of 1024 x 1024 Rgba8888 images onto Rgba8888 and
// Rgb565 targets, reported as pixels per second. Each case runs beside a plain
// baseline giving the same pixels: memcpy of the source's bytes for the plain
// copy, plain per-pixel loops (rounding to 565, blending) for the others.

#include "baselines/blend_loops.h"
#include "g/image/image_context.h"
#include "g/image/image_row.h"
#include "side_by_side.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using namespace velto::g;

// Both dimensions of every image, so each case handles 1,048,576 pixels per iteration.
constexpr int side = 1024;

// A source with every alpha from 0 to 255 and varied colours, so the draw
// takes its transparent, opaque and blending paths.
void make_source(ImageRow& source)
{
    source.set_format(side, side, PelFmt(pel_type::rgba8888));
    uint32_t state = 1;
    for (int y = 0; y < side; ++y) {
        // Rows are addressed by pitch, the byte length of a row, rather than side * 4, so any row
        // padding is skipped.
        auto* row = reinterpret_cast<uint32_t*>(source.pixels() + y * source.pitch());
        for (int x = 0; x < side; ++x) {
            // A linear congruential step from a fixed start gives the same source on every run.
            state = state * 214013u + 2531011u;
            // The top byte is (x + y) & 0xFF, so each diagonal has one value and every value
            // 0..255 appears (e.g. x = 200, y = 55 gives 255); the lower 24 bits take bits 8..31
            // of state.
            row[x] = (uint32_t(x + y) & 0xFF) << 24 | (state >> 8 & 0x00FFFFFF);
        }
    }
}

enum class Baseline { memcpy_bytes, plain_565, blend_8888, blend_565 };

void run(benchmark::State& state, int target_type, bool draw, Baseline kind)
{
    ImageRow source, target;
    make_source(source);
    target.set_format(side, side, PelFmt(target_type));
    // The target is cleared only once, so later draws blend onto the result of earlier ones.
    target.fill(0);
    const Rect whole = source.get_rect();
    const ImageContext& factory = target.context();
    // Sized from pitch, so the memcpy baseline copies any row padding too.
    const size_t bytes = size_t(source.pitch()) * side;
    const auto* in = reinterpret_cast<const uint32_t*>(source.pixels());
    // The pitch in uint32_t units, as each_pixel indexes the source by pixel.
    const size_t in_pitch = size_t(source.pitch()) / 4;
    std::vector<uint8_t> copy(bytes);
    std::vector<uint32_t> plain32(size_t(side) * side);
    std::vector<uint16_t> plain16(size_t(side) * side);
    bench::run_side_by_side(
        state,
        [&] {
            // The operation is created and released inside the timed side, so its setup cost
            // counts in each iteration.
            BOp* op = draw ? static_cast<BOp*>(factory.make_draw()) : static_cast<BOp*>(factory.make_assign());
            // Source and target are both 1024 × 1024, so clipping leaves the whole rectangle.
            target.clip_and_visit(whole, source, &whole, *op);
            factory.release_op(op);
            benchmark::DoNotOptimize(target.pixels());
        },
        [&] {
            switch (kind) {
            case Baseline::memcpy_bytes:
                std::memcpy(copy.data(), source.pixels(), bytes);
                benchmark::DoNotOptimize(copy.data());
                break;
            case Baseline::plain_565:
                baseline::each_pixel(plain16.data(), side, in, in_pitch, side, side,
                                     [](uint16_t, uint32_t s) { return baseline::to_565(s); });
                break;
            case Baseline::blend_8888:
                baseline::each_pixel(plain32.data(), side, in, in_pitch, side, side, baseline::draw_8888);
                break;
            case Baseline::blend_565:
                baseline::each_pixel(plain16.data(), side, in, in_pitch, side, side, baseline::draw_565);
                break;
            }
            // Both buffers are passed whatever the kind, so every branch's writes stay observable.
            benchmark::DoNotOptimize(plain32.data());
            benchmark::DoNotOptimize(plain16.data());
        });
    // The total pixels processed, which kIsRate divides by the run's time.
    const double pixels = double(state.iterations()) * side * side;
    state.counters["pixels_per_second"] = benchmark::Counter(pixels, benchmark::Counter::kIsRate);
}

// Each case pairs a target format and a copy or draw operation with the baseline that produces the
// same pixels.
void BM_CopyRgba8888ToRgba8888(benchmark::State& s) { run(s, pel_type::rgba8888, false, Baseline::memcpy_bytes); }
void BM_CopyRgba8888ToRgb565(benchmark::State& s) { run(s, pel_type::rgb565, false, Baseline::plain_565); }
void BM_DrawRgba8888OnRgba8888(benchmark::State& s) { run(s, pel_type::rgba8888, true, Baseline::blend_8888); }
void BM_DrawRgba8888OnRgb565(benchmark::State& s) { run(s, pel_type::rgb565, true, Baseline::blend_565); }

}  // namespace

BENCHMARK(BM_CopyRgba8888ToRgba8888)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCH_GOAL(BM_CopyRgba8888ToRgba8888, 1.5, "memcpy of the same bytes");
BENCHMARK(BM_CopyRgba8888ToRgb565)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCH_GOAL(BM_CopyRgba8888ToRgb565, 1.5, "a plain rounding 565 loop");
BENCHMARK(BM_DrawRgba8888OnRgba8888)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCH_GOAL(BM_DrawRgba8888OnRgba8888, 1.5, "a plain blend loop");
BENCHMARK(BM_DrawRgba8888OnRgb565)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCH_GOAL(BM_DrawRgba8888OnRgb565, 1.5, "a plain blend loop");
