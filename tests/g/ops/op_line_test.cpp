/*
 * Tests patterned horizontal and vertical lines and general lines between float end points, each
 * run as an operation visited on an image. The run helper copies any rectangle into a local and
 * points the operation's rectangle at it, or leaves it null. It then sets the target, visits, and
 * returns the operation to the same context that made it. A straight line from x with length n
 * covers x to x + n inclusive, |n| + 1 pixels, and a 32-bit pattern picks which of them are
 * written. GuardedImage surrounds a 4-byte image with guard pixels, so writes outside it can be
 * counted.
 */
#include "g/ops/op_line.h"

#include "g/image/image_context.h"
#include "g/image/image_row.h"
#include "velto/errors/exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace velto::g;

namespace {

// A w x h Rgb565 image of zeros.
std::unique_ptr<ImageRow> blank(int w, int h, int type = pel_type::rgb565)
{
    // Cleared with fill(0) so that picture and set_columns see only what the line wrote.
    auto img = std::make_unique<ImageRow>();
    img->set_format(w, h, PelFmt(type));
    img->fill(0);
    return img;
}

// The image as text, one line per row: '#' where a pixel is set.
std::string picture(Image& img)
{
    std::string out;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x)
            out += img.get_pixel(x, y) ? '#' : '.';
        out += '\n';
    }
    return out;
}

std::vector<int> set_columns(Image& img, int row)
{
    std::vector<int> out;
    for (int x = 0; x < img.width(); ++x)
        if (img.get_pixel(x, row))
            out.push_back(x);
    return out;
}

void run(Image& img, UOp* op, const Rect* rect = nullptr)
{
    // The rectangle is copied so the pointer the operation keeps stays valid through the visit;
    // with no rectangle the operation gets null.
    Rect r = rect ? *rect : Rect{};
    op->rect = rect ? &r : nullptr;
    op->target = &img;
    img.visit(*op);
    img.context().release_op(op);
}

void hline(Image& img, int x, int y, int n, uint32_t pattern, const Rect* rect = nullptr, uint32_t colour = 1)
{
    // The default colour 1 is non-zero in every pixel type used here, so each written pixel reads
    // back as set.
    run(img, img.context().make_hline(colour, x, y, n, pattern), rect);
}

void vline(Image& img, int x, int y, int n, uint32_t pattern, const Rect* rect = nullptr)
{
    run(img, img.context().make_vline(1, x, y, n, pattern), rect);
}

void line(Image& img, float x0, float y0, float x1, float y1, const Rect* rect = nullptr)
{
    run(img, img.context().make_line(1, x0, y0, x1, y1, 0), rect);
}

// A 4-byte image inside a larger buffer: a margin of guard pixels all round catches any write
// outside the image.
class GuardedImage : public Image {
public:
    // Writes up to 16 pixels past any edge land in this guard area, where guard_writes counts
    // them.
    static constexpr int margin = 16;
    GuardedImage(int w, int h) { set_format(w, h, PelFmt(pel_type::rgba8888)); }
    std::unique_ptr<Image> clone() override { return nullptr; }
    void create_storage() override
    {
        // One zeroed 32-bit word for each pixel of the image plus its margin, so a guard pixel
        // becomes non-zero only through a write.
        buffer_.assign(std::size_t((width() + 2 * margin) * (height() + 2 * margin)), 0u);
    }
    void release_storage() override { buffer_.clear(); }
    void lock(Lock& lock, const Rect* rect, int32_t mode) override
    {
        lock.image = this;
        lock.rect = rect ? *rect : get_rect();
        lock.mode = mode;
        lock.pitch = int32_t(stride() * 4);
        // bits points at the rectangle's top-left inside the padded buffer, and pitch spans a
        // whole padded row of 4-byte words.
        lock.bits = reinterpret_cast<uint8_t*>(&buffer_[index(lock.rect.left, lock.rect.top)]);
    }
    // Nothing to flush, since lock hands out pointers straight into buffer_.
    void unlock(Lock&) override {}
    // Pixels written outside the image.
    int guard_writes() const
    {
        // Counts non-zero words in the margin only, so it catches writes of a non-zero colour such
        // as the 1 these lines draw.
        int n = 0;
        for (int y = -margin; y < height() + margin; ++y)
            for (int x = -margin; x < width() + margin; ++x)
                if ((x < 0 || y < 0 || x >= width() || y >= height()) && buffer_[index(x, y)])
                    ++n;
        return n;
    }

private:
    std::size_t stride() const { return std::size_t(width() + 2 * margin); }
    // Image (0, 0) sits margin rows down and margin columns in, so coordinates down to minus
    // margin map into the guard area. With width 6 the stride is 38, and (-1, -1) is word 15 × 38
    // + 15 = 585.
    std::size_t index(int x, int y) const { return std::size_t(y + margin) * stride() + std::size_t(x + margin); }
    std::vector<uint32_t> buffer_;
};

}  // namespace

TEST(StraightLines, PatternIsAnchoredAtTheStartPoint)
{
    auto img = blank(100, 1);
    // Bit k of the pattern decides the pixel k columns past the start, modulo 32. With only bit 0
    // set and columns 10 to 90 covered, that gives 10, 42 and 74.
    hline(*img, 10, 0, 80, 1u);
    EXPECT_EQ(set_columns(*img, 0), (std::vector<int>{10, 42, 74}));

    img = blank(100, 1);
    const Rect from20{20, 0, 100, 1};
    // Clipping to columns 20 onward removes column 10 but does not shift the pattern, which is
    // still counted from column 10.
    hline(*img, 10, 0, 80, 1u, &from20);
    EXPECT_EQ(set_columns(*img, 0), (std::vector<int>{42, 74}));

    // Negative length: columns 5 to 10; column 5 takes bit 27.
    img = blank(20, 1);
    // (5 − 10) mod 32 is 27, so the pattern is counted from the start point even when the line
    // runs left.
    hline(*img, 10, 0, -5, 1u << 27);
    EXPECT_EQ(set_columns(*img, 0), (std::vector<int>{5}));
    img = blank(20, 1);
    hline(*img, 10, 0, -5, 0xFFFFFFFFu);
    EXPECT_EQ(set_columns(*img, 0), (std::vector<int>{5, 6, 7, 8, 9, 10}));
}

TEST(StraightLines, LengthZeroPatternZeroAndClipping)
{
    struct Case {
        const char* what;
        int x, y, n;
        uint32_t pattern;
        bool vertical;
        Rect rect;
        const char* expected;
    };
    const Rect all{0, 0, 4, 3};
    // Lengths follow the inclusive rule: -5 with 20 spans -5 to 15 and clips to columns 0 to 3,
    // and the vertical line from -10 with length 11 ends at row 1. Going upwards the top row takes
    // bit 0, so 0x6 from row 2 with length -2 sets rows 1 and 2. Row 3 lies outside rows 0 to 2,
    // so nothing is written.
    const Case cases[] = {
        {"one pixel with bit 0", 1, 1, 0, 1u, false, all, "....\n.#..\n....\n"},
        {"one pixel without bit 0", 1, 1, 0, 2u, false, all, "....\n....\n....\n"},
        {"pattern 0 writes nothing", 0, 1, 3, 0u, false, all, "....\n....\n....\n"},
        {"solid, clipped on both sides", -5, 2, 20, ~0u, false, all, "....\n....\n####\n"},
        {"outside the rectangle's rows", 0, 3, 3, ~0u, false, all, "....\n....\n....\n"},
        {"vertical from above into the last column", 3, -10, 11, ~0u, true, all, "...#\n...#\n....\n"},
        {"vertical, every second row", 0, 0, 2, 0x5u, true, all, "#...\n....\n#...\n"},
        {"vertical, upwards", 2, 2, -2, 0x6u, true, all, "....\n..#.\n..#.\n"},
        {"inside a smaller rectangle", 0, 1, 3, ~0u, false, Rect{1, 0, 3, 3}, "....\n.##.\n....\n"},
    };
    for (const Case& k : cases) {
        auto img = blank(4, 3);
        if (k.vertical)
            vline(*img, k.x, k.y, k.n, k.pattern, &k.rect);
        else
            hline(*img, k.x, k.y, k.n, k.pattern, &k.rect);
        EXPECT_EQ(picture(*img), k.expected) << k.what;
    }
}

TEST(StraightLines, VerticalUpwardsTakesBitsFromTheNearEnd)
{
    // From row 9 upwards to row 0 with only bit 0 set: the visible end nearer the start is
    // row 9, and the topmost row takes bit (9 - 9) = 0.
    auto img = blank(1, 10);
    vline(*img, 0, 9, -9, 1u);
    EXPECT_EQ(img->get_pixel(0, 0), 1u);
    for (int r = 1; r < 10; ++r)
        EXPECT_EQ(img->get_pixel(0, r), 0u) << r;
}

TEST(StraightLines, EveryPixelSizeReceivesTheRawValue)
{
    struct Case {
        int type;
        uint32_t colour, expected;
    };
    // The colour is written as a raw value cut to the pixel's width: 0xA1B2C3D4 keeps 0xC3D4 in
    // Rgb565 and 0xB2C3D4 in Rgb888.
    const Case cases[] = {
        {pel_type::rgbx8888, 0xA1B2C3D4, 0x00B2C3D4},  // get_pixel drops the filler byte
        {pel_type::rgba8888, 0xA1B2C3D4, 0xA1B2C3D4}, {pel_type::rgb888, 0xA1B2C3D4, 0x00B2C3D4},
        {pel_type::rgb565, 0xA1B2C3D4, 0xC3D4},       {pel_type::rgba4444, 0x12345678, 0x5678},
    };
    for (const Case& k : cases) {
        auto img = blank(3, 2, k.type);
        // Length 1 covers columns 0 and 1; column 2 and row 0 check that nothing past the end or
        // on another row is written.
        hline(*img, 0, 1, 1, ~0u, nullptr, k.colour);
        EXPECT_EQ(img->get_pixel(0, 1), k.expected) << k.type;
        EXPECT_EQ(img->get_pixel(1, 1), k.expected) << k.type;
        EXPECT_EQ(img->get_pixel(2, 1), 0u) << k.type;
        EXPECT_EQ(img->get_pixel(0, 0), 0u) << k.type;
    }
}

TEST(StraightLines, EndsBeyondThirtyTwoBitsAreClippedExactly)
{
    struct Case {
        const char* what;
        int x, y, n;
        uint32_t pattern;
        bool vertical;
        std::vector<int> expected;  // set columns of a 100 x 1 image, or set rows of a 1 x 100 one
    };
    const int int_max = std::numeric_limits<int32_t>::max(), int_min = std::numeric_limits<int32_t>::min();
    // Here the far ends do not fit in 32 bits: 97 + INT_MAX, 2 + INT_MIN, INT_MAX + 1 and INT_MIN
    // − 1 overflow. Even so, the visible part must come out exact, and lines lying wholly beyond
    // the int range draw nothing. For the line from -50000, 50000 mod 32 is 16, so bit 0 falls on
    // columns 16, 48 and 80.
    const Case cases[] = {
        // The pattern stays anchored 50000 columns to the left: (c + 50000) mod 32 = 0.
        {"from -50000, length 100000", -50000, 0, 100000, 1u, false, {16, 48, 80}},
        {"from 97, length INT_MAX", 97, 0, int_max, ~0u, false, {97, 98, 99}},
        {"from 2, length INT_MIN", 2, 0, int_min, ~0u, false, {0, 1, 2}},
        {"from INT_MIN, length -1", int_min, 0, -1, ~0u, false, {}},
        {"from INT_MAX, length 1", int_max, 0, 1, ~0u, false, {}},
        {"down from 97, length INT_MAX", 0, 97, int_max, ~0u, true, {97, 98, 99}},
        {"down from -50000, length 100000", 0, -50000, 100000, 1u, true, {16, 48, 80}},
        {"up from 2, length INT_MIN", 0, 2, int_min, ~0u, true, {0, 1, 2}},
        {"up from INT_MIN, length -1", 0, int_min, -1, ~0u, true, {}},
    };
    for (const Case& k : cases) {
        auto img = k.vertical ? blank(1, 100) : blank(100, 1);
        std::vector<int> got;
        if (k.vertical) {
            vline(*img, k.x, k.y, k.n, k.pattern);
            for (int r = 0; r < 100; ++r)
                if (img->get_pixel(0, r))
                    got.push_back(r);
        } else {
            hline(*img, k.x, k.y, k.n, k.pattern);
            got = set_columns(*img, 0);
        }
        EXPECT_EQ(got, k.expected) << k.what;
    }
    // A vertical line of length INT_MAX from row 5 covers rows 5 to 9 of a 10-row image.
    auto img = blank(1, 10);
    vline(*img, 0, 5, int_max, ~0u);
    EXPECT_EQ(picture(*img), ".\n.\n.\n.\n.\n#\n#\n#\n#\n#\n");
}

TEST(LineOperations, RectangleLargerThanTheImageWritesOnlyInsideIt)
{
    // With the clip flag clear the operation rectangle is taken as given; the lines still
    // keep to the image.
    GuardedImage img(6, 4);
    EXPECT_FALSE(img.clip_on());
    const Rect huge{-100, -100, 100, 100};
    hline(img, -8, 1, 20, ~0u, &huge);
    vline(img, 2, -8, 20, ~0u, &huge);
    line(img, -10, -10, 20, 20, &huge);
    line(img, 20, 3.5f, -10, 2.2f, &huge);
    EXPECT_EQ(img.guard_writes(), 0);
    // Row 1 is the clipped horizontal line and column 2 the vertical one. (0, 0) to (3, 3) is the
    // diagonal, cut off at the bottom row. The rest of row 2 is the shallow line from y 3.5 at x
    // 20 to y 2.2 at x -10, which stays between about y 2.6 and 2.9 across these six columns.
    EXPECT_EQ(picture(img), "#.#...\n######\n######\n..##..\n");
}

TEST(GeneralLine, NonFiniteEndPointsDrawNothing)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float lines[][4] = {{-inf, 2, inf, 2}, {3, -inf, 3, inf}, {0, 0, inf, inf},
                              {nan, 1, 5, 5},    {0, 0, 5, nan},    {-inf, -inf, 4, 4}};
    for (const auto& l : lines) {
        GuardedImage img(10, 10);
        const Rect huge{-100, -100, 100, 100};
        // Each pair of end points is drawn once with no rectangle and once with a rectangle far
        // beyond the image; neither draw may write inside or around it.
        line(img, l[0], l[1], l[2], l[3]);
        line(img, l[0], l[1], l[2], l[3], &huge);
        int set = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                set += img.get_pixel(x, y) != 0;
        EXPECT_EQ(set, 0) << l[0] << "," << l[1] << " - " << l[2] << "," << l[3];
        EXPECT_EQ(img.guard_writes(), 0);
    }
}

TEST(GeneralLine, WorkedExamples)
{
    struct Case {
        float x0, y0, x1, y1;
        std::vector<std::pair<int, int>> pixels;
    };
    std::vector<std::pair<int, int>> diagonal, row0, column3, column9;
    for (int i = 0; i < 10; ++i) {
        diagonal.push_back({i, i});
        row0.push_back({i, 0});
        column3.push_back({3, i});
        column9.push_back({9, i});
    }
    // Lines entering from outside are clipped to their visible part, swapping the ends gives the
    // same pixels, and lines wholly outside give none. From (2, 1) to (6, 2) the slope is 1/4 and
    // only the end pixel lies on row 2, so x 4, where y is 1.5, still goes to row 1.
    const Case cases[] = {
        {0, 0, 9, 9, diagonal},  {0, 0, 9, 0, row0},
        {5, 5, 5, 5, {{5, 5}}},  {3, -4, 3, 20, column3},
        {9, -4, 9, 20, column9}, {9, 20, 9, -4, column9},
        {9, 9, 0, 0, diagonal},  {2, 1, 6, 2, {{2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 2}}},
        {20, 20, 30, 30, {}},    {-5, 3, -1, 8, {}},
    };
    for (const Case& k : cases) {
        auto img = blank(10, 10);
        line(*img, k.x0, k.y0, k.x1, k.y1);
        std::vector<std::pair<int, int>> got;
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 10; ++y)
                if (img->get_pixel(x, y))
                    got.push_back({x, y});
        // Both lists are sorted so the comparison ignores the order in which pixels were listed.
        std::sort(got.begin(), got.end());
        auto want = k.pixels;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want) << k.x0 << "," << k.y0 << " - " << k.x1 << "," << k.y1;
    }
}

TEST(GeneralLine, StaysInsideTheOperationRectangle)
{
    auto img = blank(10, 10);
    const Rect inner{2, 2, 6, 6};
    line(*img, 0.5f, 0.25f, 9.75f, 9.5f, &inner);
    line(*img, 7.3f, 1.1f, 1.2f, 8.9f, &inner);
    line(*img, 3.5f, 3.5f, 3.5f, 3.5f, &inner);  // one point, not on a pixel corner
    // Only pixels outside columns and rows 2 to 5 are required to be zero; inside, only (3, 3) is
    // checked.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            if (x < 2 || x >= 6 || y < 2 || y >= 6) {
                EXPECT_EQ(img->get_pixel(x, y), 0u) << x << "," << y;
            }
    EXPECT_EQ(img->get_pixel(3, 3), 1u);
}

TEST(LineOperations, PaletteAndIndexTargetsAreRefused)
{
    auto idx = std::make_unique<ImageRow>();
    idx->set_format(4, 4, PelFmt(pel_type::index8));
    // An hline on an Index8 image without a palette is refused at visit time, and the second half
    // shows a line is refused with a palette attached too. Each release follows the expected
    // throw.
    UOp* op = idx->context().make_hline(1, 0, 0, 3, ~0u);
    op->target = idx.get();
    EXPECT_THROW(idx->visit(*op), velto::Exception);
    idx->context().release_op(op);

    const uint32_t entries[2] = {0xFF000000, 0xFFFFFFFF};
    Palette palette(pel_type::rgba8888, 2, entries);
    ImageRow paletted;
    paletted.set_format(4, 4, PelFmt(pel_type::index8, &palette));
    op = paletted.context().make_line(1, 0, 0, 3, 3, 0);
    op->target = &paletted;
    EXPECT_THROW(paletted.visit(*op), velto::Exception);
    paletted.context().release_op(op);
}
