/*
 * Checks Blt and BltMirror of memory images against exact pixel values: plain copies, the
 * per-colour compositing rules, the run-length path taken over an opaque canvas, additive and
 * multiply modes, sub-image and palletized sources, and clipping at both images. Each test builds
 * small images with the shared support helpers and compares whole pixel vectors, so the expected
 * values carry the exact rounding of each path. Which path a blit takes depends on the canvas's
 * mHasTransparent and mHasTranslucent flags, which some tests set by hand to force full
 * compositing.
 */
#include "kit/graphics/memory_image_test_support.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

namespace {

using namespace image_test;

// A canvas whose transparency flags say "opaque", so white blits take the run-length path.
std::unique_ptr<Kit::MemoryImage> opaque_canvas(int w, int h, std::uint32_t value = 0xFF112233u)
{
    auto canvas = make_filled(w, h, value);
    // The helper relies on make_filled with an opaque value leaving both flags clear; EXPECT only
    // reports a failure and still returns the canvas.
    EXPECT_FALSE(canvas->mHasTransparent || canvas->mHasTranslucent);
    return canvas;
}

TEST(SoftwareBlit, OpaqueSourceOntoOpaqueCanvasCopiesExactly)
{
    const Pixels source = {A, B, C, 0xFF445566u};
    auto src = make_image(2, 2, source);
    auto canvas = opaque_canvas(2, 2);
    canvas->Blt(src.get(), 0, 0, Kit::Rect(0, 0, 2, 2), kWhite, Kit::DRAWMODE_NORMAL);
    EXPECT_EQ(pixels_of(*canvas), source);
    // A blit marks its source as drawn.
    EXPECT_TRUE(src->mDrawn);

    // Full compositing (canvas flagged transparent) gives (d + 255 s) >> 8 per channel.
    auto flagged = make_filled(1, 1, 0xFF112233u);
    // Setting the flag by hand makes the blit composite every pixel: for red, (0x11 + 255 x 0xAA)
    // >> 8 = 43367 >> 8 = 169 = 0xA9.
    flagged->mHasTransparent = true;
    auto one = make_filled(1, 1, 0xFFAABBCCu);
    flagged->Blt(one.get(), 0, 0, Kit::Rect(0, 0, 1, 1), kWhite, Kit::DRAWMODE_NORMAL);
    EXPECT_EQ(pixels_of(*flagged)[0], 0xFFA9BACBu);
}

TEST(SoftwareBlit, CompositingRulesPerColour)
{
    struct Case {
        std::uint32_t canvas, source;
        Kit::Color color;
        std::uint32_t expected;
    } cases[] = {
        // Translucent source over an empty canvas keeps its colour with the source alpha.
        {0x00000000u, 0x80FF0000u, kWhite, 0x80FE0000u},
        {0xFF000000u, 0x80FF0000u, kWhite, 0xFF7F0000u},
        {0xFF000000u, 0x00FFFFFFu, kWhite, 0xFF000000u},
        // Grey tint: green takes its own rounding.
        {0xFF000000u, 0xFFFFFFFFu, {128, 128, 128, 255}, 0xFF7E7F7Eu},
        {0xFF000000u, 0xFFFFFFFFu, {255, 0, 0, 255}, 0xFFFD0000u},
        // A colour of alpha 0 draws nothing.
        {0xFF000000u, 0xFFFFFFFFu, {255, 0, 0, 0}, 0xFF000000u},
    };
    // Each case uses a fresh 1 x 1 canvas and source, so the cases cannot affect one another.
    for (const Case& c : cases) {
        auto canvas = make_filled(1, 1, c.canvas);
        auto src = make_filled(1, 1, c.source);
        canvas->Blt(src.get(), 0, 0, Kit::Rect(0, 0, 1, 1), c.color, Kit::DRAWMODE_NORMAL);
        EXPECT_EQ(pixels_of(*canvas)[0], c.expected) << std::hex << c.canvas << " " << c.source;
    }
}

TEST(SoftwareBlit, RunLengthPathBlendsOnlyTranslucentRuns)
{
    auto src = make_image(4, 1, {0u, 0xFF00FF00u, 0x80FF0000u, 0u});
    auto canvas = opaque_canvas(4, 1, 0xFF000000u);
    canvas->Blt(src.get(), 0, 0, Kit::Rect(0, 0, 4, 1), kWhite, Kit::DRAWMODE_NORMAL);
    // Transparent runs leave the canvas, the opaque green is copied, and only the half-alpha red
    // is blended, to 0x7F over black.
    EXPECT_EQ(pixels_of(*canvas), (Pixels{0xFF000000u, 0xFF00FF00u, 0xFF7F0000u, 0xFF000000u}));
}

TEST(SoftwareBlit, MirroredBlitReversesEachRow)
{
    auto src = make_image(3, 2, {A, B, C, C, A, B});
    // Unflagged, the mirrored copy reverses each row exactly; flagged, every pixel goes through
    // full compositing and rounds, so only the first pixel is compared.
    for (bool flagged : {false, true}) {
        auto canvas = opaque_canvas(3, 2);
        canvas->mHasTransparent = flagged;
        canvas->BltMirror(src.get(), 0, 0, Kit::Rect(0, 0, 3, 2), kWhite, Kit::DRAWMODE_NORMAL);
        if (!flagged)
            EXPECT_EQ(pixels_of(*canvas), (Pixels{C, B, A, B, A, C}));
        else
            EXPECT_EQ(pixels_of(*canvas)[0], 0xFF0000CBu);
    }
    // Adding onto opaque black gives the source colours, and the 3 x 1 rectangle draws only the
    // first source row, mirrored.
    auto additive = make_filled(3, 1, 0xFF000000u);
    additive->BltMirror(src.get(), 0, 0, Kit::Rect(0, 0, 3, 1), kWhite, Kit::DRAWMODE_ADDITIVE);
    EXPECT_EQ(pixels_of(*additive), (Pixels{C, B, A}));
}

TEST(SoftwareBlit, AdditiveBlitAddsAndSaturates)
{
    struct Case {
        Pixels source;
        Kit::Color color;
        std::uint32_t expected;
    } cases[] = {
        // Without translucent pixels even the transparent ones add their colour.
        {{0x00405060u, 0xFFFFFFFFu}, kWhite, 0x80507090u},
        {{0x80405060u, 0xFF000000u}, kWhite, 0x80304860u},  // (c x 128) >> 8
        {{0xFF808080u, 0xFF000000u}, {255, 0, 255, 128}, 0x80502070u},
        {{0x80FFFFFFu, 0xFF000000u}, {255, 255, 255, 128}, 0x804F5F6Fu},
    };
    // Only the first source pixel is drawn; the second only decides whether the source holds
    // translucent pixels, and the canvas alpha 0x80 stays in every case.
    for (const Case& c : cases) {
        auto canvas = make_filled(1, 1, 0x80102030u);
        auto src = make_image(2, 1, c.source);
        canvas->Blt(src.get(), 0, 0, Kit::Rect(0, 0, 1, 1), c.color, Kit::DRAWMODE_ADDITIVE);
        EXPECT_EQ(pixels_of(*canvas)[0], c.expected) << std::hex << c.source[0];
    }
    // 0xF0 + 0x80 saturates at 0xFF in each channel; the multiply blit that follows is expected to
    // leave the saturated white as it is.
    auto canvas = make_filled(1, 1, 0xFFF0F0F0u);
    auto src = make_filled(1, 1, 0xFF808080u);
    canvas->Blt(src.get(), 0, 0, Kit::Rect(0, 0, 1, 1), kWhite, Kit::DRAWMODE_ADDITIVE);
    EXPECT_EQ(pixels_of(*canvas)[0], 0xFFFFFFFFu);
    canvas->Blt(src.get(), 0, 0, Kit::Rect(0, 0, 1, 1), kWhite, Kit::DRAWMODE_MULTIPLY);
    EXPECT_EQ(pixels_of(*canvas)[0], 0xFFFFFFFFu);
}

TEST(SoftwareBlit, SubImageAndPalletizedSourcesDrawTheirPixels)
{
    // SetParentRegion takes a shared pointer, so ownership of the unique pointer is released into
    // one.
    boost::shared_ptr<Kit::MemoryImage> parent(make_image(3, 1, {A, B, C}).release());
    Kit::MemoryImage sub(nullptr);
    // The region starts at column 1 and is two wide, so it shows B and C.
    sub.SetParentRegion(parent, 1, 0, 2, 1);
    auto canvas = opaque_canvas(2, 1);
    canvas->Blt(&sub, 0, 0, Kit::Rect(0, 0, 2, 1), kWhite, Kit::DRAWMODE_NORMAL);
    EXPECT_EQ(pixels_of(*canvas), (Pixels{B, C}));
    // Drawing from a sub-image marks its parent as drawn.
    EXPECT_TRUE(parent->mDrawn);

    // A glyph-sheet-like palletized source keeps drawing its colours.
    auto sheet = make_image(3, 1, {0u, 0x80FFFFFFu, 0xFFFFFFFFu});
    ASSERT_TRUE(sheet->Palletize());
    auto target = make_filled(3, 1, 0u);
    target->Blt(sheet.get(), 0, 0, Kit::Rect(0, 0, 3, 1), kWhite, Kit::DRAWMODE_NORMAL);
    // Over a transparent canvas the weight is 255, so white channels come out as (255 x 255) >> 8
    // = 254.
    EXPECT_EQ(pixels_of(*target), (Pixels{0u, 0x80FEFEFEu, 0xFFFEFEFEu}));
    EXPECT_NE(sheet->mColorTable, nullptr);  // still palletized

    // A source that is no memory image draws nothing.
    Kit::Image plain;
    // A plain Image has a size but no memory pixels, and the blit must leave the bits version
    // untouched.
    plain.mWidth = plain.mHeight = 1;
    const int version = target->mBitsVersion;
    target->Blt(&plain, 0, 0, Kit::Rect(0, 0, 1, 1), kWhite, Kit::DRAWMODE_NORMAL);
    EXPECT_EQ(target->mBitsVersion, version);
}

TEST(SoftwareBlit, PalletizedImageBlitOntoItself)
{
    // The destination turns its indices into pixels before the source is read: the source must
    // not be read through the freed colour table.
    const Pixels p = {0xFF010203u, 0xFF040506u, 0xFF070809u, 0xFF0A0B0Cu, 0xFF0D0E0Fu, 0xFF101112u};
    for (int mode : {Kit::DRAWMODE_NORMAL, Kit::DRAWMODE_ADDITIVE}) {
        auto image = make_image(6, 1, p);
        ASSERT_TRUE(image->Palletize());
        // The left half of the image is drawn onto its right half, so source and destination are
        // the same palletized object.
        image->Blt(image.get(), 3, 0, Kit::Rect(0, 0, 3, 1), kWhite, mode);
        Pixels expected = p;
        for (int i = 0; i < 3; ++i)
            expected[3 + i] = mode == Kit::DRAWMODE_NORMAL
                                  ? p[i]
                                  : (p[3 + i] + (p[i] & 0x00FFFFFFu));  // no channel reaches 255
        EXPECT_EQ(pixels_of(*image), expected) << "mode " << mode;
        // Drawing into the image expands it, so it ends without a colour table.
        EXPECT_EQ(image->mColorTable, nullptr);
    }
}

TEST(SoftwareBlit, BlitsClipToTheDestinationAndTheSource)
{
    const Pixels source = {A, B, C, A, B, C, A, B, C};
    auto src = make_image(3, 3, source);
    const std::uint32_t o = 0xFF112233u;
    struct Case {
        int x, y;
        Kit::Rect srcRect;
        bool mirror;
        int mode;
        Pixels expected;
    } cases[] = {
        {-1, -2, {0, 0, 3, 3}, false, 0, {B, C, o, o, o, o, o, o, o}},
        {2, 2, {0, 0, 3, 3}, false, 0, {o, o, o, o, o, o, o, o, A}},
        // A source rectangle reaching past the source draws only what the source holds.
        {0, 0, {1, -1, 4, 2}, false, 0, {o, o, o, B, C, o, o, o, o}},
        {0, 0, {-2, 0, 3, 1}, false, 1, {o, o, A, o, o, o, o, o, o}},
        // Mirrored: the part of the whole mirrored picture that falls inside.
        {-1, 0, {0, 0, 3, 1}, true, 0, {B, A, o, o, o, o, o, o, o}},
        {1, 0, {0, 0, 3, 1}, true, 0, {o, C, B, o, o, o, o, o, o}},
        {0, 0, {-1, 0, 3, 1}, true, 0, {B, A, o, o, o, o, o, o, o}},
        {-1, 1, {0, 0, 3, 1}, true, 1, {o, o, o, B, A, o, o, o, o}},
        {5, 0, {0, 0, 3, 3}, false, 0, {o, o, o, o, o, o, o, o, o}},
        {0, 0, {0, 0, -3, 3}, false, 0, {o, o, o, o, o, o, o, o, o}},
    };
    for (const Case& c : cases) {
        // Mode 1 is additive; a black canvas makes each added pixel equal the source pixel, and
        // the untouched ones are rewritten to black below.
        auto canvas = opaque_canvas(3, 3, c.mode == 1 ? 0xFF000000u : o);
        Pixels expected = c.expected;
        if (c.mode == 1)
            for (auto& p : expected)
                if (p == o)
                    p = 0xFF000000u;
        if (c.mirror)
            canvas->BltMirror(src.get(), c.x, c.y, c.srcRect, kWhite, c.mode);
        else
            canvas->Blt(src.get(), c.x, c.y, c.srcRect, kWhite, c.mode);
        EXPECT_EQ(pixels_of(*canvas), expected) << c.x << "," << c.y << " mirror " << c.mirror;
        // Each clipped blit must leave the guard of the canvas intact.
        EXPECT_TRUE(guard_intact(*canvas));
    }
}

}  // namespace
