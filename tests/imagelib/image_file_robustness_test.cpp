// Damaged image files of every format: truncations and seeded byte flips must load as a
// failure or as a sound picture, never crash or touch memory outside the buffers.
#include "imagelib/image_fixtures.h"
#include "imagelib/image_lib.h"
#include "support/temp_dir.h"
#include "velto/log_capture.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

using namespace ImageLib;
using test_support::TempDir;
using test_support::write_file;

namespace {

struct Format {
    const char* name;
    const char* extension;
    Image* (*read)(const std::string&);
    bool truncationFails;  // whether every truncated file must be refused
};

std::string valid_file(const Format& f, const TempDir& dir)
{
    const int w = 24, h = 17;
    std::vector<std::uint32_t> px(std::size_t(w * h));
    for (std::size_t i = 0; i < px.size(); ++i)
        px[i] = std::uint32_t(i * 2654435761u);
    const std::string ext = f.extension;
    if (ext == ".tga")
        return fixtures::tga(w, h, px);
    if (ext == ".gif") {
        std::vector<std::uint8_t> idx(px.size());
        for (std::size_t i = 0; i < idx.size(); ++i)
            idx[i] = std::uint8_t((i / 5) % 7);
        fixtures::GifOptions o;
        o.interlaced = true;
        o.transparent = 3;
        return fixtures::gif(w, h, {0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0, 0xFFFFFF, 0x000000}, idx, o);
    }
    if (ext == ".webp")
        return fixtures::webp_lossless(w, h, px);
    const std::string path = dir.file("source" + ext);
    if (ext == ".png") {
        fixtures::PngSpec s;
        s.width = w;
        s.height = h;
        s.interlaced = true;
        for (int y = 0; y < h; ++y) {
            std::vector<png_byte> row;
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < 4; ++k)
                    row.push_back(png_byte(px[std::size_t(y * w + x)] >> (8 * k)));
            s.rows.push_back(row);
        }
        EXPECT_TRUE(fixtures::write_png(path, s));
    } else {
        std::vector<std::uint8_t> samples(std::size_t(w * h * 3));
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = std::uint8_t(px[i / 3] >> (i % 3 * 8));
        EXPECT_TRUE(fixtures::write_jpeg(path, w, h, 3, samples));
    }
    return test_support::read_file(path);
}

void expect_sound(const std::unique_ptr<Image>& image)
{
    if (!image)
        return;
    EXPECT_GT(image->GetWidth(), 0);
    EXPECT_GT(image->GetHeight(), 0);
    ASSERT_NE(image->GetBits(), nullptr);
    // Every pixel is readable.
    std::uint32_t sum = 0;
    const std::size_t n = std::size_t(image->GetWidth()) * std::size_t(image->GetHeight());
    for (std::size_t i = 0; i < n; ++i)
        sum += image->GetBits()[i];
    (void)sum;
}

const Format kFormats[] = {
    {"TGA", ".tga", ReadTgaImage, true},    {"GIF", ".gif", ReadGifImage, false},   {"PNG", ".png", ReadPngImage, true},
    {"JPEG", ".jpg", ReadJpegImage, false}, {"WebP", ".webp", ReadWebpImage, true},
};

}  // namespace

TEST(ImageFileRobustness, TruncatedFilesOfEveryFormat)
{
    TempDir dir;
    for (const Format& f : kFormats) {
        const std::string good = valid_file(f, dir);
        const std::string path = dir.file(std::string("t") + f.extension);
        write_file(path, good);
        ASSERT_TRUE(std::unique_ptr<Image>(f.read(path))) << f.name;
        const std::size_t step = std::max<std::size_t>(1, good.size() / 60);
        for (std::size_t n = 0; n < good.size(); n += step) {
            write_file(path, good.substr(0, n));
            std::unique_ptr<Image> image(f.read(path));
            if (f.truncationFails) {
                EXPECT_FALSE(image) << f.name << " cut at " << n;
            }
            expect_sound(image);
        }
    }
}

TEST(ImageFileRobustness, SeededByteFlipsOfEveryFormat)
{
    TempDir dir;
    std::mt19937 rng(20261212);
    for (const Format& f : kFormats) {
        const std::string good = valid_file(f, dir);
        const std::string path = dir.file(std::string("f") + f.extension);
        for (int trial = 0; trial < 150; ++trial) {
            std::string bad = good;
            const int flips = 1 + int(rng() % 6);
            for (int k = 0; k < flips; ++k)
                bad[rng() % bad.size()] ^= char(1 + rng() % 255);
            write_file(path, bad);
            std::unique_ptr<Image> image(f.read(path));
            expect_sound(image);
        }
    }
}

TEST(ImageFileRobustness, DamagedJpeg2000WhenTheLibraryIsInstalled)
{
    // A header-only code stream with a huge size, and random bytes after a valid signature.
    TempDir dir;
    InitJPEG2000();
    std::mt19937 rng(5);
    for (int trial = 0; trial < 30; ++trial) {
        std::string bytes = trial % 2 ? std::string("\xFF\x4F\xFF\x51", 4)
                                      : std::string("\x00\x00\x00\x0CjP  \r\n\x87\n", 12);
        for (int i = 0; i < 60; ++i)
            bytes.push_back(char(rng()));
        write_file(dir.file("d.j2k"), bytes);
        std::unique_ptr<Image> image(ReadJ2kImage(dir.file("d.j2k")));
        expect_sound(image);
    }
    CloseJPEG2000();
}

// The library lays out every pixel, tile and component of the declared grid while it reads the
// header: an 82-byte file declaring 20000 x 20000 pixels took 3 GB and half a minute. A grid
// is refused before the library sees it unless the file's length could hold it, as the other
// readers' sizes are.
TEST(ImageFileRobustness, Jpeg2000GridsBeyondTheFileAreRefusedBeforeDecoding)
{
    TempDir dir;
    InitJPEG2000();
    if (!IsJPEG2000Loaded())
        GTEST_SKIP() << "OpenJPEG is not installed";
    auto read = [&](const std::string& bytes) {
        write_file(dir.file("g.j2k"), bytes);
        return std::unique_ptr<Image>(ReadJ2kImage(dir.file("g.j2k")));
    };
    fixtures::J2kGrid small;
    std::unique_ptr<Image> image = read(fixtures::j2k_blank(small));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetBits()[63], 0xFF808080u);
    EXPECT_TRUE(read(fixtures::jp2_blank(small)));

    fixtures::J2kGrid fits;  // as many pixels as an 82-byte file may hold
    fits.width = 82 * 16384 / 1024;
    fits.height = 1024;
    EXPECT_TRUE(read(fixtures::j2k_blank(fits)));

    fixtures::J2kGrid large = fits, tiny_tiles = small, too_many_components = small, huge = small;
    large.width += 1;
    tiny_tiles.width = tiny_tiles.height = 256;
    tiny_tiles.tileWidth = tiny_tiles.tileHeight = 16;  // 256 tiles in 82 bytes
    too_many_components.components = 5;
    huge.width = huge.height = 4000;
    for (const fixtures::J2kGrid& g : {large, tiny_tiles, too_many_components, huge}) {
        SCOPED_TRACE(std::to_string(g.width) + " x " + std::to_string(g.height) + " in tiles of " +
                     std::to_string(g.tileWidth) + ", " + std::to_string(g.components) + " components");
        EXPECT_FALSE(read(fixtures::j2k_blank(g)));
    }
    EXPECT_FALSE(read(fixtures::jp2_blank(huge)));
    EXPECT_FALSE(read(fixtures::jp2_blank(tiny_tiles)));
    CloseJPEG2000();
}

// A picture wider or taller than 16384 pixels, or of more pixels than 8192 x 4096, is refused
// with a log line naming the file and the bounds, in every format, before anything is made. A
// lossless WebP has no bytes bound of its own: 30 bytes once had a 16384 x 16384 picture (1 GB)
// made before its decoding failed.
TEST(ImageFileRobustness, PicturesBeyondTheLargestSizeAreRefused)
{
    TempDir dir;
    struct Case {
        std::string name;
        std::string bytes;
        Image* (*read)(const std::string&);
        std::string size;  // the declared size, as logged; empty when the picture loads
    };
    std::vector<Case> cases;
    for (int w : {16384, 16385}) {
        const std::string size = w > 16384 ? std::to_string(w) + "x1" : "";
        cases.push_back({"wide" + std::to_string(w) + ".tga", fixtures::tga(w, 1, std::vector<std::uint32_t>(w, 7)),
                         ReadTgaImage, size});
        cases.push_back({"wide" + std::to_string(w) + ".gif",
                         fixtures::gif(w, 1, {0x102030, 0x405060}, std::vector<std::uint8_t>(w, 1)), ReadGifImage,
                         size});
        fixtures::PngSpec png;
        png.width = 1;
        png.height = w;
        png.rows.assign(std::size_t(w), std::vector<png_byte>(4, 9));
        const std::string png_path = dir.file("tall" + std::to_string(w) + ".png");
        ASSERT_TRUE(fixtures::write_png(png_path, png));
        cases.push_back({"tall" + std::to_string(w) + ".png", test_support::read_file(png_path), ReadPngImage,
                         w > 16384 ? "1x" + std::to_string(w) : ""});
        const std::string jpeg_path = dir.file("wide" + std::to_string(w) + ".jpg");
        ASSERT_TRUE(fixtures::write_jpeg(jpeg_path, w, 8, 1, std::vector<std::uint8_t>(std::size_t(w) * 8, 50)));
        cases.push_back({"wide" + std::to_string(w) + ".jpg", test_support::read_file(jpeg_path), ReadJpegImage,
                         w > 16384 ? std::to_string(w) + "x8" : ""});
    }
    // A lossless WebP header declaring 16384 x 16384 (every bit of both 14-bit sizes set).
    std::string webp = fixtures::webp_lossless(8, 8, std::vector<std::uint32_t>(64, 0xFF00FF00));
    ASSERT_EQ(webp.substr(12, 4), "VP8L");
    webp[21] = webp[22] = webp[23] = char(0xFF);
    webp[24] = char(webp[24] | 0x0F);
    cases.push_back({"square.webp", webp, ReadWebpImage, "16384x16384"});

    for (const Case& c : cases) {
        const std::string path = dir.file(c.name);
        write_file(path, c.bytes);
        DefaultLogCapture log;
        std::unique_ptr<Image> image(c.read(path));
        if (c.size.empty()) {
            EXPECT_TRUE(image) << c.name;
            continue;
        }
        EXPECT_FALSE(image) << c.name;
        EXPECT_NE(log.text().find(path + ": a picture of " + c.size + " exceeds 16384 a side or 33554432 pixels"),
                  std::string::npos)
            << c.name << ": " << log.text();
    }
}
