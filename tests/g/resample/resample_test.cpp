/*
 * Tests ImageRow::resize, which rebuilds an image at a new width and height from a source image
 * under a ResampleMode. It covers exact same-size copies, the wrap and clamp families of area
 * modes, colour-keyed sources, point sampling and index images, an unknown mode, resizing in
 * place, and a fill that throws. Images are built by the reference image helper and compared
 * through values, which reads pixels row by row.
 */
#include "g/resample/resample.h"

#include "g/image/image_row.h"
#include "g/pixel_reference.h"
#include "velto/errors/exception.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace velto::g;

namespace {

using pixel_reference::image;

// Reads row by row into one flat vector, so comparisons check pixel order as well as content.
std::vector<uint32_t> values(Image& img)
{
    std::vector<uint32_t> out;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            out.push_back(img.get_pixel(x, y));
    return out;
}

// Repeats v in the three low bytes, so grey(40) is 0x282828.
uint32_t grey(uint32_t v) { return v * 0x010101u; }

std::vector<uint32_t> greys(std::initializer_list<uint32_t> list)
{
    std::vector<uint32_t> out;
    for (uint32_t v : list)
        out.push_back(grey(v));
    return out;
}

}  // namespace

// A same-size resize keeps the type and colour key and copies every pixel exactly, key pixels
// included.
TEST(Resample, SameSizeCopiesExactlyWithTheKey)
{
    auto src = image(pel_type::rgb565, 2, 2, {0xF81F, 0x1234, 0x07E0, 0xF81F});
    src->set_color_key(0xF81F);
    ImageRow dst;
    dst.resize(*src, 2, 2, ResampleMode::wrap);
    EXPECT_EQ(dst.type(), pel_type::rgb565);
    EXPECT_TRUE(dst.key_on());
    EXPECT_EQ(dst.key_pixel(), 0xF81Fu);
    EXPECT_EQ(values(dst), values(*src));

    src->resize(*src, 2, 2, ResampleMode::clamp);  // in place, same size: nothing changes
    EXPECT_EQ(values(*src), (std::vector<uint32_t>{0xF81F, 0x1234, 0x07E0, 0xF81F}));
}

TEST(Resample, AreaModesOnTheWorkedRows)
{
    struct Case {
        const char* what;
        int type, sw, sh;
        std::vector<uint32_t> src;
        int dw, dh;
        uint32_t mode;
        std::vector<uint32_t> expected;
    };
    // Alternating black and opaque white in each row of a 2x2 Rgba8888 image.
    const std::vector<uint32_t> stripes = {0x00000000, 0xFFFFFFFF, 0x00000000, 0xFFFFFFFF};
    // Four identical rows of 0, 40, 80, 120, so resampling only in y should leave every row
    // unchanged.
    std::vector<uint32_t> ramp4;
    for (int r = 0; r < 4; ++r)
        for (uint32_t v : {0u, 40u, 80u, 120u})
            ramp4.push_back(grey(v));
    // In wrap, the four outputs sit at steps of 2/4 = 0.5 across the source, so the last one, at
    // 1.5, blends white with column 0; 0xFF/2 truncates to 0x7F. Clamp steps by (2-1)/4 = 0.25, so
    // 0.25*255 = 63.75 gives 0x3F and 0.75*255 = 191.25 gives 0xBF. In "whole pixels", the 2x2
    // block 10, 20, 50, 60 averages to 35 and 30, 41, 70, 80 averages to 55.25, so 55. In "1-bit
    // alpha", three set alpha bits of four average 0.75, which gives 0.
    const Case cases[] = {
        {"wrap: last pixel blends with the first",
         pel_type::rgba8888,
         2,
         2,
         stripes,
         4,
         2,
         ResampleMode::wrap,
         {0, 0x7F7F7F7F, 0xFFFFFFFF, 0x7F7F7F7F, 0, 0x7F7F7F7F, 0xFFFFFFFF, 0x7F7F7F7F}},
        {"clamp spreads over width - 1",
         pel_type::rgba8888,
         2,
         2,
         stripes,
         4,
         2,
         ResampleMode::clamp,
         {0, 0x3F3F3F3F, 0x7F7F7F7F, 0xBFBFBFBF, 0, 0x3F3F3F3F, 0x7F7F7F7F, 0xBFBFBFBF}},
        {"wrap_x wraps x like wrap",
         pel_type::rgba8888,
         2,
         2,
         stripes,
         4,
         2,
         ResampleMode::wrap_x,
         {0, 0x7F7F7F7F, 0xFFFFFFFF, 0x7F7F7F7F, 0, 0x7F7F7F7F, 0xFFFFFFFF, 0x7F7F7F7F}},
        {"wrap_y spreads x",
         pel_type::rgba8888,
         2,
         2,
         stripes,
         4,
         2,
         ResampleMode::wrap_y,
         {0, 0x3F3F3F3F, 0x7F7F7F7F, 0xBFBFBFBF, 0, 0x3F3F3F3F, 0x7F7F7F7F, 0xBFBFBFBF}},
        {"3 to 2 columns", pel_type::rgb888, 3, 1, greys({0, 90, 255}), 2, 1, ResampleMode::clamp, greys({45, 213})},
        {"3 to 2 columns, wrap", pel_type::rgb888, 3, 1, greys({0, 90, 255}), 2, 1, ResampleMode::wrap,
         greys({45, 213})},
        {"whole pixels", pel_type::rgb888, 4, 2, greys({10, 20, 30, 41, 50, 60, 70, 80}), 2, 1, ResampleMode::clamp,
         greys({35, 55})},
        {"width kept but resampled", pel_type::rgb888, 4, 4, ramp4, 4, 3, ResampleMode::clamp,
         greys({0, 35, 70, 90, 0, 35, 70, 90, 0, 35, 70, 90})},
        {"halving takes whole pixels", pel_type::rgb888, 4, 4, ramp4, 4, 2, ResampleMode::clamp,
         greys({0, 40, 80, 120, 0, 40, 80, 120})},
        {"1-bit alpha truncates",
         pel_type::rgba5551,
         2,
         2,
         {0xFFFF, 0xFFFF, 0xFFFF, 0x7FFF},
         1,
         1,
         ResampleMode::wrap,
         {0x7FFF}},
        {"one column wide reads nothing beside it", pel_type::rgb888, 1, 2, greys({10, 30}), 3, 1, ResampleMode::clamp,
         greys({20, 20, 20})},
    };
    // Each case checks the new size, that the type is kept, and every pixel.
    for (const Case& k : cases) {
        auto src = image(k.type, k.sw, k.sh, k.src);
        ImageRow dst;
        dst.resize(*src, k.dw, k.dh, k.mode);
        ASSERT_EQ(dst.width(), k.dw) << k.what;
        ASSERT_EQ(dst.height(), k.dh) << k.what;
        EXPECT_EQ(dst.type(), k.type) << k.what;
        EXPECT_EQ(values(dst), k.expected) << k.what;
    }
}

// Three keys and one green pixel shrink to green alone, with no key mixed in. Four keys give the
// key back.
TEST(Resample, KeyedSourcesNeverMixTheKey)
{
    const uint32_t key = 0xF81F;
    auto three_keys = image(pel_type::rgb565, 2, 2, {key, key, 0x07E0, key});
    three_keys->set_color_key(key);
    ImageRow dst;
    dst.resize(*three_keys, 1, 1, ResampleMode::clamp);
    EXPECT_EQ(dst.get_pixel(0, 0), 0x07E0u);

    auto all_keys = image(pel_type::rgb565, 2, 2, {key, key, key, key});
    all_keys->set_color_key(key);
    dst.resize(*all_keys, 1, 1, ResampleMode::wrap);
    EXPECT_EQ(dst.get_pixel(0, 0), key);

    // Rgba8888 keyed with magenta at alpha 0: the key counts as opaque magenta.
    auto rgba = image(pel_type::rgba8888, 2, 1, {0xFFFF00FF, 0x00FF00FF});
    rgba->set_color_key(0x00FF00FF);
    dst.resize(*rgba, 1, 1, ResampleMode::wrap_x);
    EXPECT_EQ(dst.get_pixel(0, 0), 0x00FF00FFu);  // the opaque one dropped, the clear one kept
    // Four opaque magenta pixels resample to themselves rather than to the key.
    auto opaque = image(pel_type::rgba8888, 2, 2, {0xFFFF00FF, 0xFFFF00FF, 0xFFFF00FF, 0xFFFF00FF});
    opaque->set_color_key(0x00FF00FF);
    dst.resize(*opaque, 1, 1, ResampleMode::wrap);
    EXPECT_EQ(dst.get_pixel(0, 0), 0xFFFF00FFu);
}

// Point sampling uses the nearest-centre rule. Five columns to two take source columns 1 and 3,
// holding values 2 and 4. For Rgbx8888 the filler byte comes back 0.
TEST(Resample, PointSamplingAndIndexedImages)
{
    auto src = image(pel_type::rgb888, 5, 1, {1, 2, 3, 4, 5});
    ImageRow dst;
    dst.resize(*src, 2, 1, ResampleMode::point);
    EXPECT_EQ(values(dst), (std::vector<uint32_t>{2, 4}));
    auto three = image(pel_type::rgbx8888, 3, 1, {0x10000001, 0x20000002, 0x30000003});
    dst.resize(*three, 7, 1, ResampleMode::point);
    EXPECT_EQ(values(dst), (std::vector<uint32_t>{1, 1, 2, 2, 2, 3, 3}));

    // Type 9 is point-sampled in every mode.
    auto idx = image(pel_type::index8, 4, 1, {10, 20, 30, 40});
    dst.resize(*idx, 2, 1, ResampleMode::wrap);
    // The columns follow the same 1-and-3 rule as the point case above, even though the mode is
    // wrap.
    EXPECT_EQ(values(dst), (std::vector<uint32_t>{20, 40}));
}

TEST(Resample, UnknownModeWritesNothingAndInPlaceWorks)
{
    auto src = image(pel_type::rgb565, 2, 2, {1, 2, 3, 4});
    ImageRow dst;
    // With mode 5 the destination still receives the new size and the source type.
    dst.resize(*src, 4, 4, 5);
    EXPECT_EQ(dst.width(), 4);
    EXPECT_EQ(dst.type(), pel_type::rgb565);

    auto self = image(pel_type::rgb888, 4, 2, greys({10, 20, 30, 41, 50, 60, 70, 80}));
    // In place, the result matches the 2x2 block means of the "whole pixels" case.
    self->resize(*self, 2, 1, ResampleMode::wrap);
    EXPECT_EQ(values(*self), greys({35, 55}));
}

// A keyed index8 source of the same size throws velto::Exception during the fill. The destination
// already carries the new type and width by then.
TEST(Resample, KeyedIndexSourceOfTheSameSizeFailsInTheFill)
{
    auto idx = image(pel_type::index8, 2, 2, {1, 2, 3, 4});
    idx->set_color_key(3);
    ImageRow dst;
    EXPECT_THROW(dst.resize(*idx, 2, 2, ResampleMode::point), velto::Exception);
    EXPECT_EQ(dst.type(), pel_type::index8);  // the new format was already given
    EXPECT_EQ(dst.width(), 2);

    // Resized in place, the failing copy leaves the image as it was.
    EXPECT_THROW(idx->resize(*idx, 1, 1, ResampleMode::point), velto::Exception);
    EXPECT_EQ(idx->width(), 2);
    EXPECT_EQ(values(*idx), (std::vector<uint32_t>{1, 2, 3, 4}));
}
