/*
 * Tests for the TGA and GIF readers: each test builds file bytes with the fixture writers, writes
 * them into a temporary folder, reads them back through ReadTgaImage or ReadGifImage, and compares
 * the result word by word. Pixels are 32-bit words with alpha in the top byte; a GIF palette
 * colour comes back with alpha 0xFF, and a transparent or out-of-table index comes back as 0. Many
 * tests patch header bytes at fixed offsets, or splice hand-packed code streams in after the image
 * descriptor, to check what the readers refuse or how far they decode.
 */
#include "imagelib/image_fixtures.h"
#include "imagelib/image_lib.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ImageLib;
using test_support::TempDir;
using test_support::write_file;

namespace {

std::vector<std::uint32_t> pixels_of(const Image& image)
{
    // Copies width * height words from the start of the bits, so it assumes rows are packed with
    // no padding; the vector can then be compared with the expected list in one step.
    return std::vector<std::uint32_t>(image.GetBits(), image.GetBits() + image.GetWidth() * image.GetHeight());
}

std::unique_ptr<Image> read_tga(const TempDir& dir, const std::string& bytes)
{
    write_file(dir.file("t.tga"), bytes);
    // Both helpers write to the same file name each time, so a test that calls them in a loop
    // overwrites the previous file; the unique_ptr takes ownership of the returned image, and a
    // null return reads as false.
    return std::unique_ptr<Image>(ReadTgaImage(dir.file("t.tga")));
}

std::unique_ptr<Image> read_gif(const TempDir& dir, const std::string& bytes)
{
    write_file(dir.file("g.gif"), bytes);
    return std::unique_ptr<Image>(ReadGifImage(dir.file("g.gif")));
}

// colours palette entries, entry i being i * step + offset.
std::vector<std::uint32_t> ramp_palette(int colours, std::uint32_t step, std::uint32_t offset = 0)
{
    // A count of zero gives an empty palette; the products wrap modulo 2^32, so large steps are
    // fine.
    std::vector<std::uint32_t> palette(static_cast<std::size_t>(colours));
    for (int i = 0; i < colours; ++i)
        palette[std::size_t(i)] = std::uint32_t(i) * step + offset;
    return palette;
}

// count pixel indices, index i being pick(i, r) with r a fresh pseudo-random word.
template <class Pick>
std::vector<std::uint8_t> indices(std::size_t count, std::uint32_t seed, Pick pick)
{
    std::vector<std::uint8_t> idx(count);
    for (std::size_t i = 0; i < count; ++i) {
        // One linear congruential step that wraps modulo 2^32 because seed is unsigned; the same
        // seed always yields the same indices, so a failing pixel can be reproduced. pick sees the
        // updated word, never the seed itself.
        seed = seed * 1103515245 + 12345;
        // pick's result is truncated to 8 bits, so callers keep it below the palette size
        // themselves.
        idx[i] = std::uint8_t(pick(i, seed));
    }
    return idx;
}

}  // namespace

TEST(TgaReader, BottomUpRowsGiveExactPixels)
{
    TempDir dir;
    // Top row, then bottom row; bottom-left is stored first as bytes 1, 2, 3, 4.
    const std::vector<std::uint32_t> px = {0x11223344, 0x55667788, 0x04030201, 0xFF00FF00};
    const auto image = read_tga(dir, fixtures::tga(2, 2, px));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetWidth(), 2);
    EXPECT_EQ(image->GetHeight(), 2);
    EXPECT_EQ(pixels_of(*image), px);
    // Index 2 is row 1, column 0 of the 2 x 2 picture: the bottom-left pixel, which the bottom-up
    // file stores first.
    EXPECT_EQ(image->GetBits()[2], 0x04030201u);  // alpha 4, red 3, green 2, blue 1
}

TEST(TgaReader, ImageIdIsSkippedAndTopDownOriginHonoured)
{
    TempDir dir;
    const std::vector<std::uint32_t> px = {1, 2, 3, 4, 5, 6};
    // The extra arguments are bits per pixel 32, image type 2 and an image id the reader must step
    // over before the pixels.
    auto image = read_tga(dir, fixtures::tga(3, 2, px, 32, 2, "an image id"));
    ASSERT_TRUE(image);
    EXPECT_EQ(pixels_of(*image), px);
    // Same pixels written with a top-down origin; the reader must give the same order either way.
    image = read_tga(dir, fixtures::tga(3, 2, px, 32, 2, "", true));
    ASSERT_TRUE(image);
    EXPECT_EQ(pixels_of(*image), px);
}

TEST(TgaReader, EveryOriginGivesTheSamePicture)
{
    TempDir dir;
    // 3 x 2 with every pixel different, so a mirrored row or a flipped image shows.
    const std::vector<std::uint32_t> px = {0xFF000001, 0xFF000002, 0xFF000003, 0x80000004, 0x80000005, 0x80000006};
    for (const bool topDown : {false, true})
        for (const bool rightToLeft : {false, true}) {
            const auto image = read_tga(dir, fixtures::tga(3, 2, px, 32, 2, "", topDown, rightToLeft));
            ASSERT_TRUE(image) << topDown << rightToLeft;
            EXPECT_EQ(pixels_of(*image), px) << "top down " << topDown << ", right to left " << rightToLeft;
        }
    // The bytes themselves: a right-to-left, bottom-up file stores the bottom-right pixel first.
    const std::string bytes = fixtures::tga(3, 2, px, 32, 2, "", false, true);
    // Byte 17 is the TGA image descriptor; bits 4 and 5 (mask 0x30) hold the origin, and 0x10 here
    // is the right-to-left flag with bottom-up order.
    EXPECT_EQ(std::uint8_t(bytes[17]) & 0x30, 0x10);
    // With no image id the pixels start at byte 18; the bottom-right pixel 0x80000006 is stored
    // first, low byte 0x06 first.
    EXPECT_EQ(std::uint8_t(bytes[18]), 0x06);
}

TEST(TgaReader, RefusesWhatItCannotRead)
{
    TempDir dir;
    const std::vector<std::uint32_t> px(4, 0xFFFFFFFF);
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string colourMapped = fixtures::tga(2, 2, px);
    // Byte 1 is the colour map type; setting it to 1 keeps image type 2 but claims a colour map is
    // present.
    colourMapped[1] = 1;
    const std::string full = fixtures::tga(2, 2, px);
    const Case cases[] = {
        {"24-bit", fixtures::tga(2, 2, px, 24)},
        {"run-length encoded", fixtures::tga(2, 2, px, 32, 10)},
        {"colour-mapped type", fixtures::tga(2, 2, px, 32, 1)},
        {"colour map present", colourMapped},
        {"pixels missing", full.substr(0, full.size() - 1)},
        {"header only", full.substr(0, 18)},
        {"header cut", full.substr(0, 10)},
        {"zero width", fixtures::tga(0, 2, {})},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(read_tga(dir, c.bytes)) << c.what;
    // A file that does not exist also gives null, not a crash.
    EXPECT_FALSE(ReadTgaImage(dir.file("missing.tga")));
}

TEST(TgaReader, SizeBeyondTheFileIsRefused)
{
    TempDir dir;
    std::string bytes = fixtures::tga(2, 2, std::vector<std::uint32_t>(4, 7));
    // Bytes 12 and 14 are the low bytes of width and height, so the header claims 255 x 255, i.e.
    // 260100 bytes of 32-bit pixels, while the file holds only 16.
    bytes[12] = char(0xFF);  // width 255, pixels for 2
    bytes[14] = char(0xFF);
    EXPECT_FALSE(read_tga(dir, bytes));
}

TEST(GifReader, PlainImageGivesPaletteColours)
{
    TempDir dir;
    const std::vector<std::uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    std::vector<std::uint8_t> idx(7 * 5);
    for (std::size_t i = 0; i < idx.size(); ++i)
        idx[i] = std::uint8_t((i * 7 / 3) % 4);
    const auto image = read_gif(dir, fixtures::gif(7, 5, palette, idx));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->GetWidth(), 7);
    ASSERT_EQ(image->GetHeight(), 5);
    for (std::size_t i = 0; i < idx.size(); ++i)
        ASSERT_EQ(image->GetBits()[i], 0xFF000000u | palette[idx[i]]) << i;
}

TEST(GifReader, LongRepetitiveDataUsesStringsAndClears)
{
    // Enough pixels to fill the code table several times, with runs that make long strings.
    TempDir dir;
    const std::vector<std::uint32_t> palette = ramp_palette(256, 0x010203);
    const int w = 300, h = 200;
    const std::vector<std::uint8_t> idx = indices(
        std::size_t(w * h), 1, [](std::size_t i, std::uint32_t r) { return (i / 37) % 3 == 0 ? r >> 24 : i % 11; });
    fixtures::GifOptions o;
    o.minCodeSize = 8;
    // A local colour table moves the palette after the image descriptor, so this test also covers
    // reading that table.
    o.localTable = true;
    const auto image = read_gif(dir, fixtures::gif(w, h, palette, idx, o));
    ASSERT_TRUE(image);
    for (std::size_t i = 0; i < idx.size(); ++i)
        ASSERT_EQ(image->GetBits()[i], 0xFF000000u | palette[idx[i]]) << i;
}

TEST(GifReader, TransparentIndexAndIndicesOutsideTheTableAreClear)
{
    TempDir dir;
    // Six colours, so the table holds 8 entries; indices 9 and 200 lie outside it.
    const std::vector<std::uint32_t> palette = {0x101010, 0x202020, 0x303030, 0x404040, 0x505050, 0x606060};
    // Index 5 is the transparent one and gives 0, as do 9 and 200; the remaining indices map to
    // their palette colours.
    const std::vector<std::uint8_t> idx = {5, 1, 5, 2, 9, 200, 0, 5};
    fixtures::GifOptions o;
    o.transparent = 5;
    // A code size of 8 is needed so that indices up to 200 can be coded at all.
    o.minCodeSize = 8;
    const auto image = read_gif(dir, fixtures::gif(4, 2, palette, idx, o));
    ASSERT_TRUE(image);
    const std::vector<std::uint32_t> expected = {0, 0xFF202020, 0, 0xFF303030, 0, 0, 0xFF101010, 0};
    EXPECT_EQ(pixels_of(*image), expected);
}

TEST(GifReader, InterlacedRowsLandInPlace)
{
    TempDir dir;
    std::vector<std::uint32_t> palette(16);
    for (int i = 0; i < 16; ++i)
        palette[std::size_t(i)] = std::uint32_t(i * 0x111111);
    std::vector<std::uint8_t> idx(3 * 16);
    for (int r = 0; r < 16; ++r)
        for (int x = 0; x < 3; ++x)
            idx[std::size_t(r * 3 + x)] = std::uint8_t(r);
    fixtures::GifOptions o;
    o.interlaced = true;
    o.minCodeSize = 4;
    const auto image = read_gif(dir, fixtures::gif(3, 16, palette, idx, o));
    ASSERT_TRUE(image);
    // Column 1 only: every pixel in a row has the same index, so one column shows whether the row
    // landed where it belongs.
    for (int r = 0; r < 16; ++r)
        EXPECT_EQ(image->GetBits()[r * 3 + 1], 0xFF000000u | palette[std::size_t(r)]) << r;

    // Cut after 4 stored rows: rows 0, 8, 4 and 12 are decoded, nothing else.
    o.literalOnly = true;
    std::string bytes = fixtures::gif(3, 16, palette, idx, o);
    std::vector<std::uint8_t> stored;
    // Interlaced GIF rows are stored by pass: every eighth row from 0, then every eighth from 4,
    // so with 16 rows the first four stored rows are 0, 8, 4 and 12.
    const int order[] = {0, 8, 4, 12};
    for (int r : order)
        stored.insert(stored.end(), idx.begin() + r * 3, idx.begin() + r * 3 + 3);
    const std::string codes = fixtures::lzw(stored, 4, true, true);
    // Keeps everything up to the end of the 10-byte image descriptor and drops the generated image
    // data.
    std::string head = bytes.substr(0, bytes.find("\x2C\x00\x00\x00\x00", 0, 5) + 10);
    // Minimum code size 4, then a single sub-block holding the truncated codes, then a block
    // terminator; the file has no trailer.
    head.push_back(4);
    head.push_back(char(codes.size() - 1));  // drop the end code's last byte: data ends mid-row
    head += codes.substr(0, codes.size() - 1);
    head.push_back(0);
    const auto cut = read_gif(dir, head);
    ASSERT_TRUE(cut);
    for (int r = 0; r < 16; ++r) {
        const bool decoded = r == 0 || r == 8 || r == 4 || r == 12;
        // Rows never reached stay 0, so the reader returns a partly filled image instead of
        // refusing the file.
        EXPECT_EQ(cut->GetBits()[r * 3], decoded ? 0xFF000000u | palette[std::size_t(r)] : 0u) << r;
    }
}

TEST(GifReader, EveryMinimumCodeSizeFromOneToEight)
{
    TempDir dir;
    for (int bits = 1; bits <= 8; ++bits) {
        // colours is 2^bits, so each pass fills the whole table the code size allows, from 2
        // colours up to 256.
        const std::size_t colours = std::size_t(1) << bits;
        const std::vector<std::uint32_t> palette = ramp_palette(int(colours), 0x010305, 7);
        // Runs and noise, enough codes to widen them several times.
        const int w = 61, h = 37;
        const std::vector<std::uint8_t> idx = indices(
            std::size_t(w * h), 99u + std::uint32_t(bits),
            [&](std::size_t i, std::uint32_t r) { return (i / 5) % 4 == 0 ? (r >> 20) % colours : (i / 3) % colours; });
        fixtures::GifOptions o;
        o.minCodeSize = bits;
        const auto image = read_gif(dir, fixtures::gif(w, h, palette, idx, o));
        ASSERT_TRUE(image) << bits;
        for (std::size_t i = 0; i < idx.size(); ++i)
            ASSERT_EQ(image->GetBits()[i], 0xFF000000u | palette[idx[i]]) << bits << " bits, pixel " << i;
    }
}

TEST(GifReader, MinimumCodeSizeOneWidensAfterTheFirstCode)
{
    // Written out by hand: clear (2 bits), 0 (2 bits); the first free code, 4, needs 3 bits, so
    // 1, 4, 4 and the end code follow in 3 bits each. Pixels 0 1 0 1 0 1.
    TempDir dir;
    // The generated pixels are discarded; only the header, palette and descriptor are kept.
    std::string bytes = fixtures::gif(6, 1, {0x0000FF, 0xFFFF00}, {0, 0, 0, 0, 0, 0});
    const std::size_t descriptor = bytes.find("\x2C\x00\x00\x00\x00", 0, 5);
    std::string file = bytes.substr(0, descriptor + 10);
    // Appends the hand-packed data described above after the descriptor, so only the code stream
    // differs from what the encoder would write.
    file += std::string("\x01\x02\x12\x72\x00\x3B", 6);
    const auto image = read_gif(dir, file);
    ASSERT_TRUE(image);
    // Index 0 is blue and index 1 yellow, each with alpha 0xFF added.
    const std::uint32_t b = 0xFF0000FF, y = 0xFFFFFF00;
    EXPECT_EQ(pixels_of(*image), (std::vector<std::uint32_t>{b, y, b, y, b, y}));
}

TEST(GifReader, DecodingGoesOnWithAFullTableWithoutClear)
{
    // The encoder fills all 4096 codes and then keeps using the table as it stands, never
    // sending a clear: every pixel must arrive.
    TempDir dir;
    const std::vector<std::uint32_t> palette = ramp_palette(256, 0x030507);
    const int w = 256, h = 160;
    const std::vector<std::uint8_t> idx = indices(
        std::size_t(w * h), 5, [](std::size_t i, std::uint32_t r) { return (r >> 24) % 6 + (i / 997) % 3; });
    fixtures::GifOptions o;
    o.minCodeSize = 8;
    // Without clears the encoder keeps coding once the table reaches its 4096 entries, and the
    // reader must not lose the codes that follow.
    o.clears = false;
    const std::string bytes = fixtures::gif(w, h, palette, idx, o);
    const auto image = read_gif(dir, bytes);
    ASSERT_TRUE(image);
    for (std::size_t i = 0; i < idx.size(); ++i)
        ASSERT_EQ(image->GetBits()[i], 0xFF000000u | palette[idx[i]]) << i;

    // Literal codes only, 64 x 64 of one colour: 4090 codes fill the table, the rest follow.
    o = {};
    o.clears = false;
    o.literalOnly = true;
    const auto flat = read_gif(
        dir, fixtures::gif(64, 64, {0x000000, 0xFFFFFF, 0x808080, 0x404040}, std::vector<std::uint8_t>(64 * 64, 1), o));
    ASSERT_TRUE(flat);
    EXPECT_EQ(pixels_of(*flat), std::vector<std::uint32_t>(64 * 64, 0xFFFFFFFFu));
}

TEST(GifReader, RefusesBrokenFiles)
{
    TempDir dir;
    const std::vector<std::uint32_t> palette = {0, 0xFFFFFF};
    const std::string good = fixtures::gif(2, 2, palette, {0, 1, 1, 0});
    // Checks that the unpatched file reads, so each refusal below comes from its one change.
    ASSERT_TRUE(read_gif(dir, good));
    std::string gif88 = good;
    // Byte 4 is the second digit of the version in the signature.
    gif88[4] = '8';
    std::string zeroWidth = fixtures::gif(0, 2, palette, {});
    const std::size_t descriptor = good.find("\x2C\x00\x00\x00\x00", 0, 5);
    // Cuts the file just before the image descriptor and ends it there with the trailer.
    std::string noImage = good.substr(0, descriptor) + "\x3B";
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string codeSize0 = good, codeSize9 = good;
    // descriptor + 10 is the byte right after the descriptor, the LZW minimum code size; 0 and 9
    // lie outside the 1 to 8 the reader accepts.
    codeSize0[descriptor + 10] = 0;
    codeSize9[descriptor + 10] = 9;
    const Case cases[] = {
        {"signature GIF88a", gif88},
        {"minimum code size 0", codeSize0},
        {"minimum code size 9", codeSize9},
        {"ends after the header", good.substr(0, 13)},
        {"ends after the signature", good.substr(0, 6)},
        {"zero width", zeroWidth},
        {"trailer before any image", noImage},
        {"ends inside the descriptor", good.substr(0, descriptor + 5)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(read_gif(dir, c.bytes)) << c.what;
}

TEST(GifReader, TableCodeRightAfterClearEndsTheImage)
{
    TempDir dir;
    const std::vector<std::uint32_t> palette = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF};
    // With code size 2, code 4 is clear, 5 is end and 6 is the first table code.
    std::string bytes = fixtures::gif(2, 1, palette, {1, 2});
    // Replace the image data by: clear (4), then code 6, a table code nothing defined yet.
    const std::size_t descriptor = bytes.find("\x2C\x00\x00\x00\x00", 0, 5);
    std::string head = bytes.substr(0, descriptor + 10);
    head += "\x02\x02";                  // minimum code size 2, a 2-byte sub-block
    // 4 | (6 << 3) is 4 + 48 = 52: the first 3-bit code in the low bits, the second above it.
    head.push_back(char(4 | (6 << 3)));  // 3-bit codes 4 and 6
    head.push_back(0);
    head += std::string("\x00\x3B", 2);
    const auto image = read_gif(dir, head);
    ASSERT_TRUE(image);
    // The image still comes back, but decoding stops at the undefined code and leaves both pixels
    // 0.
    EXPECT_EQ(image->GetBits()[0], 0u);
    EXPECT_EQ(image->GetBits()[1], 0u);
}

TEST(GifReader, HugeDimensionsInATinyFileAreRefused)
{
    TempDir dir;
    std::string bytes = fixtures::gif(2, 2, {0, 0xFFFFFF}, {0, 1, 1, 0});
    const std::size_t descriptor = bytes.find("\x2C\x00\x00\x00\x00", 0, 5);
    // descriptor + 5 to + 8 hold the width and height; all four bytes set give 65535 x 65535, far
    // more pixels than the file could code.
    bytes[descriptor + 5] = char(0xFF);
    bytes[descriptor + 6] = char(0xFF);
    bytes[descriptor + 7] = char(0xFF);
    bytes[descriptor + 8] = char(0xFF);
    EXPECT_FALSE(read_gif(dir, bytes));
}
