// Rectangle fill of every pixel format.

#include "g/image/image_row.h"
#include "g/pixel_reference.h"

#include <gtest/gtest.h>

using namespace velto::g;
namespace ref = pixel_reference;

TEST(Fill, WritesTheValueUnconvertedAtThePixelWidth)
{
    struct Case {
        int type;
        uint32_t value;
        uint32_t written;
    };
    // fill converts nothing. The value is cut to the pixel width: the 3-byte type 1 drops bits 24
    // to 31, while type 2 keeps them as its fourth byte.
    const Case cases[] = {
        {1, 0xAA112233, 0x112233},                             // bits 24-31 ignored
        {2, 0xAB112233, 0xAB112233},                           // x byte from bits 24-31
        {3, 0x80112233, 0x80112233}, {4, 0x0001F800, 0xF800},  // high half ignored
        {5, 0x12348001, 0x8001},     {6, 0xFFFF7FFF, 0x7FFF}, {7, 0x0000F00F, 0xF00F}, {8, 0x00011234, 0x1234},
    };
    for (const Case& c : cases) {
        ImageRow image;
        ref::make_image(image, c.type, 3, 2, {0});
        image.fill(c.value);
        EXPECT_EQ(ref::pixels_of(image), std::vector<uint32_t>(6, c.written)) << ref::type_name(c.type);
    }
}

TEST(Fill, Rgb888WritesThreeBytesPerPixel)
{
    ImageRow image;
    ref::make_image(image, 1, 2, 2, {0});
    image.fill(0xAA112233);
    // 0x112233 is stored low byte first as 33 22 11. Only the first 6 bytes of each row are
    // compared, because rows are pitch bytes apart.
    const uint8_t expected[] = {0x33, 0x22, 0x11, 0x33, 0x22, 0x11};
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(std::vector<uint8_t>(image.pixels() + row * image.pitch(), image.pixels() + row * image.pitch() + 6),
                  std::vector<uint8_t>(expected, expected + 6));
}

TEST(Fill, RectangleAndClip)
{
    struct Case {
        const char* what;
        bool clip;
        Rect clip_rect;
        bool has_rect;
        Rect rect;
        Rect filled;  // expected filled area
    };
    // With clip off, a request beyond the image is still limited to it: {-2,3,9,9} on a 6x5 image
    // fills {0,3,6,5}. An empty Rect{} as filled means no pixel is expected inside it.
    const Case cases[] = {
        {"null fills the whole image", false, {}, false, {}, Rect{0, 0, 6, 5}},
        {"rectangle", false, {}, true, Rect{1, 2, 4, 3}, Rect{1, 2, 4, 3}},
        {"null fills the clip", true, Rect{2, 1, 5, 4}, false, {}, Rect{2, 1, 5, 4}},
        {"partly outside the clip", true, Rect{2, 1, 5, 4}, true, Rect{0, 0, 3, 2}, Rect{2, 1, 3, 2}},
        {"wholly outside the clip", true, Rect{4, 4, 6, 5}, true, Rect{0, 0, 4, 4}, Rect{}},
        {"empty request", true, Rect{0, 0, 6, 5}, true, Rect{0, 0, 0, 5}, Rect{}},
        {"beyond the image without clip", false, {}, true, Rect{-2, 3, 9, 9}, Rect{0, 3, 6, 5}},
    };
    for (int type : ref::struct_types())
        for (const Case& c : cases) {
            ImageRow image;
            ref::make_image(image, type, 6, 5, {0});
            image.set_clip(c.clip, c.clip_rect);
            image.fill(0xFFFFFFFF, c.has_rect ? &c.rect : nullptr);
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 6; ++x) {
                    const bool inside = x >= c.filled.left && x < c.filled.right && y >= c.filled.top &&
                                        y < c.filled.bottom;
                    // Writing 0xFFFFFFFF unconverted leaves value_mask(type) in each filled pixel,
                    // and the untouched pixels stay 0.
                    ASSERT_EQ(ref::raw_pixel(image, x, y), inside ? ref::value_mask(type) : 0u)
                        << c.what << " " << ref::type_name(type) << " at " << x << "," << y;
                }
        }
}

TEST(Fill, WhollyOutsideTheClipTakesNoLock)
{
    // Counts lock calls and then passes each one on to ImageRow::lock.
    struct LockCounting : ImageRow {
        int locks = 0;
        void lock(Lock& lock, const Rect* rect, int32_t mode) override
        {
            ++locks;
            ImageRow::lock(lock, rect, mode);
        }
    } image;
    image.set_format(4, 4, PelFmt(4));
    image.set_clip(true, Rect{2, 2, 4, 4});
    const Rect outside{0, 0, 2, 2};
    // This request lies wholly outside the clip, so fill returns before taking any lock. The
    // partly overlapping request that follows takes exactly one.
    image.fill(1, &outside);
    EXPECT_EQ(image.locks, 0);
    const Rect inside{0, 0, 3, 3};
    image.fill(1, &inside);
    EXPECT_EQ(image.locks, 1);
}
