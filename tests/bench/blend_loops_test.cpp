// The plain blend loops of the drawing benchmarks give the same pixels as the pixel library's draw
// and copy operations and the memory image's fills and blits they stand beside.
#include "baselines/blend_loops.h"

#include "g/image/image_context.h"
#include "g/image/image_row.h"
#include "kit/graphics/memory_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using baseline::u32;

// Sources of every alpha, each with a colour of its own; targets of every alpha and colour the
// 8-bit channels reach, so that each source meets many targets.
std::vector<u32> sources()
{
    std::vector<u32> p;
    u32 state = 7;
    for (u32 a = 0; a < 256; ++a)
        for (int k = 0; k < 16; ++k) {
            state = state * 214013u + 2531011u;
            p.push_back(a << 24 | (state >> 8 & 0xFFFFFF));
        }
    return p;
}

std::vector<u32> targets(std::size_t n, bool opaque)
{
    std::vector<u32> p(n);
    u32 state = 11;
    for (u32& t : p) {
        state = state * 1103515245u + 12345u;
        t = (state >> 4 & 0xFFFFFF) | (opaque ? 0xFF000000u : (state << 8 & 0xFF000000u));
    }
    return p;
}

// One row of pixels through the pixel library: a draw (blending) or a copy, onto the given target
// format; the target's pixels before and after.
template <class Pixel>
std::vector<Pixel> through_library(const std::vector<u32>& source, const std::vector<Pixel>& before, int targetType,
                                   bool draw)
{
    using namespace velto::g;
    const int n = int(source.size());
    ImageRow from, to;
    from.set_format(n, 1, PelFmt(pel_type::rgba8888));
    to.set_format(n, 1, PelFmt(targetType));
    std::copy(source.begin(), source.end(), reinterpret_cast<u32*>(from.pixels()));
    std::copy(before.begin(), before.end(), reinterpret_cast<Pixel*>(to.pixels()));
    const Rect whole = from.get_rect();
    const ImageContext& factory = to.context();
    BOp* op = draw ? static_cast<BOp*>(factory.make_draw()) : static_cast<BOp*>(factory.make_assign());
    to.clip_and_visit(whole, from, &whole, *op);
    factory.release_op(op);
    const auto* out = reinterpret_cast<const Pixel*>(to.pixels());
    return std::vector<Pixel>(out, out + n);
}

template <class Pixel, class Rule>
std::vector<Pixel> through_baseline(const std::vector<u32>& source, std::vector<Pixel> target, Rule rule)
{
    baseline::each_pixel(target.data(), target.size(), source.data(), source.size(), int(source.size()), 1, rule);
    return target;
}

TEST(PixelBaselines, BlendLoopsGiveTheLibrarysDraws)
{
    using velto::g::pel_type::rgb565;
    using velto::g::pel_type::rgba8888;
    const std::vector<u32> s = sources();
    for (bool opaque : {true, false}) {
        const std::vector<u32> t = targets(s.size(), opaque);
        EXPECT_EQ(through_baseline(s, t, baseline::draw_8888), through_library(s, t, rgba8888, true)) << opaque;
    }
    std::vector<std::uint16_t> t16;
    for (u32 t : targets(s.size(), true))
        t16.push_back(std::uint16_t(t ^ t >> 16));
    EXPECT_EQ(through_baseline(s, t16, baseline::draw_565), through_library(s, t16, rgb565, true));
    EXPECT_EQ(through_baseline(s, t16, [](std::uint16_t, u32 p) { return baseline::to_565(p); }),
              through_library(s, t16, rgb565, false));
}

// A memory image of one row over the given pixels.
struct Row {
    explicit Row(const std::vector<u32>& pixels) { image.SetBits(pixels.data(), int(pixels.size()), 1, true); }
    std::vector<u32> pixels() { return std::vector<u32>(image.GetBits(), image.GetBits() + image.mWidth); }
    Kit::MemoryImage image{nullptr};
};

TEST(PixelBaselines, BlendLoopsGiveTheMemoryImagesFillsAndBlits)
{
    const std::vector<u32> s = sources();
    Row sprite(s);
    const Kit::Rect whole(0, 0, int(s.size()), 1);

    const std::vector<u32> opaque = targets(s.size(), true);
    {
        Row canvas(opaque);
        canvas.image.FillRect(whole, Kit::Color(200, 100, 50, 128), Kit::DRAWMODE_NORMAL);
        EXPECT_EQ(canvas.pixels(), through_baseline(opaque, opaque, [](u32 d, u32) {
                      return baseline::fill_over_opaque(d, 0xC86432, 128);
                  }));
    }
    {
        Row canvas(opaque);
        canvas.image.Blt(&sprite.image, 0, 0, whole, Kit::Color(255, 255, 255, 255), Kit::DRAWMODE_NORMAL);
        EXPECT_EQ(canvas.pixels(), through_baseline(s, opaque, baseline::blt_over_opaque));
    }
    {
        Row canvas(opaque);
        canvas.image.Blt(&sprite.image, 0, 0, whole, Kit::Color(255, 128, 0, 200), Kit::DRAWMODE_NORMAL);
        EXPECT_EQ(canvas.pixels(), through_baseline(s, opaque, [](u32 d, u32 p) {
                      return baseline::blt_tinted_over_opaque(d, p, 255, 128, 0, 200);
                  }));
    }
    {
        const std::vector<u32> any = targets(s.size(), false);
        Row canvas(any);
        canvas.image.Blt(&sprite.image, 0, 0, whole, Kit::Color(255, 255, 255, 255), Kit::DRAWMODE_NORMAL);
        EXPECT_EQ(canvas.pixels(), through_baseline(s, any, baseline::blt_over_any));
    }
}

}  // namespace
