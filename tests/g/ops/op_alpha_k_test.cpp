/*
 * Exercises the alpha-k blend: which rule each destination/source pixel-type pair gets, what each
 * rule gives per pixel, and the whole operation run over images. The blend helper asks the
 * destination's context for an operation, points its rectangle, target, source and source
 * rectangle at locals, visits the destination, and hands the operation back to the context. Every
 * pointer it sets therefore only has to live through the visit. In alpha_k_rule and alpha_k_blend
 * the first type is the destination and the second the source, matching the d, s argument order.
 */
#include "g/ops/op_alpha_k.h"

#include "g/image/image_context.h"
#include "g/image/image_row.h"
#include "g/pixel_reference.h"
#include "velto/errors/exception.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace velto::g;

namespace {

using pixel_reference::image;
using pixel_reference::rgb565;

// Copies the pixel's bytes into the low end of a zeroed word, the same byte copy
// pixel_reference::image uses to store values, so constants read back as written, filler byte
// included. The offset ignores the pitch, so an index past the first row is read as if rows were
// packed.
uint32_t raw(ImageRow& img, int i)
{
    uint32_t v = 0;
    std::memcpy(&v, img.pixels() + i * bytes_per_pixel(img.type()), std::size_t(bytes_per_pixel(img.type())));
    return v;
}

// Blends the whole source onto the destination at (x, y) with factor k.
void blend(Image& dst, Image& src, uint32_t k, int x = 0, int y = 0, const Rect* from = nullptr)
{
    // The operation belongs to the destination's context and has to go back through release_op.
    BOpAlphaK* op = dst.context().make_alpha_k(k);
    // Released on the way out too when the visit throws (unsupported pixel types).
    std::unique_ptr<BOpAlphaK, std::function<void(BOpAlphaK*)>> held(
        op, [&dst](BOpAlphaK* o) { dst.context().release_op(o); });
    Rect source_rect = from ? *from : src.get_rect();
    // The destination rectangle has the source rectangle's size at (x, y); an inverted source
    // rectangle gives a negative width here as well.
    Rect to{x, y, x + source_rect.width(), y + source_rect.height()};
    op->rect = &to;
    op->target = &dst;
    op->source = &src;
    op->source_rect = &source_rect;
    dst.visit(*op);
}

}  // namespace

TEST(AlphaKRules, RuleOfEveryPair)
{
    using R = AlphaKRule;
    // In these pairs, equal Rgbx8888 types take the plain rule and equal Rgb565 types the
    // difference rule. Other equal types, and Rgba8888 onto Rgbx8888, take the whole rule, and the
    // remaining mixed pairs take the converting rule.
    EXPECT_EQ((alpha_k_rule<Rgbx8888, Rgbx8888>()), R::plain);
    EXPECT_EQ((alpha_k_rule<Rgbx8888, Rgba8888>()), R::whole);
    EXPECT_EQ((alpha_k_rule<Rgbx8888, Rgb888>()), R::converting);
    EXPECT_EQ((alpha_k_rule<Rgba8888, Rgbx8888>()), R::converting);
    EXPECT_EQ((alpha_k_rule<Rgba8888, Rgba8888>()), R::whole);
    EXPECT_EQ((alpha_k_rule<Rgb888, Rgb888>()), R::whole);
    EXPECT_EQ((alpha_k_rule<Rgb565, Rgb565>()), R::difference);
    EXPECT_EQ((alpha_k_rule<Rgb565, Rgbx5551>()), R::converting);
    EXPECT_EQ((alpha_k_rule<Rgbx5551, Rgbx5551>()), R::whole);
    EXPECT_EQ((alpha_k_rule<Rgba4444, Rgbx4444>()), R::converting);
    EXPECT_EQ((alpha_k_rule<Rgbx4444, Rgbx4444>()), R::whole);
}

TEST(AlphaKRules, PerPixelResults)
{
    struct Case {
        const char* what;
        uint32_t (*fn)(uint32_t, uint32_t, uint32_t);
        uint32_t d, s, k, expected;
    };
    // In the plain case the destination's filler byte 0x5A is kept, and at k 255 each source
    // channel lands lower: 0xFF to 0xFE, 0x80 to 0x7F, 0x01 to 0. The difference rule over black
    // at 255 gives each full field minus one (31 to 30, 63 to 62). At 128 it gives 15, 31, 15
    // either way round. Converting 5-6-5 green 32 gives 0x82, since 32 of 63 scaled to 255 is
    // 129.5, and a source without alpha writes alpha 0xFF.
    const Case cases[] = {
        {"k 0 leaves the pixel", alpha_k_blend<Rgba8888, Rgb565>, 0x12345678, 0xFFFF, 0, 0x12345678},
        {"k 0, difference rule", alpha_k_blend<Rgb565, Rgb565>, 0x1234, 0xFFFF, 0, 0x1234},
        {"k 128: 255 and 255 give 254", alpha_k_blend<Rgb888, Rgbx8888>, 0xFFFFFF, 0xFFFFFF, 128, 0xFEFEFE},
        {"k 128: 16 and 16 give 16", alpha_k_blend<Rgba8888, Rgba8888>, 0x80101010, 0x00101010, 128, 0x80101010},
        {"plain rule at 255", alpha_k_blend<Rgbx8888, Rgbx8888>, 0x5A000000, 0x77FF8001, 255, 0x5AFE7F00},
        {"difference, black under white", alpha_k_blend<Rgb565, Rgb565>, 0, 0xFFFF, 255, rgb565(30, 62, 30)},
        {"difference, white under black", alpha_k_blend<Rgb565, Rgb565>, 0xFFFF, 0, 255, 0},
        {"difference at 128, black under white", alpha_k_blend<Rgb565, Rgb565>, 0, 0xFFFF, 128, rgb565(15, 31, 15)},
        {"difference at 128, white under black", alpha_k_blend<Rgb565, Rgb565>, 0xFFFF, 0, 128, rgb565(15, 31, 15)},
        {"converting at 255: opaque, green 6 -> 8 bits", alpha_k_blend<Rgba8888, Rgb565>, 0x00000000, rgb565(0, 32, 31),
         255, 0xFF0082FF},
        {"converting at 100 keeps alpha", alpha_k_blend<Rgba8888, Rgb565>, 0x40000000, 0xFFFF, 100, 0x40636363},
        {"whole: alpha into the filler byte", alpha_k_blend<Rgbx8888, Rgba8888>, 0x11223344, 0x80ABCDEF, 255,
         0x80ABCDEF},
        {"whole between: filler kept", alpha_k_blend<Rgbx8888, Rgba8888>, 0x11000000, 0x80FFFFFF, 128, 0x117F7F7F},
        {"converting keeps filler at 255", alpha_k_blend<Rgbx5551, Rgb565>, 0x8000, 0xFFFF, 255, 0xFFFF},
        {"converting into filler format", alpha_k_blend<Rgbx4444, Rgba4444>, 0x0000, 0xFFFF, 255, 0x0FFF},
        {"whole: every bit of own format", alpha_k_blend<Rgbx4444, Rgbx4444>, 0x0000, 0xFFFF, 255, 0xFFFF},
        {"1-bit alpha from 8 bits", alpha_k_blend<Rgba5551, Rgba8888>, 0, 0x80000000, 255, 0x8000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.fn(c.d, c.s, c.k), c.expected) << c.what;
}

TEST(AlphaKOperation, BlendsARectangleIntoPlace)
{
    auto dst = image(pel_type::rgbx8888, 3, 2,
                     {0x01000000, 0x02000000, 0x03000000, 0x04000000, 0x05000000, 0x06000000});
    auto src = image(pel_type::rgb888, 2, 1, {0xFFFFFF, 0x808080});
    // The 2 by 1 source lands on row 1, columns 1 and 2, read as indexes 4 and 5; indexes 3 and 1
    // check that the pixels beside and above it keep their values.
    blend(*dst, *src, 255, 1, 1);
    EXPECT_EQ(raw(*dst, 4), 0x05FFFFFFu);  // converted source, filler kept
    EXPECT_EQ(raw(*dst, 5), 0x06808080u);
    EXPECT_EQ(raw(*dst, 3), 0x04000000u);
    EXPECT_EQ(raw(*dst, 1), 0x02000000u);
}

TEST(AlphaKOperation, KeyedSourcesSkipTheirKey)
{
    // Rgbx4444: only the 12 colour bits are compared; Rgba4444 compares all 16.
    auto dst = image(pel_type::rgb565, 2, 1, {0, 0});
    auto x4 = image(pel_type::rgbx4444, 2, 1, {0x5FFF, 0x0F00});
    x4->set_color_key(0x0FFF);
    // 0x5FFF matches the key once its filler nibble is ignored, so pixel 0 is skipped; 0x0F00 is
    // full 4-bit red, which becomes 31 in 5 bits.
    blend(*dst, *x4, 255);
    EXPECT_EQ(raw(*dst, 0), 0u);
    EXPECT_EQ(raw(*dst, 1), rgb565(31, 0, 0));

    dst = image(pel_type::rgb565, 1, 1, {0});
    auto a4 = image(pel_type::rgba4444, 1, 1, {0x5FFF});
    a4->set_color_key(0x0FFF);
    blend(*dst, *a4, 255);
    // Here the alpha nibble 5 makes 0x5FFF differ from 0x0FFF, so the pixel is drawn as full
    // white.
    EXPECT_EQ(raw(*dst, 0), 0xFFFFu);
}

TEST(AlphaKOperation, PaletteSources)
{
    std::vector<uint32_t> entries(256);
    for (uint32_t i = 0; i < 256; ++i)
        entries[i] = 0xFF000000u | i * 0x010101u;
    Palette palette(pel_type::rgba8888, 256, entries.data());
    auto src = image(pel_type::index8, 4, 1, {6, 7, 8, 135}, &palette);
    src->set_color_key(7);
    auto dst = image(pel_type::rgba8888, 4, 1, {0x11111111, 0x11111111, 0x11111111, 0x11111111});
    // Entries are grey i with alpha 0xFF, so index 135 reads 0x87 per channel; the old 0x11111111
    // survives only at the keyed index.
    blend(*dst, *src, 255);
    EXPECT_EQ(raw(*dst, 0), 0xFF060606u);
    EXPECT_EQ(raw(*dst, 1), 0x11111111u);  // index 7 is the key
    EXPECT_EQ(raw(*dst, 2), 0xFF080808u);
    EXPECT_EQ(raw(*dst, 3), 0xFF878787u);

    // A key above 255 skips nothing. Onto Rgb565 a palette blends by the difference rule:
    // grey 7 is (1, 2, 1) in 5-6-5 and grey 135 is (16, 33, 16); at 255 over black each field
    // becomes s - 1.
    src->set_color_key(263);
    dst = image(pel_type::rgb565, 4, 1, {0, 0, 0, 0});
    blend(*dst, *src, 255);
    EXPECT_EQ(raw(*dst, 1), rgb565(0, 1, 0));
    EXPECT_EQ(raw(*dst, 3), rgb565(15, 32, 15));
}

TEST(AlphaKOperation, UnsupportedKindsRaiseNotImplemented)
{
    const uint32_t entries[2] = {0xFF000000, 0xFFFFFFFF};
    Palette palette(pel_type::rgba8888, 2, entries);
    auto paletted = image(pel_type::index8, 2, 1, {0, 1}, &palette);
    auto plain = image(pel_type::rgb565, 2, 1, {0x1111, 0x2222});
    try {
        // Blending onto an Index8 image with a palette must throw; FAIL is reached only if it
        // returns, and the message must hold NOT IMPLEMENTED.
        blend(*paletted, *plain, 128);
        FAIL() << "a palette destination was accepted";
    } catch (const velto::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("NOT IMPLEMENTED"), std::string::npos);
    }
    auto bare_index = image(pel_type::index8, 2, 1, {0, 1});
    EXPECT_THROW(blend(*plain, *bare_index, 128), velto::Exception);
    // The throwing blend from a palette-less Index8 source left the Rgb565 destination unwritten.
    EXPECT_EQ(raw(*plain, 0), 0x1111u);
}

TEST(AlphaKOperation, EmptySourceRectangleChangesNothing)
{
    auto dst = image(pel_type::rgb888, 2, 1, {0x010203, 0x040506});
    auto src = image(pel_type::rgb888, 2, 1, {0xFFFFFF, 0xFFFFFF});
    const Rect empty{1, 0, 1, 1};
    // A width of zero and a left edge past the right edge both give an empty source rectangle, so
    // neither call writes.
    blend(*dst, *src, 255, 0, 0, &empty);
    const Rect inverted{2, 0, 0, 1};
    blend(*dst, *src, 255, 0, 0, &inverted);
    EXPECT_EQ(raw(*dst, 0), 0x010203u);
    EXPECT_EQ(raw(*dst, 1), 0x040506u);
}
