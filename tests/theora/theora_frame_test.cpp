// Theora frame conversion: the five integer tables, the colour formula and the byte layout of
// each of the thirteen output modes.
#include "theora/theora_frame.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// A 2 x 2 picture with one chroma sample, converted in a mode; buffers start as 255.
std::vector<unsigned char> convert_block(int mode, unsigned char y, unsigned char cb, unsigned char cr)
{
    // Each plane is width, height, stride, data. The single 1 x 1 chroma sample serves the whole 2
    // x 2 luma block, so all four pixels come out in one colour.
    unsigned char luma[4] = {y, y, y, y};
    unsigned char u[1] = {cb};
    unsigned char v[1] = {cr};
    th_ycbcr_buffer planes;
    planes[0] = {2, 2, 2, luma};
    planes[1] = {1, 1, 1, u};
    planes[2] = {1, 1, 1, v};
    std::vector<unsigned char> out(static_cast<std::size_t>(theora_bytes_per_pixel(mode)) * 4, 255);
    // The picture starts at offset 0,0 and is 2 x 2. The output stride is 2 pixels, so the two
    // rows sit back to back.
    theora_convert(planes, 0, 0, 2, 2, mode, out.data(), 2);
    return out;
}

std::array<int, 3> rgb(unsigned char y, unsigned char cb, unsigned char cr)
{
    const std::vector<unsigned char> out = convert_block(TH_RGB, y, cb, cr);
    // Only the first pixel is read, since all four share one colour.
    return {out[0], out[1], out[2]};
}

}  // namespace

TEST(TheoraTables, ValuesAreTheProductsTruncatedTowardZero)
{
    const TheoraConversionTables& t = theora_conversion_tables();
    // Index 16 is the luma table's zero point and index 128 the chroma tables' zero point. The
    // entries at 0 and 255 show both signs truncated toward zero.
    EXPECT_EQ(t.luma[16], 0);
    EXPECT_EQ(t.luma[0], -152575);    // -16 x 9535.988 = -152575.808
    EXPECT_EQ(t.luma[255], 2279101);  // 239 x 9535.988 = 2279101.132
    EXPECT_EQ(t.cr_to_red[0], -1673591);
    EXPECT_EQ(t.cb_to_green[255], 406853);
    EXPECT_EQ(t.cr_to_green[0], -852556);
    EXPECT_EQ(t.cb_to_blue[255], 2099558);
    EXPECT_EQ(t.cb_to_blue[128], 0);
}

TEST(TheoraConversion, GreysAndASaturatedRed)
{
    EXPECT_EQ(rgb(16, 128, 128), (std::array<int, 3>{0, 0, 0}));
    // Grey 128 gives 130: (128 - 16) scaled by about 1.164 is 130.4, truncated. 235 gives 219 x
    // 1.164 = 254.9, so 254, and only 255 reaches full white through clamping.
    EXPECT_EQ(rgb(128, 128, 128), (std::array<int, 3>{130, 130, 130}));
    EXPECT_EQ(rgb(235, 128, 128), (std::array<int, 3>{254, 254, 254}));
    EXPECT_EQ(rgb(255, 128, 128), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(rgb(81, 90, 240), (std::array<int, 3>{254, 0, 0}));
}

TEST(TheoraConversion, EachModeWritesItsLayoutAndKeepsTheRest)
{
    // Y 81, Cb 90, Cr 240 converts to red 254, green 0, blue 0 (checked above); K = kept 255.
    const int R = 254, G = 0, B = 0, Y = 81, U = 90, V = 240, K = 255;
    // Indexed by mode, with entry 0 empty. Each entry is one pixel's bytes, expected repeated for
    // all four pixels.
    const std::vector<std::vector<int>> layouts = {
        {},  {R, G, B}, {R, G, B, K}, {K, R, G, B}, {B, G, R}, {B, G, R, K}, {K, B, G, R},
        {Y}, {Y, Y, Y}, {Y, Y, Y, K}, {K, Y, Y, Y}, {Y, U, V}, {Y, U, V, K}, {K, Y, U, V},
    };
    for (int mode = 1; mode <= 13; ++mode) {
        const std::vector<unsigned char> out = convert_block(mode, Y, U, V);
        const std::vector<int>& pixel = layouts[mode];
        // The buffer was sized from theora_bytes_per_pixel, so this also checks that it agrees
        // with the layout's length.
        ASSERT_EQ(out.size(), pixel.size() * 4) << "mode " << mode;
        for (std::size_t i = 0; i < out.size(); ++i)
            EXPECT_EQ(out[i], pixel[i % pixel.size()]) << "mode " << mode << " byte " << i;
    }
    EXPECT_EQ(theora_bytes_per_pixel(0), 0);
    EXPECT_EQ(theora_bytes_per_pixel(14), 0);
}

TEST(TheoraConversion, ChromaServesTwoByTwoBlocksAndRowsFollowTheStride)
{
    // 4 x 2 picture, two chroma samples: grey on the left, red on the right; stride 8.
    unsigned char luma[8] = {128, 128, 81, 81, 128, 128, 81, 81};
    // Columns 0 and 1 of both rows take chroma sample 0 (grey), and columns 2 and 3 take sample 1
    // (red).
    unsigned char u[2] = {128, 90};
    unsigned char v[2] = {128, 240};
    th_ycbcr_buffer planes;
    planes[0] = {4, 2, 4, luma};
    planes[1] = {2, 1, 2, u};
    planes[2] = {2, 1, 2, v};
    // A stride of 8 pixels in BGRX is 32 bytes a row. Bytes 16 to 31 of each row lie past the
    // 4-pixel picture and must keep their 7.
    std::vector<unsigned char> out(4 * 8 * 2, 7);
    theora_convert(planes, 0, 0, 4, 2, TH_BGRX, out.data(), 8);
    for (int row = 0; row < 2; ++row) {
        const unsigned char* p = out.data() + row * 32;
        // In BGRX, byte 0 is pixel 0's blue (grey 130) and byte 2 is a pixel's red. Pixel 1 is
        // grey, pixel 2 is red 254, pixel 3's blue is 0, and pixel 3's X byte is left alone.
        EXPECT_EQ(p[0], 130);
        EXPECT_EQ(p[4 + 2], 130);
        EXPECT_EQ(p[8 + 2], 254);
        EXPECT_EQ(p[12 + 0], 0);
        EXPECT_EQ(p[12 + 3], 7) << "kept byte";
        EXPECT_EQ(p[16], 7) << "past the picture, inside the stride";
    }
}
