// The image benchmarks' baselines, the decoding libraries' own readers, give the pixels the
// loaders give for the same files.
#include "baselines/image_decoders.h"

#include "imagelib/image.h"
#include "imagelib/image_lib.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

// Gradients, noise and every alpha, at a size that is no multiple of a coding block.
std::unique_ptr<ImageLib::Image> picture()
{
    // The 97 by 61 size divides by neither 8 nor 16. The top byte, (x * 3 + y) & 0xFF, runs from 0
    // up to 348 before masking, so every value from 0 to 255 appears. The next two bytes are
    // smooth gradients, and the low byte is 0 to 31 of noise.
    constexpr int kWidth = 97, kHeight = 61;
    auto image = std::make_unique<ImageLib::Image>(kWidth, kHeight);
    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 rng(5);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            image->GetBits()[y * kWidth + x] = std::uint32_t((x * 3 + y) & 0xFF) << 24 | std::uint32_t(x * 2) << 16 |
                                               std::uint32_t(y * 4) << 8 | (rng() & 31);
    return image;
}

// Copies count 32-bit words out of the byte buffer, so the buffer must hold at least count * 4
// bytes. A null buffer gives all zeros, so a decoder that produced nothing fails the comparison
// instead of crashing.
std::vector<std::uint32_t> words(const std::unique_ptr<std::uint8_t[]>& bytes, std::size_t count)
{
    std::vector<std::uint32_t> out(count);
    if (bytes)
        std::memcpy(out.data(), bytes.get(), count * 4);
    return out;
}

// Reads width * height words straight from GetBits, the same packed row layout that picture()
// writes with y * kWidth + x.
std::vector<std::uint32_t> words(const ImageLib::Image& image)
{
    return std::vector<std::uint32_t>(image.GetBits(), image.GetBits() + image.mWidth * image.mHeight);
}

TEST(ImageDecoderBaselines, LibpngsReaderGivesTheLoadersPixels)
{
    test_support::TempDir dir;
    const std::string path = dir.file("picture.png");
    const std::unique_ptr<ImageLib::Image> image = picture();
    // PNG is lossless, so the loaded pixels can also be checked exactly against the original at
    // the end.
    ASSERT_TRUE(ImageLib::SavePngFile(path, *image));
    std::unique_ptr<ImageLib::Image> loaded(ImageLib::ReadPngImage(path));
    ASSERT_TRUE(loaded);
    std::unique_ptr<std::uint8_t[]> plain;
    baseline::decode_png_to_bgra(path, plain);
    EXPECT_EQ(words(plain, std::size_t(image->mWidth) * image->mHeight), words(*loaded));
    EXPECT_EQ(words(*loaded), words(*image));
}

TEST(ImageDecoderBaselines, LibjpegsDecodeGivesTheLoadersPixels)
{
    test_support::TempDir dir;
    const std::string path = dir.file("picture.jpg");
    const std::unique_ptr<ImageLib::Image> image = picture();
    // At quality 90 the pixels change, so only the two decoders are compared with each other,
    // never with the original.
    ASSERT_TRUE(ImageLib::SaveJpegFile(path, *image, 90));
    std::unique_ptr<ImageLib::Image> loaded(ImageLib::ReadJpegImage(path));
    ASSERT_TRUE(loaded);
    // The word count below comes from the original's size, so the loaded width has to match it
    // first.
    ASSERT_EQ(loaded->mWidth, image->mWidth);
    std::unique_ptr<std::uint8_t[]> plain;
    baseline::decode_jpeg_to_bgra(path, plain);
    EXPECT_EQ(words(plain, std::size_t(image->mWidth) * image->mHeight), words(*loaded));
}

}  // namespace
