// Copy and draw throughput of 1024 x 1024 Rgba8888 images onto Rgba8888 and
// Rgb565 targets, reported as pixels per second. Each case runs beside a plain
// baseline (memcpy of the source's bytes, or a plain 8888-to-565 loop for the
// converting copy); the counter "ratio" is the case's time over the baseline's.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "g/image_context.h"
#include "g/image_row.h"
#include "side_by_side.h"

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

enum class Baseline { memcpy_bytes, plain_565 };

void run(benchmark::State& state, int target_type, bool draw, Baseline baseline)
{
    ImageRow source, target;
    make_source(source);
    target.set_format(side, side, PelFmt(target_type));
    target.fill(0);
    const Rect whole = source.get_rect();
    const ImageContext& factory = target.context();
    const size_t bytes = size_t(source.pitch()) * side;
    std::vector<uint8_t> copy(bytes);
    std::vector<uint16_t> plain(size_t(side) * side);
    run_side_by_side(
        state,
        [&] {
            BOp* op = draw ? static_cast<BOp*>(factory.make_draw()) : static_cast<BOp*>(factory.make_assign());
            target.clip_and_visit(whole, source, &whole, *op);
            factory.release_op(op);
            benchmark::DoNotOptimize(target.pixels());
        },
        [&] {
            if (baseline == Baseline::memcpy_bytes) {
                std::memcpy(copy.data(), source.pixels(), bytes);
                benchmark::DoNotOptimize(copy.data());
                return;
            }
            for (int y = 0; y < side; ++y) {
                const auto* in = reinterpret_cast<const uint32_t*>(source.pixels() + y * source.pitch());
                uint16_t* out = plain.data() + size_t(y) * side;
                for (int x = 0; x < side; ++x)
                    out[x] = uint16_t((in[x] >> 8 & 0xF800) | (in[x] >> 5 & 0x07E0) | (in[x] >> 3 & 0x001F));
            }
            benchmark::DoNotOptimize(plain.data());
        });
    const double pixels = double(state.iterations()) * side * side;
    state.counters["pixels_per_second"] = benchmark::Counter(pixels, benchmark::Counter::kIsRate);
}

void BM_CopyRgba8888ToRgba8888(benchmark::State& s) { run(s, pel_type::rgba8888, false, Baseline::memcpy_bytes); }
void BM_CopyRgba8888ToRgb565(benchmark::State& s) { run(s, pel_type::rgb565, false, Baseline::plain_565); }
void BM_DrawRgba8888OnRgba8888(benchmark::State& s) { run(s, pel_type::rgba8888, true, Baseline::memcpy_bytes); }
void BM_DrawRgba8888OnRgb565(benchmark::State& s) { run(s, pel_type::rgb565, true, Baseline::memcpy_bytes); }

}  // namespace

BENCHMARK(BM_CopyRgba8888ToRgba8888)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyRgba8888ToRgb565)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawRgba8888OnRgba8888)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawRgba8888OnRgb565)->UseManualTime()->Unit(benchmark::kMillisecond);
