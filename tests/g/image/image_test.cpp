// Images in memory: storage, locks, keys, pixel reads, content bounds, clone.

#include "g/image/image_row.h"
#include "g/pixel_reference.h"

#include <gtest/gtest.h>

using namespace velto::g;
namespace ref = pixel_reference;

// Type 4 takes two bytes a pixel, so a 4-wide image has a pitch of 4 × 2 = 8 bytes.
TEST(ImageRow, LockPointsIntoTheRows)
{
    ImageRow image;
    image.set_format(4, 3, PelFmt(4));
    EXPECT_EQ(image.get_rect(), (Rect{0, 0, 4, 3}));
    EXPECT_EQ(image.pitch(), 8);

    const Rect part{1, 2, 3, 3};
    Image::Lock lock;
    image.lock(lock, &part, Image::lock_read);
    // Rect {1, 2, ...} starts 1 pixel × 2 bytes = 2 bytes into row 2, and row 2 begins at 2 ×
    // pitch 8 = 16 bytes, so bits = pixels + 2 + 16. The lock keeps the image's pitch and the
    // rectangle it was asked for.
    EXPECT_EQ(lock.bits, image.pixels() + 2 + 16);
    EXPECT_EQ(lock.pitch, 8);
    EXPECT_EQ(lock.rect, part);
    EXPECT_EQ(lock.image, &image);

    Image::Lock whole;
    // A null rectangle locks the whole image, starting at the first pixel.
    image.lock(whole, nullptr, Image::lock_read_write);
    EXPECT_EQ(whole.bits, image.pixels());
    EXPECT_EQ(whole.rect, image.get_rect());
}

// A Lock filled by lock() calls the image's virtual unlock once, when the Lock goes out of scope.
// A Lock that never locked anything calls nothing.
TEST(ImageRow, LockRecordReleasesThroughTheImage)
{
    struct CountingImage : ImageRow {
        int unlocks = 0;
        // Counts the calls instead of releasing anything.
        void unlock(Lock&) override { ++unlocks; }
    } image;
    image.set_format(2, 2, PelFmt(3));
    {
        Image::Lock lock;
        image.lock(lock, nullptr, Image::lock_read);
    }
    EXPECT_EQ(image.unlocks, 1);
    {
        // Default-constructed with no image, so its destruction must not reach unlock.
        Image::Lock nothing_locked;
    }
    EXPECT_EQ(image.unlocks, 1);
}

TEST(Image, ColourKeyValues)
{
    ImageRow image;
    image.set_format(2, 2, PelFmt(4));
    EXPECT_FALSE(image.key_on());
    EXPECT_EQ(image.key_pixel(), 0u);  // defined before the first key

    // A raw type-4 pixel key: 0xF800 sets only the top five bits, and it reads back as the colour
    // 0x00FF0000.
    image.set_color_key(0xF800);
    EXPECT_TRUE(image.key_on());
    EXPECT_EQ(image.key_pixel(), 0xF800u);
    EXPECT_EQ(image.key_colour(), 0x00FF0000u);

    // Turning the key off keeps both stored values. FindOpaqueBounds below relies on the kept key
    // pixel.
    image.clear_color_key();
    EXPECT_FALSE(image.key_on());
    EXPECT_EQ(image.key_pixel(), 0xF800u);
    EXPECT_EQ(image.key_colour(), 0x00FF0000u);

    ImageRow x4;
    x4.set_format(1, 1, PelFmt(7));
    // An ARGB key is converted into the image's layout, so 0xFFFFFFFF becomes 0x0FFF in type 7.
    // key_colour returns the ARGB as it was given.
    x4.set_color_key_argb(0xFFFFFFFF);
    EXPECT_EQ(x4.key_pixel(), 0x0FFFu);
    EXPECT_EQ(x4.key_colour(), 0xFFFFFFFFu);

    // Two three-byte entries, black and white.
    const uint8_t entries[] = {0, 0, 0, 0xFF, 0xFF, 0xFF};
    Palette palette(1, 2, entries);
    ImageRow indexed;
    indexed.set_format(1, 1, PelFmt(9, &palette));
    // On an indexed image the ARGB key is stored as an index. Here 0xFFEEEEEE gives index 1, the
    // white entry.
    indexed.set_color_key_argb(0xFFEEEEEE);
    EXPECT_EQ(indexed.key_pixel(), 1u);
    EXPECT_EQ(indexed.key_colour(), 0xFFEEEEEEu);
}

TEST(Image, SetFormatTurnsTheKeyOffAndResetsTheClip)
{
    ImageRow image;
    image.set_format(4, 4, PelFmt(3));
    image.set_color_key(0x12345678);
    image.set_clip(true, Rect{1, 1, 2, 2});
    image.set_format(8, 6, PelFmt(4));
    EXPECT_FALSE(image.key_on());
    // While the clip is on, set_format keeps it on but resets it to the whole new 8 × 6 image.
    EXPECT_TRUE(image.clip_on());
    EXPECT_EQ(image.clip_rect(), (Rect{0, 0, 8, 6}));
    EXPECT_EQ(image.type(), 4);

    image.set_clip(false, Rect{1, 1, 2, 2});
    image.set_format(3, 3, PelFmt(4));
    EXPECT_EQ(image.clip_rect(), (Rect{1, 1, 2, 2}));  // untouched while off
}

TEST(Image, GetPixelByType)
{
    struct Case {
        int type;
        uint32_t stored;
        uint32_t expected;
    };
    // Types 10, 11 and 0 read back 0 whatever is stored.
    const Case cases[] = {
        {1, 0x302010, 0x302010},     {2, 0x7F102030, 0x00102030},  // filler byte dropped
        {3, 0x7F102030, 0x7F102030}, {4, 0xF81F, 0xF81F},         {5, 0x8001, 0x8001}, {6, 0xFFFF, 0xFFFF},
        {7, 0xF00F, 0xF00F},         {8, 0x1234, 0x1234},         {9, 0xAB, 0xAB},     {10, 0x1234, 0},
        {11, 0x12345678, 0},         {0, 0x12345678, 0},
    };
    for (const Case& c : cases) {
        ImageRow image;
        // The value sits at index 4 of a 3 × 2 image, which is pixel (1, 1), since 1 × 3 + 1 = 4.
        ref::make_image(image, c.type, 3, 2, {0, 0, 0, 0, c.stored, 0});
        EXPECT_EQ(image.get_pixel(1, 1), c.expected) << ref::type_name(c.type);
    }
}

TEST(Image, GetPixelOutsideTheImageReadsNothing)
{
    ImageRow image;
    // Every pixel holds 0xFFFFFFFF, so a 0 can only come from the position check.
    ref::make_image(image, 3, 2, 2, {0xFFFFFFFF});
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}, {1000000, 1000000}})
        EXPECT_EQ(image.get_pixel(x, y), 0u) << x << "," << y;
}

TEST(Image, FindOpaqueBounds)
{
    struct Case {
        const char* what;
        int type;
        uint32_t key;
        uint32_t background;
        std::vector<std::pair<std::pair<int, int>, uint32_t>> content;
        Rect expected;
    };
    // Results exclude the right and bottom edges, so the single pixel at (2, 1) gives {2, 1, 3,
    // 2}. Pixels equal to the key on the compared bits are not content, and neither is a type-3
    // pixel with alpha 0. An image with no content gives {0, 0, 0, 0}.
    const Case cases[] = {
        {"single pixel", 4, 0xF800, 0xF800, {{{2, 1}, 0x0001}}, Rect{2, 1, 3, 2}},
        {"all key", 4, 0xF800, 0xF800, {}, Rect{0, 0, 0, 0}},
        {"spread", 1, 0x00FF00, 0x00FF00, {{{1, 3}, 0}, {{4, 0}, 0x123456}}, Rect{1, 0, 5, 4}},
        {"Rgbx8888 ignores filler", 2, 0, 0, {{{3, 3}, 0xFF000000}, {{1, 2}, 0x00000001}}, Rect{1, 2, 2, 3}},
        {"Rgba8888 alpha 0 is no content", 3, 0, 0x00FFFFFF, {{{4, 4}, 0x01000000}}, Rect{4, 4, 5, 5}},
        {"Rgbx5551 ignores bit 15", 5, 0, 0, {{{0, 0}, 0x8000}, {{2, 2}, 0x0400}}, Rect{2, 2, 3, 3}},
        {"Rgba5551 alpha bit counts", 6, 0, 0, {{{0, 1}, 0x8000}}, Rect{0, 1, 1, 2}},
        {"Rgbx4444 ignores top nibble", 7, 0, 0, {{{0, 0}, 0xF000}, {{4, 1}, 0x0100}}, Rect{4, 1, 5, 2}},
        {"Rgba4444 alpha nibble counts", 8, 0, 0, {{{1, 1}, 0x1000}}, Rect{1, 1, 2, 2}},
        {"index byte", 9, 7, 7, {{{3, 0}, 6}}, Rect{3, 0, 4, 1}},
        {"type 11 word", 11, 0, 0, {{{0, 4}, 0x80000000}}, Rect{0, 4, 1, 5}},
    };
    for (const Case& c : cases) {
        ImageRow image;
        ref::make_image(image, c.type, 5, 5, {c.background});
        for (const auto& [at, v] : c.content)
            ref::set_raw_pixel(image, at.first, at.second, v);
        image.set_color_key(c.key);
        image.clear_color_key();  // the key pixel counts whether or not the key is on
        // Filled with 9s, so a case that left the output alone fails.
        Rect out{9, 9, 9, 9};
        image.find_opaque_bounds(out);
        EXPECT_EQ(out, c.expected) << c.what;
    }
}

TEST(Image, FindOpaqueBoundsLeavesTheOutputAloneWithoutAFormat)
{
    ImageRow image;
    // With format type 0 the call writes nothing, so the output keeps its earlier value.
    image.set_format(2, 2, PelFmt(0));
    Rect out{1, 2, 3, 4};
    image.find_opaque_bounds(out);
    EXPECT_EQ(out, (Rect{1, 2, 3, 4}));
}

TEST(ImageRow, CloneCopiesPixelsAndOwnsItsPalette)
{
    const uint32_t entries[] = {0x00112233, 0x00445566};
    Palette palette(2, 2, entries);
    ImageRow image;
    ref::make_image(image, 9, 3, 2, {0, 1, 1, 0, 1, 0}, &palette);
    image.set_color_key(1);
    image.set_clip(true, Rect{0, 0, 1, 1});

    // The copy gets its own palette object and starts with neither the key nor the clip. Entry 1,
    // 0x00445566, reads as 0xFF445566 when converted to type 3.
    std::unique_ptr<Image> copy = image.clone();
    auto& row = dynamic_cast<ImageRow&>(*copy);
    ASSERT_NE(row.format().palette(), nullptr);
    EXPECT_NE(row.format().palette(), &palette);
    EXPECT_EQ(row.format().palette()->convert_entry(1, 3), 0xFF445566u);
    EXPECT_FALSE(row.key_on());
    EXPECT_FALSE(row.clip_on());
    EXPECT_EQ(ref::pixels_of(row), (std::vector<uint32_t>{0, 1, 1, 0, 1, 0}));
}

TEST(ImageRow, CloneConvertsNothingBetweenEqualFormats)
{
    ImageRow image;
    // Every sampled type-2 value comes back unchanged when source and copy share a format.
    const std::vector<uint32_t> values = ref::sample_values(2, 12);
    ref::make_image(image, 2, 4, 3, values);
    std::unique_ptr<Image> copy = image.clone();
    EXPECT_EQ(ref::pixels_of(dynamic_cast<ImageRow&>(*copy)), values);
}
