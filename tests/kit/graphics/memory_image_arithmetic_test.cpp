// The division-free compositing arithmetic of the software images, checked against the dividing
// formulas it replaces over every input: the helpers directly, and each blending routine through
// an image holding every pair of source and destination alpha.
#include "kit/graphics/detail/memory_image_pixels.h"
#include "kit/graphics/memory_image_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using namespace Kit::image_pixels;
using namespace image_test;

// Every x from 0 through 65534 must give the same quotient as true division by 255; the loop bound
// is exclusive, so 65535 itself is not checked.
TEST(CompositeArithmetic, Div255EqualsDivisionBelow65535)
{
    for (u32 x = 0; x < 0xFFFF; ++x)
        ASSERT_EQ(div255(x), x / 255) << x;
}

TEST(CompositeArithmetic, WeightEqualsDivisionForEveryAlphaAndResultAlpha)
{
    // The divisor d starts at 1 because a result alpha of zero is never divided by, and k runs
    // past d as well, where the weight k * 255 / d exceeds 255.
    for (u32 d = 1; d < 256; ++d)
        for (u32 k = 0; k < 256; ++k)
            ASSERT_EQ(weight(k, d), k * 255 / d) << k << " / " << d;
}

// The compositing rules as first written, with their divisions.
u32 dividing_composite(u32 d, u32 s)
{
    // A source of alpha 0 returns the destination unchanged, so the division below only ever sees
    // a nonzero source alpha.
    const u32 sa = alpha(s);
    if (sa == 0)
        return d;
    const u32 da = alpha(d);
    // The source covers the share of the destination left uncovered; with sa at least 1, out_a is
    // at least 1 (da 0, sa 1 gives 255 / 255 = 1), so the next line never divides by zero.
    const u32 out_a = da + ((255 - da) * sa) / 255;
    const u32 w = sa * 255 / out_a;
    // Red and blue are blended in one multiply by masking; each 8-bit lane times at most 256 stays
    // below 65536, so no carry reaches the neighbouring lane before the shift and mask.
    const u32 rb = ((((d & 0x00FF00FF) * (256 - w)) >> 8) + (((s & 0x00FF00FF) * w) >> 8)) & 0x00FF00FF;
    const u32 g = (green(d) * (256 - w) + green(s) * w) >> 8;
    return (out_a << 24) | rb | (g << 8);
}

// The fill rule, unlike the blit rule, returns 0 when the result alpha is 0, so a fill of alpha 0
// over a transparent pixel also clears its colour.
u32 dividing_blend_over(u32 d, u32 r, u32 g, u32 b, u32 k)
{
    const u32 da = alpha(d);
    const u32 out_a = da + ((255 - da) * k) / 255;
    if (out_a == 0)
        return 0;
    const u32 w = k * 255 / out_a;
    return pack(out_a, (r * w + red(d) * (256 - w)) >> 8, (g * w + green(d) * (256 - w)) >> 8,
                (b * w + blue(d) * (256 - w)) >> 8);
}

u32 dividing_colourise(u32 d, u32 s, u32 ca, const std::function<u32(u32, u32, u32)>& tint)
{
    // The source alpha is scaled by the colour's alpha first, and a zero product leaves the
    // destination as it was.
    const u32 o = alpha(s) * ca / 255;
    if (o == 0)
        return d;
    const u32 da = alpha(d);
    const u32 out_a = da + ((255 - da) * o) / 255;
    const u32 w = o * 255 / out_a;
    return (out_a << 24) | tint(d, s, w);
}

// Each channel keeps its own order of shifts (red applies k inside one term, blue shifts both
// terms apart, green multiplies w and k together), and the blits must match this rounding bit for
// bit.
u32 grey_tint(u32 k, u32 d, u32 s, u32 w)
{
    const u32 r = (w * ((k * red(s)) >> 8) + red(d) * (256 - w)) >> 8;
    const u32 b = ((w * ((k * blue(s)) >> 8)) >> 8) + ((blue(d) * (256 - w)) >> 8);
    const u32 g = (green(d) * (256 - w) + ((green(s) * w * k) >> 8)) >> 8;
    return (r << 16) | (g << 8) | b;
}

u32 colour_tint(u32 cr, u32 cg, u32 cb, u32 d, u32 s, u32 w)
{
    const u32 r = (w * red(s) * cr + 256 * (256 - w) * red(d)) >> 16;
    const u32 g = (((w * green(s) * cg) >> 8) + (256 - w) * green(d)) >> 8;
    const u32 b = ((w * blue(s) * cb) >> 16) + (((256 - w) * blue(d)) >> 8);
    return (r << 16) | (g << 8) | b;
}

TEST(CompositeArithmetic, FullCompositeEqualsTheDividingRuleForEveryAlphaPair)
{
    // Four colours for each side and all 256 by 256 alpha pairs give 262144 checked pixel pairs.
    const u32 colours[] = {0x000000, 0xFFFFFF, 0x80FF01, 0x12C07F};
    for (const u32 dc : colours)
        for (const u32 sc : colours)
            for (u32 da = 0; da < 256; ++da)
                for (u32 sa = 0; sa < 256; ++sa) {
                    const u32 d = da << 24 | dc, s = sa << 24 | sc;
                    ASSERT_EQ(FullComposite()(d, s), dividing_composite(d, s)) << std::hex << d << " " << s;
                    // The opaque-row form is only meant for a destination alpha of 255, so it is
                    // compared only on those pairs.
                    if (da == 255) {
                        ASSERT_EQ(FullComposite().over_opaque()(d, s), dividing_composite(d, s));
                    }
                }
}

// A 256 x 256 picture whose pixel (x, y) has alpha x (or y) over a colour that varies with both,
// so that drawing one over another meets every pair of alphas; the bottom row of the destination
// is opaque and takes the opaque-row forms.
Pixels every_alpha(bool alphaByColumn, u32 seed)
{
    Pixels p(256 * 256);
    for (u32 y = 0; y < 256; ++y)
        for (u32 x = 0; x < 256; ++x) {
            // A linear congruential step gives each pixel a pseudo-random colour that is fixed for
            // a given seed.
            seed = seed * 214013u + 2531011u;
            // The source takes its alpha from the column and the destination from the row, so
            // pixel (x, y) pairs source alpha x with destination alpha y.
            p[y * 256 + x] = (alphaByColumn ? x : y) << 24 | (seed >> 8 & 0xFFFFFF);
        }
    return p;
}

TEST(CompositeArithmetic, BlitsEqualTheDividingRulesForEveryAlphaPair)
{
    const Pixels source = every_alpha(true, 1), back = every_alpha(false, 2);
    auto src = make_image(256, 256, source);
    struct Case {
        Kit::Color colour;
        std::function<u32(u32, u32)> rule;
    };
    // White takes the plain composite, a grey colour the grey tint with k 90, and a non-grey
    // colour the per-channel tint, each with the colour's alpha passed as ca.
    const Case cases[] = {
        {Kit::Color(255, 255, 255, 255), dividing_composite},
        {Kit::Color(90, 90, 90, 200),
         [](u32 d, u32 s) {
             return dividing_colourise(d, s, 200, [](u32 d, u32 s, u32 w) { return grey_tint(90, d, s, w); });
         }},
        {Kit::Color(255, 128, 3, 77),
         [](u32 d, u32 s) {
             return dividing_colourise(d, s, 77, [](u32 d, u32 s, u32 w) { return colour_tint(255, 128, 3, d, s, w); });
         }},
    };
    for (const Case& c : cases)
        for (const bool mirror : {false, true}) {
            auto canvas = make_image(256, 256, back);
            if (mirror)
                canvas->BltMirror(src.get(), 0, 0, Kit::Rect(0, 0, 256, 256), c.colour, Kit::DRAWMODE_NORMAL);
            else
                canvas->Blt(src.get(), 0, 0, Kit::Rect(0, 0, 256, 256), c.colour, Kit::DRAWMODE_NORMAL);
            const Pixels got = pixels_of(*canvas);
            for (std::size_t i = 0; i < got.size(); ++i) {
                const std::size_t x = i % 256, row = i - x;
                // A mirrored blit puts source column 255 - x at destination column x of the same
                // row.
                const u32 s = source[row + (mirror ? 255 - x : x)];
                ASSERT_EQ(got[i], c.rule(back[i], s)) << std::hex << back[i] << " " << s << " mirror " << mirror;
            }
        }
}

TEST(CompositeArithmetic, FillsEqualTheDividingRuleForEveryAlphaPair)
{
    const Pixels back = every_alpha(false, 3);
    // Fill alphas 1 through 254 are compared; the end values 0 and 255 are not tried here.
    for (int k = 1; k < 255; ++k) {
        auto canvas = make_image(256, 256, back);
        canvas->FillRect(Kit::Rect(0, 0, 256, 256), Kit::Color(200, 7, 131, k), Kit::DRAWMODE_NORMAL);
        const Pixels got = pixels_of(*canvas);
        for (std::size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(got[i], dividing_blend_over(back[i], 200, 7, 131, u32(k))) << std::hex << back[i] << " " << k;
    }
}

}  // namespace
