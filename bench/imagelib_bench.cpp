// Image file decoding beside the libraries' own decoders, and block compression speed.
#include "baselines/image_decoders.h"
#include "imagelib/block_compressor.h"
#include "imagelib/image_lib.h"
#include "side_by_side.h"

#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

namespace {

// Used as both width and height of the test picture, so each decode handles 1024 × 1024 =
// 1,048,576 pixels; report_megapixels relies on this, and so does the JPEG, which is made from the
// same picture.
constexpr int kSide = 1024;

// A 1024 x 1024 RGBA picture with smooth gradients and some noise, saved once.
const std::string& png_path()
{
    // The lambda runs only on the first call, so the picture is built and written once per
    // program, and later benchmarks reuse the file.
    static const std::string path = [] {
        const std::string p = (std::filesystem::temp_directory_path() / "petalines_bench_1024.png").string();
        ImageLib::Image image(kSide, kSide);
        // A fixed seed gives the same noise, and so the same file, on every run, which keeps
        // timings comparable between runs.
        std::mt19937 rng(3);
        // Packs the top byte from (x ^ y) & 0xFF, the next from x / 4 (0..255 because x < 1024),
        // the next from y / 4, and the low 4 bits from noise; e.g. x = 5, y = 3 gives 0x06010000
        // plus noise.
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                image.GetBits()[y * kSide + x] = std::uint32_t((x ^ y) & 0xFF) << 24 | std::uint32_t(x / 4) << 16 |
                                                 std::uint32_t(y / 4) << 8 | (rng() & 15);
        ImageLib::SavePngFile(p, image);
        return p;
    }();
    return path;
}

void report_megapixels(benchmark::State& state)
{
    // The counter holds the megapixels decoded over all iterations (about 1.05 per iteration), and
    // kIsRate makes Google Benchmark divide it by the run's time to give a rate.
    state.counters["Mpixel/s"] = benchmark::Counter(double(kSide) * kSide * double(state.iterations()) / 1e6,
                                                    benchmark::Counter::kIsRate);
}

// The loader beside libpng's simplified reader, alternately in each iteration.
void BM_ReadPngImage(benchmark::State& state)
{
    const std::string& path = png_path();
    // The baseline fills this buffer, and the reset after each call frees it, so every baseline
    // decode starts without a buffer, as the loader starts without an Image.
    std::unique_ptr<std::uint8_t[]> pixels;
    bench::run_side_by_side(
        state,
        [&] {
            // The unique_ptr deletes the Image when the lambda returns, so each iteration's cost
            // includes freeing the decoded picture.
            std::unique_ptr<ImageLib::Image> image(ImageLib::ReadPngImage(path));
            benchmark::DoNotOptimize(image.get());
        },
        [&] {
            baseline::decode_png_to_bgra(path, pixels);
            benchmark::DoNotOptimize(pixels.get());
            pixels.reset();
        });
    report_megapixels(state);
}
// With UseManualTime, Google Benchmark reports the time passed to SetIterationTime instead of the
// loop's wall time.
BENCHMARK(BM_ReadPngImage)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCH_GOAL(BM_ReadPngImage, 1.5, "libpng's simplified reader");

// The same picture as a JPEG, saved once.
const std::string& jpeg_path()
{
    static const std::string path = [] {
        const std::string p = (std::filesystem::temp_directory_path() / "petalines_bench_1024.jpg").string();
        // The JPEG is made by decoding the PNG, so the first call here also creates the PNG file;
        // the dereference below relies on that read succeeding.
        std::unique_ptr<ImageLib::Image> image(ImageLib::ReadPngImage(png_path()));
        ImageLib::SaveJpegFile(p, *image, 90);
        return p;
    }();
    return path;
}

// The loader beside libjpeg-turbo's direct decode, alternately in each iteration.
void BM_ReadJpegImage(benchmark::State& state)
{
    const std::string& path = jpeg_path();
    std::unique_ptr<std::uint8_t[]> pixels;
    bench::run_side_by_side(
        state,
        [&] {
            std::unique_ptr<ImageLib::Image> image(ImageLib::ReadJpegImage(path));
            benchmark::DoNotOptimize(image.get());
        },
        [&] {
            baseline::decode_jpeg_to_bgra(path, pixels);
            benchmark::DoNotOptimize(pixels.get());
            pixels.reset();
        });
    report_megapixels(state);
}
BENCHMARK(BM_ReadJpegImage)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCH_GOAL(BM_ReadJpegImage, 1.1, "libjpeg-turbo's direct decode");

// Image-like data: rows of a gradient with transparent runs, as purged image bits look.
std::vector<std::uint8_t> image_bits()
{
    // 512 × 512 = 262,144 pixels, which makes 1,048,576 bytes of input.
    std::vector<std::uint32_t> px(std::size_t(512) * 512);
    for (std::size_t i = 0; i < px.size(); ++i) {
        const std::uint32_t x = std::uint32_t(i % 512), y = std::uint32_t(i / 512);
        // Pixels in 64 × 64 tiles whose tile column plus tile row is a multiple of 3 are zero,
        // which gives the transparent runs; every other pixel has 0xFF in its top byte. For
        // example, tile (0,0) is zero and tile (1,0) is not.
        px[i] = (x / 64 + y / 64) % 3 == 0 ? 0 : 0xFF000000u | (x << 15) | (y << 7) | ((x * y) & 0x1F);
    }
    // The bytes come out in host byte order, so their sequence depends on endianness.
    const auto* b = reinterpret_cast<const std::uint8_t*>(px.data());
    return std::vector<std::uint8_t>(b, b + px.size() * 4);
}

void BM_QlzCompress(benchmark::State& state)
{
    const auto data = image_bits();
    // kQlzOverhead extra bytes leave room for output that does not shrink.
    std::vector<std::uint8_t> block(data.size() + ImageLib::kQlzOverhead);
    // The same scratch state is reused by every iteration.
    auto scratch = std::make_unique<ImageLib::QlzCompressState>();
    std::size_t n = 0;
    for (auto _ : state) {
        n = ImageLib::qlz_compress(data.data(), block.data(), data.size(), scratch.get());
        benchmark::DoNotOptimize(n);
    }
    // Throughput is counted on the uncompressed input size.
    state.SetBytesProcessed(std::int64_t(state.iterations() * data.size()));
    // n comes from the last iteration; for example, 0.25 would mean the output is a quarter of the
    // input.
    state.counters["compressed_share"] = double(n) / double(data.size());
}
BENCHMARK(BM_QlzCompress);

void BM_QlzDecompress(benchmark::State& state)
{
    const auto data = image_bits();
    std::vector<std::uint8_t> block(data.size() + ImageLib::kQlzOverhead);
    auto cscratch = std::make_unique<ImageLib::QlzCompressState>();
    // Compresses once outside the timed loop, then trims the block to the compressed length so the
    // decompressor gets its exact size.
    block.resize(ImageLib::qlz_compress(data.data(), block.data(), data.size(), cscratch.get()));
    std::vector<std::uint8_t> out(data.size());
    auto scratch = std::make_unique<ImageLib::QlzDecompressState>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            ImageLib::qlz_decompress(block.data(), block.size(), out.data(), out.size(), scratch.get()));
    }
    // Counts decompressed bytes, so this throughput compares with the compressor's.
    state.SetBytesProcessed(std::int64_t(state.iterations() * data.size()));
}
BENCHMARK(BM_QlzDecompress);

}  // namespace
