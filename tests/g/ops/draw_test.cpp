// Draw operation and the blend kernels of sources with alpha.

#include "g/image/image_context.h"
#include "g/image/image_row.h"
#include "g/pixel_reference.h"
#include "g/pixels/blend_pel.h"

#include <gtest/gtest.h>

using namespace velto::g;
namespace ref = pixel_reference;

namespace {

void draw(ImageRow& target, int x, int y, ImageRow& source, const Rect* from = nullptr)
{
    const ImageContext& factory = target.context();
    OpDrawStd* op = factory.make_draw();
    // With no from, the whole source is drawn. The destination rectangle has the size of area,
    // placed at x,y.
    const Rect area = from ? *from : source.get_rect();
    target.clip_and_visit(Rect{x, y, x + area.width(), y + area.height()}, source, &area, *op);
    // Releases through the same context that made the op.
    factory.release_op(op);
}

uint32_t alpha8(int type, uint32_t v)
{
    const ref::Channels c = ref::decode(type, v);
    // Rescales the source alpha to 8 bits, so that the thresholds in drawn are 0 and 255 for every
    // alpha width.
    return ref::rescale(c.a, c.a_bits, 8);
}

// What drawing s (type st, with alpha) over t (type tt) gives.
uint32_t drawn(int st, uint32_t s, int tt, uint32_t t)
{
    // Alpha 0 keeps the target and alpha 255 copies the source. Anything between blends the colour
    // channels only.
    const uint32_t a = alpha8(st, s);
    if (a == 0)
        return t;
    if (a == 255)
        return ref::copy(st, s, tt, t);
    const ref::Channels in = ref::decode(st, s), out = ref::decode(tt, t);
    // Worked: a = 128, sc = 255, dc = 0 gives (32640 >> 8) + 0 = 127. Likewise 255 over 255 at a =
    // 128 gives 127 + 127 = 254, so a channel can lose one step even when both inputs are equal.
    auto mix = [a](uint32_t sc, uint32_t dc) { return ((sc * a) >> 8) + ((dc * (256 - a)) >> 8); };
    const uint32_t r = mix(ref::rescale(in.r, in.r_bits, out.r_bits), out.r);
    const uint32_t g = mix(ref::rescale(in.g, in.g_bits, out.g_bits), out.g);
    const uint32_t b = mix(ref::rescale(in.b, in.b_bits, out.b_bits), out.b);
    // Mask of the target's r, g and b fields. Every other target bit within value_mask, such as an
    // x byte or the target alpha, is kept as it was.
    const uint32_t colour_bits = ref::encode(tt, (1u << out.r_bits) - 1, (1u << out.g_bits) - 1, (1u << out.b_bits) - 1,
                                             0);
    return (t & ~colour_bits & ref::value_mask(tt)) | ref::encode(tt, r, g, b, 0);
}

// Source codes the draw tests treat as carrying alpha.
const int alpha_types[] = {3, 6, 8};

}  // namespace

// Each case blends one Rgba8888 source into one Rgbx8888 target and checks all 32 bits.
TEST(BlendPel, AlphaZeroFullAndBetween)
{
    struct Case {
        const char* what;
        uint32_t target;
        uint32_t source;
        uint32_t expected;
    };
    // Rgba8888 over Rgbx8888.
    const Case cases[] = {
        {"alpha 0 keeps the target", 0x12345678, 0x00FFFFFF, 0x12345678},
        {"alpha 255 replaces all 32 bits", 0x12345678, 0xFF102030, 0xFF102030},
        {"half red over blue", 0x000000FF, 0x80FF0000, 0x007F007F},
        {"fourth byte kept while blending", 0xAB0000FF, 0x80FF0000, 0xAB7F007F},
        {"red 255 over red 255 gives 254", 0x00FF0000, 0x80FF0000, 0x00FE0000},
        {"alpha 1", 0x00000000, 0x01FFFFFF, 0x00000000},
        {"alpha 254", 0x00000000, 0xFEFFFFFF, 0x00FDFDFD},
    };
    for (const Case& c : cases) {
        Rgbx8888 t;
        t.bits = c.target;
        Rgba8888 s;
        s.bits = c.source;
        blend_pel(&t, &s);
        EXPECT_EQ(t.bits, c.expected) << c.what;
    }
}

TEST(BlendPel, WorkedValuesForEveryKernelOfTheWideTargets)
{
    {
        // Over black, red 255 at alpha 128 gives 0x7F. Over red 255 it gives 0xFE, by the 127 +
        // 127 rounding.
        Rgb888 t{0, 0, 0};
        Rgba8888 s;
        s.bits = 0x80FF0000;
        blend_pel(&t, &s);
        EXPECT_EQ(t.value(), 0x7F0000u);
        t.set_value(0xFF0000);
        blend_pel(&t, &s);
        EXPECT_EQ(t.value(), 0xFE0000u);
    }
    {
        Rgbx8888 t;
        t.bits = 0x12345678;
        Rgba5551 s;
        s.bits = 0xFC00;
        // The case names in Draw.WorkedValues show that 5551 sources either replace or keep. The
        // top byte 0x12 of the target survives the replacing case.
        blend_pel(&t, &s);
        EXPECT_EQ(t.bits, 0x12FF0000u);
        t.bits = 0x12345678;
        s.bits = 0x7C00;
        blend_pel(&t, &s);
        EXPECT_EQ(t.bits, 0x12345678u);
    }
    {
        Rgba4444 s;
        s.bits = 0xF0F0;
        Rgbx8888 x;
        x.bits = 0x12345678;
        blend_pel(&x, &s);
        EXPECT_EQ(x.bits, 0x1200FF00u);
        Rgba8888 a;
        a.bits = 0x12345678;
        blend_pel(&a, &s);
        // The same opaque source sets the top byte to 0xFF in an Rgba8888 target, but leaves 0x12
        // in an Rgbx8888 one.
        EXPECT_EQ(a.bits, 0xFF00FF00u);
        s.bits = 0x80F0;  // alpha 8: weight 136
        a.bits = 0x00000000;
        blend_pel(&a, &s);
        // Alpha nibble 8 weighs 8 * 17 = 136. Green 255 gives 255 * 136 >> 8 = 135 = 0x87, and the
        // target alpha stays 0 while blending.
        EXPECT_EQ(a.bits, 0x00008700u);
        s.bits = 0x0FFF;
        a.bits = 0x01020304;
        blend_pel(&a, &s);
        EXPECT_EQ(a.bits, 0x01020304u);
    }
    {
        Rgba8888 t;
        t.bits = 0x00000000;
        Rgba5551 s;
        s.bits = 0x8000 | 0x7FFF;
        blend_pel(&t, &s);
        EXPECT_EQ(t.bits, 0xFFFFFFFFu);
        Rgb888 rgb{1, 2, 3};
        s.bits = 0x801F;
        blend_pel(&rgb, &s);
        EXPECT_EQ(rgb.value(), 0x0000FFu);
    }
}

namespace {

// The draw rule with alpha 0 as a case of its own, as it was first written.
template <PixelStruct D, PixelStruct S>
uint32_t blend_value_with_alpha_zero_case(uint32_t s, uint32_t t)
{
    // Reference with an explicit early return for alpha 0, compared against blend_value, which has
    // no such branch.
    return velto::g::alpha8<S>(s) == 0 ? t : blend_value<D, S>(s, t);
}

// Every target value (16-bit targets) or every channel value (wider targets, all channels and
// the top byte alike) under sources of alpha 0 and of every alpha with a few colours: the kernel
// without the alpha-0 case gives the same pixels.
template <PixelStruct D, PixelStruct S>
void expect_alpha_zero_case_redundant()
{
    // alpha_max is the largest value of the source alpha field. colour_bits is every other bit at
    // the source width, so the three test colours never touch the alpha.
    const uint32_t alpha_max = (1u << S::alpha.bits) - 1;
    const uint32_t colour_bits = ~(alpha_max << S::alpha.shift) & (S::bytes == 2 ? 0xFFFFu : 0xFFFFFFFFu);
    const uint32_t colours[] = {0u, colour_bits, 0x5A5A5A5Au & colour_bits};
    // 16-bit targets run through all 65536 values. Wider targets run through 256 values, each
    // repeated in every byte.
    const uint32_t targets = D::bytes == 2 ? 0x10000u : 0x100u;
    const uint32_t width_mask = D::bytes == 2 ? 0xFFFFu : D::bytes == 3 ? 0xFFFFFFu : 0xFFFFFFFFu;
    for (const uint32_t colour : colours)
        for (uint32_t alpha = 0; alpha <= alpha_max; ++alpha) {
            const uint32_t s = colour | alpha << S::alpha.shift;
            for (uint32_t i = 0; i < targets; ++i) {
                // Worked: i = 0x5A gives 0x5A5A5A5A, masked to 0x5A5A5A for 3-byte targets. Every
                // channel, and any top byte, takes each value once.
                const uint32_t t = (D::bytes == 2 ? i : i * 0x01010101u) & width_mask;
                // ASSERT_EQ returns from this void helper at the first mismatch, so a failure
                // reports one pixel instead of thousands.
                ASSERT_EQ((blend_value<D, S>(s, t)), (blend_value_with_alpha_zero_case<D, S>(s, t)))
                    << D::type << " <- " << S::type << std::hex << " source " << s << " target " << t;
            }
        }
}

template <PixelStruct D>
void expect_alpha_zero_case_redundant_for_every_source()
{
    expect_alpha_zero_case_redundant<D, Rgba8888>();
    expect_alpha_zero_case_redundant<D, Rgba5551>();
    expect_alpha_zero_case_redundant<D, Rgba4444>();
}

}  // namespace

TEST(BlendPel, AlphaZeroNeedsNoCaseOfItsOwn)
{
    // All eight targets are checked under the three alpha sources of
    // expect_alpha_zero_case_redundant_for_every_source.
    expect_alpha_zero_case_redundant_for_every_source<Rgbx8888>();
    expect_alpha_zero_case_redundant_for_every_source<Rgba8888>();
    expect_alpha_zero_case_redundant_for_every_source<Rgb888>();
    expect_alpha_zero_case_redundant_for_every_source<Rgb565>();
    expect_alpha_zero_case_redundant_for_every_source<Rgbx5551>();
    expect_alpha_zero_case_redundant_for_every_source<Rgba5551>();
    expect_alpha_zero_case_redundant_for_every_source<Rgbx4444>();
    expect_alpha_zero_case_redundant_for_every_source<Rgba4444>();
}

TEST(BlendPel, ByteChannelsWeighedTogetherEqualEachChannelAlone)
{
    // Every alpha, every source and every target channel value, in all three channels at once.
    for (uint32_t a = 0; a < 255; ++a)
        for (uint32_t sc = 0; sc < 256; ++sc)
            for (uint32_t tc = 0; tc < 256; ++tc) {
                // Alpha stops at 254, because alpha 255 copies all 32 bits and the formula below
                // would not hold. The 0x5A top byte of the target must come through unchanged.
                const uint32_t s = a << 24 | sc * 0x010101u, t = 0x5A000000u | tc * 0x010101u;
                // The formula is run on one channel and then repeated into all three bytes. Any
                // carry or loss between channels would make the packed result differ.
                const uint32_t c = ((sc * a) >> 8) + ((tc * (256 - a)) >> 8);
                ASSERT_EQ((blend_value<Rgba8888, Rgba8888>(s, t)), 0x5A000000u | c * 0x010101u)
                    << a << " " << sc << " " << tc;
            }
}

namespace {

// Draws an image of source values over one of target values (width x height, row by row) and
// compares every pixel with the draw rule.
void expect_drawn_by_the_rule(int target_type, const std::vector<uint32_t>& before, int source_type,
                              const std::vector<uint32_t>& source_values, int width, int height)
{
    ImageRow target, source;
    // Both images take width x height values, row by row, so index i in after, before and
    // source_values refers to the same pixel.
    ref::make_image(target, target_type, width, height, before);
    ref::make_image(source, source_type, width, height, source_values);
    draw(target, 0, 0, source);
    const std::vector<uint32_t> after = ref::pixels_of(target);
    for (size_t i = 0; i < after.size(); ++i)
        ASSERT_EQ(after[i], drawn(source_type, source_values[i], target_type, before[i]))
            << ref::type_name(target_type) << " <- " << ref::type_name(source_type) << std::hex << " source "
            << source_values[i] << " old " << before[i];
}

}  // namespace

TEST(Draw, EveryAlphaSourceOverEveryTargetFollowsTheDrawRule)
{
    for (int target_type : ref::struct_types())
        for (int source_type : alpha_types) {
            // 96 values fill the 12x8 image exactly. The first three are overwritten, so alpha 0,
            // full alpha and alpha just above half are always present.
            std::vector<uint32_t> source_values = ref::sample_values(source_type + 40, 96);
            // Make sure the extremes of alpha and a middle one are present.
            const ref::Channels layout = ref::layout(source_type);
            const uint32_t alpha_max = (1u << layout.a_bits) - 1;
            source_values[0] = ref::encode(source_type, 1, 2, 3, 0);
            source_values[1] = ref::encode(source_type, 1, 2, 3, alpha_max);
            // alpha_max / 2 + 1 gives 128 for 8-bit alpha and 8 for 4-bit alpha.
            source_values[2] = ref::encode(source_type, 9, 9, 9, alpha_max / 2 + 1);
            const std::vector<uint32_t> before = ref::sample_values(target_type + 60, 96);
            expect_drawn_by_the_rule(target_type, before, source_type, source_values, 12, 8);
        }
}

TEST(Draw, RowsWideEnoughForTheVectorLoopsFollowTheDrawRule)
{
    // Every alpha of the source across each row, under a table of colours, over varied targets;
    // the odd width leaves a remainder after the vector loops.
    const int width = 263, height = 12;
    for (int target_type : ref::struct_types())
        for (int source_type : alpha_types) {
            const ref::Channels layout = ref::layout(source_type);
            // Across a row the alpha runs x % alpha_count. With 8-bit alpha the 263 pixels cover
            // all 256 values and then wrap for 7 more.
            const uint32_t alpha_count = 1u << layout.a_bits;
            const uint32_t r_max = (1u << layout.r_bits) - 1, g_max = (1u << layout.g_bits) - 1,
                           b_max = (1u << layout.b_bits) - 1;
            // Black, white, pure red and pure green, then colours from the sample table.
            std::vector<ref::Channels> colours = {{}, {r_max, g_max, b_max}, {r_max, 0, 0}, {0, g_max, 0}};
            // Four fixed colours plus height - 4 sampled ones make one colour per row.
            for (uint32_t v : ref::sample_values(source_type + 80, height - int(colours.size())))
                colours.push_back(ref::decode(source_type, v));
            std::vector<uint32_t> source_values;
            for (const ref::Channels& c : colours)
                for (int x = 0; x < width; ++x)
                    source_values.push_back(ref::encode(source_type, c.r, c.g, c.b, uint32_t(x) % alpha_count));
            const std::vector<uint32_t> before = ref::sample_values(target_type + 90, width * height);
            expect_drawn_by_the_rule(target_type, before, source_type, source_values, width, height);
        }
}

TEST(Draw, WorkedValues)
{
    struct Case {
        const char* what;
        int target_type;
        uint32_t target;
        int source_type;
        uint32_t source;
        uint32_t expected;
    };
    // "half red over blue 565": 31 * 128 >> 8 = 15 in both the red and the blue field, which gives
    // (15 << 11) | 15.
    const Case cases[] = {
        {"half red over blue x8888", 2, 0x000000FF, 3, 0x80FF0000, 0x007F007F},
        {"half red over blue 565", 4, 0x001F, 3, 0x80FF0000, (15u << 11) | 15u},
        {"opaque a8888 sets the x byte", 2, 0x00000000, 3, 0xFF010203, 0xFF010203},
        {"opaque 4444 keeps the x byte", 2, 0x5A000000, 8, 0xF123, 0x5A112233},
        {"blending keeps the target alpha", 3, 0x00000000, 3, 0x80FFFFFF, 0x007F7F7F},
        {"transparent keeps x bits", 5, 0x8000, 3, 0x00FFFFFF, 0x8000},
        {"opaque over x5551 keeps the x bit", 5, 0x8000, 3, 0xFF000000, 0x8000},
        {"opaque over a5551 sets the alpha bit", 6, 0x0000, 8, 0xF000, 0x8000},
        {"opaque over a4444 sets alpha 15", 8, 0x0000, 6, 0x801F, 0xF00F},
        {"5551 never blends: bit clear", 4, 0x1234, 6, 0x7FFF, 0x1234},
        {"5551 never blends: bit set", 4, 0x1234, 6, 0xFFFF, 0xFFFF},
    };
    for (const Case& c : cases) {
        ImageRow target, source;
        ref::make_image(target, c.target_type, 1, 1, {c.target});
        ref::make_image(source, c.source_type, 1, 1, {c.source});
        draw(target, 0, 0, source);
        EXPECT_EQ(ref::raw_pixel(target, 0, 0), c.expected) << c.what;
    }
}

TEST(Draw, KeyedAlphaSourcesCompareTheWholePixel)
{
    for (int source_type : alpha_types) {
        const ref::Channels layout = ref::layout(source_type);
        const uint32_t alpha_max = (1u << layout.a_bits) - 1;
        // The key is fully opaque. other_alpha has the same colour but a lower alpha, and
        // opaque_other has a different colour.
        const uint32_t key = ref::encode(source_type, 1, 1, 1, alpha_max);
        const uint32_t other_alpha = ref::encode(source_type, 1, 1, 1, alpha_max / 2);
        const uint32_t opaque_other = ref::encode(source_type, 2, 2, 2, alpha_max);
        ImageRow target, source;
        ref::make_image(target, 4, 3, 1, {0x5555});
        ref::make_image(source, source_type, 3, 1, {key, other_alpha, opaque_other});
        source.set_color_key(key);
        draw(target, 0, 0, source);
        const std::vector<uint32_t> after = ref::pixels_of(target);
        EXPECT_EQ(after[0], 0x5555u) << ref::type_name(source_type) << ": opaque key pixel skipped";
        // Drawn although its colour equals the key's. The key comparison covers the whole pixel,
        // alpha included.
        EXPECT_EQ(after[1], drawn(source_type, other_alpha, 4, 0x5555)) << ref::type_name(source_type);
        EXPECT_EQ(after[2], drawn(source_type, opaque_other, 4, 0x5555)) << ref::type_name(source_type);
        EXPECT_NE(after[2], 0x5555u) << ref::type_name(source_type);
    }
    // A pixel that differs from the key only in alpha is drawn.
    ImageRow target, source;
    ref::make_image(target, 2, 1, 1, {0});
    ref::make_image(source, 3, 1, 1, {0xFF00FF00});
    source.set_color_key(0x8000FF00);
    draw(target, 0, 0, source);
    // The source differs from the key only in its top byte, so it is drawn and, being opaque,
    // replaces all 32 bits.
    EXPECT_EQ(ref::raw_pixel(target, 0, 0), 0xFF00FF00u);
}

TEST(Draw, SourcesWithoutAlphaDrawLikeTheCopy)
{
    const uint32_t entries[] = {0x00102030, 0x00405060};
    Palette palette(2, 2, entries);
    for (int target_type : ref::struct_types())
        for (int source_type : {1, 2, 4, 5, 7, 9}) {
            for (bool keyed : {false, true}) {
                const std::vector<uint32_t> before = ref::sample_values(target_type, 16);
                std::vector<uint32_t> values = ref::sample_values(source_type + 80, 16);
                // Type 9 values are cut to 0 or 1, so each one indexes an entry of the two-entry
                // palette.
                if (source_type == 9)
                    for (uint32_t& v : values)
                        v &= 1;
                ImageRow copied, drawn_into, source;
                ref::make_image(copied, target_type, 4, 4, before);
                ref::make_image(drawn_into, target_type, 4, 4, before);
                ref::make_image(source, source_type, 4, 4, values, source_type == 9 ? &palette : nullptr);
                // values[3] is used as the key, so at least one source pixel matches it. Each
                // target is created twice from the same before values, once for the copy and once
                // for the draw.
                if (keyed)
                    source.set_color_key(values[3]);
                copied.assign_from(0, 0, source);
                draw(drawn_into, 0, 0, source);
                // For sources without alpha, draw must give exactly what assign_from gives, keyed
                // or not.
                EXPECT_EQ(ref::pixels_of(drawn_into), ref::pixels_of(copied))
                    << ref::type_name(target_type) << " <- " << ref::type_name(source_type) << " keyed " << keyed;
            }
        }
}

TEST(Draw, EmptySourceRectangleWritesNothing)
{
    ImageRow target, source;
    ref::make_image(target, 3, 3, 3, {0x11111111});
    ref::make_image(source, 3, 3, 3, {0xFFFFFFFF});
    // The three rectangles have zero width, zero height, and right below left with bottom below
    // top. None of them may write through either draw or assign_from.
    for (const Rect from : {Rect{1, 1, 1, 3}, Rect{0, 2, 3, 2}, Rect{2, 2, 1, 1}}) {
        draw(target, 0, 0, source, &from);
        target.assign_from(0, 0, source, &from);
    }
    EXPECT_EQ(ref::pixels_of(target), std::vector<uint32_t>(9, 0x11111111));
}
