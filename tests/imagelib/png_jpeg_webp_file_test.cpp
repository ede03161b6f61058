/*
 * Checks the single-format readers and the PNG and JPEG writers. PNG files of each colour type,
 * depth and interlacing must arrive as 8-bit 0xAARRGGBB pixels. A saved PNG is checked through
 * libpng's simplified reader and then through ReadPngImage. JPEG pixels are compared with
 * libjpeg's own scanline decode, and a small file claiming a huge size is refused. Lossless WebP
 * must come back exact wherever alpha is non-zero. Saving must replace planted links rather than
 * write through them. Each reader returns null for missing, empty or foreign files, and the JPEG
 * 2000 reader also does so when its library is not loaded.
 */
#include "imagelib/image_fixtures.h"
#include "imagelib/image_lib.h"
#include "support/planted_links.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace ImageLib;
using test_support::TempDir;
using test_support::write_file;

namespace {

// Wraps the raw pointer each reader returns so the test owns the picture and frees it.
std::unique_ptr<Image> load(Image* (*reader)(const std::string&), const std::string& path)
{
    return std::unique_ptr<Image>(reader(path));
}

// shift 16 gives red, 8 green and 0 blue of a 0xAARRGGBB pixel.
int channel(std::uint32_t p, int shift) { return int((p >> shift) & 0xFF); }

}  // namespace

TEST(PngReader, EveryKindArrivesAsEightBitArgb)
{
    TempDir dir;
    struct Case {
        const char* what;
        fixtures::PngSpec spec;
        std::vector<std::uint32_t> expected;
    };
    std::vector<Case> cases;
    {
        fixtures::PngSpec s;
        s.width = 2;
        s.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
        // Alpha moves from the last sample to the top byte: 255, 0, 0, 128 becomes 0x80FF0000.
        s.rows = {{255, 0, 0, 128, 1, 2, 3, 4}};
        cases.push_back({"rgba", s, {0x80FF0000, 0x04010203}});
    }
    {
        fixtures::PngSpec s;
        s.width = 2;
        s.colourType = PNG_COLOR_TYPE_RGB;
        s.rows = {{10, 20, 30, 40, 50, 60}};
        cases.push_back({"rgb gets opaque alpha", s, {0xFF0A141E, 0xFF28323C}});
    }
    {
        fixtures::PngSpec s;
        s.width = 2;
        s.bitDepth = 16;
        s.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
        // Samples are big-endian pairs and only the high byte is kept: R 0x1234, G 0xABCD, B
        // 0xFFFF, A 0x8000 give 0x8012ABFF.
        s.rows = {{0x12, 0x34, 0xAB, 0xCD, 0xFF, 0xFF, 0x80, 0x00, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF}};
        cases.push_back({"16-bit stripped to 8", s, {0x8012ABFF, 0xFF000000}});
    }
    {
        fixtures::PngSpec s;
        s.width = 3;
        s.bitDepth = 2;
        s.colourType = PNG_COLOR_TYPE_PALETTE;
        s.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
        // tRNS covers only entries 0 and 1, so entry 2 stays opaque, as PNG defines for entries
        // beyond the tRNS list.
        s.paletteAlpha = {255, 0};
        // Two-bit indices are packed from the high bits: 00, 01, 10, then two bits of padding.
        s.rows = {{0b00011000}};  // indices 0, 1, 2
        cases.push_back({"palette with transparency", s, {0xFFFF0000, 0x0000FF00, 0xFF0000FF}});
    }
    {
        fixtures::PngSpec s;
        s.width = 4;
        s.bitDepth = 2;
        s.colourType = PNG_COLOR_TYPE_GRAY;
        // Two-bit grey is scaled by 85 to 8 bits: 1 becomes 0x55 and 2 becomes 0xAA.
        s.rows = {{0b00011011}};  // 0, 1, 2, 3 of 3
        cases.push_back({"low-bit grey", s, {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF}});
    }
    {
        fixtures::PngSpec s;
        s.width = 2;
        s.colourType = PNG_COLOR_TYPE_GRAY_ALPHA;
        // Grey and alpha come in pairs: 0x40, 0x80 gives alpha 0x80 over grey 0x404040.
        s.rows = {{0x40, 0x80, 0xC0, 0xFF}};
        cases.push_back({"grey with alpha", s, {0x80404040, 0xFFC0C0C0}});
    }
    for (const Case& c : cases) {
        const std::string path = dir.file("k.png");
        ASSERT_TRUE(fixtures::write_png(path, c.spec)) << c.what;
        const auto image = load(ReadPngImage, path);
        ASSERT_TRUE(image) << c.what;
        // The width check comes first so the comparison below never reads past a picture narrower
        // than expected.
        ASSERT_EQ(image->GetWidth(), c.spec.width) << c.what;
        EXPECT_EQ(std::vector<std::uint32_t>(image->GetBits(), image->GetBits() + c.expected.size()), c.expected)
            << c.what;
    }
}

TEST(PngReader, InterlacedImageIsDecodedWhole)
{
    TempDir dir;
    fixtures::PngSpec s;
    // Sizes of 13 x 11 leave partial Adam7 passes at the right and bottom edges.
    s.width = 13;
    s.height = 11;
    s.interlaced = true;
    s.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    for (int y = 0; y < s.height; ++y) {
        std::vector<png_byte> row;
        for (int x = 0; x < s.width; ++x)
            row.insert(row.end(), {png_byte(x * 10), png_byte(y * 20), 7, png_byte(x + y)});
        s.rows.push_back(row);
    }
    ASSERT_TRUE(fixtures::write_png(dir.file("i.png"), s));
    const auto image = load(ReadPngImage, dir.file("i.png"));
    ASSERT_TRUE(image);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            ASSERT_EQ(image->GetBits()[y * s.width + x],
                      std::uint32_t(x + y) << 24 | std::uint32_t(x * 10) << 16 | std::uint32_t(y * 20) << 8 | 7u)
                << x << "," << y;
}

TEST(PngFile, SavedAlphaPixelsRoundTrip)
{
    TempDir dir;
    Image image(3, 2);
    const std::uint32_t px[] = {0x80FF0000, 0x00000000, 0xFF123456, 0x01FFFFFF, 0x7F00FF00, 0xC00000FF};
    std::copy(std::begin(px), std::end(px), image.GetBits());
    ASSERT_TRUE(SavePngFile(dir.file("s.png"), image));

    // libpng's own reader sees red 255, green 0, blue 0, alpha 128 for 0x80FF0000.
    png_image check{};
    check.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&check, dir.file("s.png").c_str()));
    check.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> rgba(PNG_IMAGE_SIZE(check));
    // A row stride of 0 lets libpng use the packed width times four.
    ASSERT_TRUE(png_image_finish_read(&check, nullptr, rgba.data(), 0, nullptr));
    EXPECT_EQ(std::vector<png_byte>(rgba.begin(), rgba.begin() + 4), (std::vector<png_byte>{255, 0, 0, 128}));

    const auto back = load(ReadPngImage, dir.file("s.png"));
    ASSERT_TRUE(back);
    // All six pixels come back unchanged, including fully transparent black and the
    // near-transparent 0x01FFFFFF.
    EXPECT_EQ(std::vector<std::uint32_t>(back->GetBits(), back->GetBits() + 6), std::vector<std::uint32_t>(px, px + 6));
}

// Screenshots and the image dump are written in the player's folder: a picture is a new file
// there, whatever stood at its name, and nothing is written through a link.
TEST(PngFile, PicturesAreSavedAsNewFilesNeverThroughALink)
{
    Image image(2, 2);
    std::fill(image.GetBits(), image.GetBits() + 4, 0xFF336699u);
    // Each link kind PlantedLinks offers is tried in a fresh folder.
    for (const test_support::LinkKind kind : test_support::PlantedLinks::kinds()) {
        SCOPED_TRACE(test_support::link_kind_name(kind));
        TempDir dir;
        test_support::PlantedLinks links(dir.file("victims"));
        // Links are planted at exactly the names the two writers are about to use.
        links.plant(dir.file("image7.png"), kind);
        links.plant(dir.file("thumb0001.jpg"), kind);
        ASSERT_TRUE(SavePngFile(dir.file("image7.png"), image));
        ASSERT_TRUE(SaveJpegFile(dir.file("thumb0001.jpg"), image, 80));
        // The link targets keep their content, so neither writer followed a planted link.
        EXPECT_TRUE(links.untouched());
        for (const char* name : {"image7.png", "thumb0001.jpg"})
            EXPECT_FALSE(std::filesystem::is_symlink(dir.file(name))) << name;
        EXPECT_TRUE(load(ReadPngImage, dir.file("image7.png")));
    }
}

TEST(PngFile, WriterAndReaderReportFailure)
{
    TempDir dir;
    Image image(1, 1);
    image.GetBits()[0] = 0;
    // Saving into a folder that does not exist reports failure instead of creating the folder.
    EXPECT_FALSE(SavePngFile(dir.file("no/such/folder/x.png"), image));
    EXPECT_FALSE(ReadPngImage(dir.file("absent.png")));
    write_file(dir.file("text.png"), "not a png file at all");
    EXPECT_FALSE(ReadPngImage(dir.file("text.png")));
}

TEST(JpegReader, GreyAndColourWithinCodecTolerance)
{
    TempDir dir;
    const int w = 16, h = 8;
    ASSERT_TRUE(fixtures::write_jpeg(dir.file("g.jpg"), w, h, 1, std::vector<std::uint8_t>(w * h, 0x40)));
    const auto grey = load(ReadJpegImage, dir.file("g.jpg"));
    ASSERT_TRUE(grey);
    ASSERT_EQ(grey->GetWidth(), w);
    ASSERT_EQ(grey->GetHeight(), h);
    for (int i = 0; i < w * h; ++i)
        EXPECT_EQ(grey->GetBits()[i], 0xFF404040u) << i;  // flat grey is exact

    Image red(w, h);
    // The saved alpha is 0, yet the check below expects 0xFF when the file is read back.
    std::fill(red.GetBits(), red.GetBits() + w * h, 0x00FF0000u);  // alpha is not stored
    ASSERT_TRUE(SaveJpegFile(dir.file("c.jpg"), red, 80));
    const auto colour = load(ReadJpegImage, dir.file("c.jpg"));
    ASSERT_TRUE(colour);
    for (int i = 0; i < w * h; ++i) {
        const std::uint32_t p = colour->GetBits()[i];
        ASSERT_EQ(p >> 24, 0xFFu);
        // Quality 80 is lossy, so red only needs to land at 245 or above, and green and blue at 10
        // or below.
        ASSERT_GE(channel(p, 16), 245) << i;
        ASSERT_LE(channel(p, 8), 10) << i;
        ASSERT_LE(channel(p, 0), 10) << i;
    }
}

// The file decoded by libjpeg one scanline at a time into RGB or grey samples, packed as
// 0xAARRGGBB words: the pixels the reader must give.
std::vector<std::uint32_t> decode_scanlines(const std::string& path)
{
    std::vector<std::uint32_t> out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return out;
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    // output_components is 1 for grey and 3 for colour, matching the two packings below.
    const int w = int(cinfo.output_width), n = cinfo.output_components;
    std::vector<JSAMPLE> line(std::size_t(w) * n);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = line.data();
        jpeg_read_scanlines(&cinfo, &row, 1);
        for (int x = 0; x < w; ++x) {
            const JSAMPLE* p = &line[std::size_t(x) * n];
            // Grey is copied to all three channels: 0x40 times 0x010101 is 0x404040.
            out.push_back(n == 1 ? 0xFF000000u | std::uint32_t(p[0]) * 0x010101u
                                 : 0xFF000000u | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]);
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    return out;
}

TEST(JpegReader, PixelsEqualLibjpegScanlinesForDetailedPictures)
{
    // Odd sizes leave partial blocks and subsampled edges; noise makes every pixel differ.
    TempDir dir;
    // Sizes that are not multiples of 8 or 16 leave partial blocks at the edges.
    const int w = 37, h = 29;
    for (const int components : {1, 3}) {
        std::vector<std::uint8_t> samples(std::size_t(w) * h * components);
        std::uint32_t state = 7;
        for (std::uint8_t& v : samples) {
            // A linear congruential step; bits 16 to 23 of each state become one sample.
            state = state * 214013u + 2531011u;
            v = std::uint8_t(state >> 16);
        }
        const std::string path = dir.file("d" + std::to_string(components) + ".jpg");
        ASSERT_TRUE(fixtures::write_jpeg(path, w, h, components, samples));
        const auto image = load(ReadJpegImage, path);
        ASSERT_TRUE(image);
        const std::vector<std::uint32_t> expected = decode_scanlines(path);
        ASSERT_EQ(expected.size(), std::size_t(w) * h);
        // The reader must match libjpeg pixel for pixel, not just within a tolerance.
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), image->GetBits())) << components;
    }
}

TEST(JpegReader, ArithmeticCodedFlatPictureOfFewBytesIsRead)
{
    // Arithmetic coding packs a flat 1500 x 1500 picture into a few hundred bytes, far more
    // pixels per byte than Huffman coding ever reaches.
    TempDir dir;
    const int w = 1500, h = 1500;
    ASSERT_TRUE(
        fixtures::write_jpeg(dir.file("a.jpg"), w, h, 1, std::vector<std::uint8_t>(std::size_t(w) * h, 0x40), true));
    const std::string bytes = test_support::read_file(dir.file("a.jpg"));
    // This file stores more than 16384 pixels per byte, the same ratio the Huffman file below
    // exceeds, yet this one must still load.
    ASSERT_LT(bytes.size() * 16384, std::size_t(w) * h) << bytes.size();
    const auto image = load(ReadJpegImage, dir.file("a.jpg"));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->GetWidth(), w);
    ASSERT_EQ(image->GetHeight(), h);
    const std::uint32_t* bits = image->GetBits();
    // Every one of the 2,250,000 pixels must be exactly 0xFF404040.
    EXPECT_EQ(std::count(bits, bits + std::size_t(w) * h, 0xFF404040u), std::ptrdiff_t(w) * h);

    // A Huffman-coded file claiming 20000 x 20000 pixels in a few hundred bytes is still
    // refused as damaged before anything is allocated.
    const int big = 20000;
    ASSERT_TRUE(fixtures::write_jpeg(dir.file("h.jpg"), 8, 8, 1, std::vector<std::uint8_t>(64, 0x40)));
    std::string huffman = test_support::read_file(dir.file("h.jpg"));
    // 0xFF 0xC0 is the baseline start-of-frame marker.
    const std::size_t sof = huffman.find("\xFF\xC0", 0, 2);
    ASSERT_NE(sof, std::string::npos);
    // After the two-byte length and one-byte precision come height at +5 and width at +7, both
    // big-endian: 20000 is 0x4E20.
    huffman[sof + 5] = huffman[sof + 7] = char(big >> 8);
    huffman[sof + 6] = huffman[sof + 8] = char(big & 0xFF);
    write_file(dir.file("h.jpg"), huffman);
    // Confirms the patched file is far smaller than one byte per 16384 declared pixels.
    ASSERT_LT(huffman.size() * 16384, std::size_t(big) * big);
    EXPECT_FALSE(ReadJpegImage(dir.file("h.jpg")));
}

TEST(JpegReader, FourComponentsAreRefused)
{
    TempDir dir;
    // libjpeg writes the four components as CMYK, which the reader refuses.
    ASSERT_TRUE(fixtures::write_jpeg(dir.file("k.jpg"), 8, 8, 4, std::vector<std::uint8_t>(8 * 8 * 4, 100)));
    EXPECT_FALSE(ReadJpegImage(dir.file("k.jpg")));
}

TEST(JpegReader, EmptyAndMissingFilesFail)
{
    TempDir dir;
    write_file(dir.file("empty.jpg"), "");
    EXPECT_FALSE(ReadJpegImage(dir.file("empty.jpg")));
    EXPECT_FALSE(ReadJpegImage(dir.file("absent.jpg")));
    Image image(1, 1);
    EXPECT_FALSE(SaveJpegFile(dir.file("no/folder/x.jpg"), image, 80));
}

TEST(JpegReader, TruncatedDataStillGivesTheWholePicture)
{
    TempDir dir;
    const int w = 64, h = 64;
    std::vector<std::uint8_t> samples(w * h * 3);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::uint8_t(i * 31);
    ASSERT_TRUE(fixtures::write_jpeg(dir.file("full.jpg"), w, h, 3, samples));
    const std::string bytes = test_support::read_file(dir.file("full.jpg"));
    // The file is cut to two thirds of its bytes; the reader still returns the full 64 x 64
    // picture.
    write_file(dir.file("cut.jpg"), bytes.substr(0, bytes.size() * 2 / 3));
    const auto image = load(ReadJpegImage, dir.file("cut.jpg"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetWidth(), w);
    EXPECT_EQ(image->GetHeight(), h);
}

TEST(WebpReader, LosslessPixelsAreExact)
{
    TempDir dir;
    const std::vector<std::uint32_t> px = {0x80FF0000, 0x00000000, 0xFF123456, 0x01FFFFFF, 0x7F00FF00, 0xC00000FF};
    write_file(dir.file("p.webp"), fixtures::webp_lossless(3, 2, px));
    const auto image = load(ReadWebpImage, dir.file("p.webp"));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->GetWidth(), 3);
    ASSERT_EQ(image->GetHeight(), 2);
    // Fully transparent pixels may lose their colour in lossless WebP; compare the others.
    for (std::size_t i = 0; i < px.size(); ++i) {
        // Pixels with zero alpha are skipped, since their colour need not survive.
        if (px[i] >> 24) {
            EXPECT_EQ(image->GetBits()[i], px[i]) << i;
        }
    }
    // The fully transparent pixel must still come back with alpha 0.
    EXPECT_EQ(image->GetBits()[1] >> 24, 0u);

    // The RIFF and WEBP tags are present but no valid chunk follows, so decoding fails.
    write_file(dir.file("bad.webp"), "RIFF\x10\x00\x00\x00WEBPnothing");
    EXPECT_FALSE(ReadWebpImage(dir.file("bad.webp")));
    EXPECT_FALSE(ReadWebpImage(dir.file("absent.webp")));
}

TEST(J2kReader, FailsWhenTheLibraryIsAbsentOrTheFileIsNotJpeg2000)
{
    TempDir dir;
    write_file(dir.file("x.j2k"), "definitely not a code stream");
    // Closing first makes the reader run with no library loaded, and it must fail.
    CloseJPEG2000();
    EXPECT_FALSE(IsJPEG2000Loaded());
    EXPECT_FALSE(ReadJ2kImage(dir.file("x.j2k")));
    InitJPEG2000();
    // Once the library is loaded, the file must fail on its content alone.
    EXPECT_FALSE(ReadJ2kImage(dir.file("x.j2k")));
    EXPECT_FALSE(ReadJ2kImage(dir.file("absent.jp2")));
    // Closes the library again so later tests find it unloaded.
    CloseJPEG2000();
}
