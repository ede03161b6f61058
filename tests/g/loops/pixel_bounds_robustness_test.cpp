// Rectangles that reach outside the images: the loops read and write only
// inside both images, and every pixel inside gets what it would get anyway.
// Runs under AddressSanitizer, which catches any access past the rows.

#include "g/image/image_context.h"
#include "g/image/image_row.h"
#include "g/pixel_reference.h"

#include <gtest/gtest.h>

using namespace velto::g;
namespace ref = pixel_reference;

namespace {

// Expected target after copying source rectangle `from` to (x, y), pixel by pixel.
std::vector<uint32_t> expected_copy(ImageRow& target, int x, int y, ImageRow& source, const Rect& from)
{
    // Starts from the target's current pixels. Only source pixels whose source and target
    // positions both fall inside are combined, with ref::copy. For example, with x = -6 and
    // from.left = 0, source column 0 lands on column -6 and is skipped.
    std::vector<uint32_t> out = ref::pixels_of(target);
    for (int sy = from.top; sy < from.bottom; ++sy)
        for (int sx = from.left; sx < from.right; ++sx) {
            const int tx = x + sx - from.left, ty = y + sy - from.top;
            if (sx < 0 || sy < 0 || sx >= source.width() || sy >= source.height() || tx < 0 || ty < 0 ||
                tx >= target.width() || ty >= target.height())
                continue;
            // Row-major index into the target's pixel list.
            uint32_t& t = out[ty * target.width() + tx];
            t = ref::copy(source.type(), ref::raw_pixel(source, sx, sy), target.type(), t);
        }
    return out;
}

}  // namespace

TEST(PixelBounds, CopiesAndDrawsStayInsideBothImages)
{
    const std::pair<int, int> pairs[] = {{3, 3}, {1, 4}, {4, 1}, {2, 8}, {7, 3}};
    // Five type pairs, five source rectangles, six rows from -5 to 5 and five columns from -6 to 6
    // make 750 copies. Rect {-5, -5, 20, 20} passes every edge of the 4 × 3 source, and {5, 0, 8,
    // 3} lies wholly to its right.
    const Rect source_rects[] = {Rect{0, 0, 4, 3}, Rect{-3, -2, 2, 2}, Rect{1, 1, 9, 7}, Rect{-5, -5, 20, 20},
                                 Rect{5, 0, 8, 3}};
    for (auto [target_type, source_type] : pairs)
        for (const Rect& from : source_rects)
            for (int y = -5; y <= 5; y += 2)
                for (int x = -6; x <= 6; x += 3) {
                    ImageRow target, source;
                    // Both images are remade on each pass, so no earlier copy carries over.
                    ref::make_image(target, target_type, 5, 4, ref::sample_values(target_type, 20));
                    ref::make_image(source, source_type, 4, 3, ref::sample_values(source_type + 9, 12));
                    const std::vector<uint32_t> expected = expected_copy(target, x, y, source, from);

                    const ImageContext& factory = target.context();
                    // The op comes from the target's context and goes back with release_op after
                    // use. It holds pointers to the local rectangles, which must live until visit
                    // returns.
                    OpAssignStd* op = factory.make_assign();
                    // The destination has the size of the source rectangle, placed at (x, y).
                    Rect to{x, y, x + from.width(), y + from.height()};
                    Rect area = from;
                    op->target = &target;
                    op->rect = &to;
                    op->source = &source;
                    op->source_rect = &area;
                    target.visit(*op);
                    factory.release_op(op);
                    ASSERT_EQ(ref::pixels_of(target), expected)
                        << ref::type_name(target_type) << " <- " << ref::type_name(source_type) << " at " << x << ","
                        << y;

                    // The draw of an opaque source writes what the copy writes.
                    OpDrawStd* draw = factory.make_draw();
                    // Only the sanitizer checks this draw; its pixels are not compared.
                    target.clip_and_visit(to, source, &area, *draw);
                    factory.release_op(draw);
                }
}

TEST(PixelBounds, PalettisedAndIndexCopiesStayInside)
{
    const uint32_t entries[] = {0x00FF0000};
    Palette palette(2, 1, entries);
    for (Palette* target_palette : {static_cast<Palette*>(nullptr), &palette}) {
        ImageRow target, source, direct;
        ref::make_image(target, 9, 3, 3, {1}, target_palette);
        // Indices 7 and 255 lie past the palette's single entry.
        ref::make_image(source, 9, 4, 4, {0, 7, 255}, &palette);  // indices past the single entry
        ref::make_image(direct, 2, 3, 3, {0});
        // Reaches past every edge of both images.
        const Rect far{-10, -10, 10, 10};
        target.assign_from(-1, -1, source, &far);
        direct.assign_from(-2, 1, source, &far);
        // The type-2 image may only hold its old 0 or the colour of entry 0, whatever index was
        // read.
        for (uint32_t v : ref::pixels_of(direct))
            EXPECT_TRUE(v == 0 || v == 0x00FF0000u) << std::hex << v;
    }
}

TEST(PixelBounds, FillsAndReadsStayInside)
{
    for (int type : ref::struct_types()) {
        ImageRow image;
        ref::make_image(image, type, 3, 2, {0});
        // Three of the rectangles cross the 3 × 2 image and together cover every pixel. {5, 5, 9,
        // 9} lies wholly outside.
        for (const Rect r : {Rect{-100, -100, 100, 100}, Rect{2, 1, 50, 50}, Rect{-5, -5, 1, 1}, Rect{5, 5, 9, 9}})
            image.fill(0xFFFFFFFF, &r);
        // Every pixel ends up with the all-ones value cut to the bits its type stores.
        EXPECT_EQ(ref::pixels_of(image), std::vector<uint32_t>(6, ref::value_mask(type)));
        // x = 3 is one past the last column.
        EXPECT_EQ(image.get_pixel(3, 0), 0u);
        EXPECT_EQ(image.get_pixel(0, -1), 0u);
    }
}

TEST(PixelBounds, ImagesWithoutPixelsAreSafe)
{
    ImageRow empty, full;
    empty.set_format(0, 0, PelFmt(3));
    ref::make_image(full, 3, 2, 2, {0x01020304});
    // A 0 × 0 image: filling, copying either way and finding bounds must touch no pixel memory.
    // Bounds come back as an empty Rect and the full image stays as it was.
    empty.fill(1);
    empty.assign_from(0, 0, full);
    full.assign_from(0, 0, empty);
    Rect bounds{1, 1, 1, 1};
    empty.find_opaque_bounds(bounds);
    EXPECT_EQ(bounds, Rect{});
    EXPECT_EQ(empty.get_pixel(0, 0), 0u);
    EXPECT_EQ(ref::pixels_of(full), std::vector<uint32_t>(4, 0x01020304));

    ImageRow negative;
    // A negative width behaves like no pixels, so the copy from it leaves full unchanged.
    negative.set_format(-3, 4, PelFmt(4));
    negative.fill(1);
    full.assign_from(0, 0, negative);
    EXPECT_EQ(ref::pixels_of(full), std::vector<uint32_t>(4, 0x01020304));
}
