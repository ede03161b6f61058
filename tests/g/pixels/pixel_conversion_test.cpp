// Channel width rule, per-pair pixel conversion and PelFmt::convert_pixel.

#include "g/pixel_reference.h"
#include "g/pixels/convert_pel.h"
#include "g/pixels/pel_fmt.h"

#include <gtest/gtest.h>

using namespace velto::g;
namespace ref = pixel_reference;

namespace {

// Runs every input of the From-bit scale, 0 to 2^From - 1, through the table and compares it with
// the reference rescale. ASSERT_EQ returns from this helper at the first mismatch, so one bad pair
// reports once and the next pair still runs.
template <unsigned From, unsigned To>
void expect_table_matches_rounding()
{
    for (uint32_t x = 0; x < (1u << From); ++x) {
        const uint32_t got = convert_channel<From, To>(x);
        ASSERT_EQ(got, ref::rescale(x, From, To)) << From << "->" << To << " of " << x;
    }
}

}  // namespace

// Each call is its own template instantiation, so only the width pairs listed here are checked
// against the reference.
TEST(ChannelWidth, EveryTableIsTheNearestValueOnTheTargetScale)
{
    expect_table_matches_rounding<1, 4>();
    expect_table_matches_rounding<1, 8>();
    expect_table_matches_rounding<4, 1>();
    expect_table_matches_rounding<4, 5>();
    expect_table_matches_rounding<4, 6>();
    expect_table_matches_rounding<4, 8>();
    expect_table_matches_rounding<5, 4>();
    expect_table_matches_rounding<5, 6>();
    expect_table_matches_rounding<5, 8>();
    expect_table_matches_rounding<6, 4>();
    expect_table_matches_rounding<6, 5>();
    expect_table_matches_rounding<6, 8>();
    expect_table_matches_rounding<8, 1>();
    expect_table_matches_rounding<8, 4>();
    expect_table_matches_rounding<8, 5>();
    expect_table_matches_rounding<8, 6>();
}

// The values sit next to rounding edges. For 5->8, 15 gives 15*255/31 = 123.4, so 123, and 16
// gives 131.6, so 132. For 8->4, 8 gives 8*15/255 = 0.47, so 0, and 9 gives 0.53, so 1. For 5->4,
// 17 gives 17*15/31 = 8.2, so 8.
TEST(ChannelWidth, TellingValues)
{
    struct Case {
        // A pointer to one instantiation, so each case names the table it exercises.
        uint32_t (*convert)(uint32_t);
        uint32_t in, out;
        const char* what;
    };
    const Case cases[] = {
        {convert_channel<5, 8>, 1, 8, "5->8"},    {convert_channel<5, 8>, 15, 123, "5->8"},
        {convert_channel<5, 8>, 16, 132, "5->8"}, {convert_channel<5, 8>, 31, 255, "5->8"},
        {convert_channel<6, 8>, 1, 4, "6->8"},    {convert_channel<6, 8>, 11, 45, "6->8"},
        {convert_channel<6, 8>, 32, 130, "6->8"}, {convert_channel<6, 8>, 63, 255, "6->8"},
        {convert_channel<4, 8>, 7, 119, "4->8"},  {convert_channel<4, 8>, 15, 255, "4->8"},
        {convert_channel<8, 1>, 127, 0, "8->1"},  {convert_channel<8, 1>, 128, 1, "8->1"},
        {convert_channel<8, 4>, 8, 0, "8->4"},    {convert_channel<8, 4>, 9, 1, "8->4"},
        {convert_channel<8, 4>, 25, 1, "8->4"},   {convert_channel<8, 4>, 26, 2, "8->4"},
        {convert_channel<8, 5>, 4, 0, "8->5"},    {convert_channel<8, 5>, 5, 1, "8->5"},
        {convert_channel<5, 4>, 31, 15, "5->4"},  {convert_channel<5, 4>, 17, 8, "5->4"},
        {convert_channel<6, 5>, 63, 31, "6->5"},  {convert_channel<6, 5>, 33, 16, "6->5"},
        {convert_channel<4, 1>, 7, 0, "4->1"},    {convert_channel<4, 1>, 8, 1, "4->1"},
        {convert_channel<1, 4>, 1, 15, "1->4"},   {convert_channel<1, 8>, 1, 255, "1->8"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.convert(c.in), c.out) << c.what << " of " << c.in;

    // These are x*31/15 rounded to nearest. 7 gives 14.47, so 14, and 8 gives 16.53, so 17. That
    // is the one step of three between neighbours.
    const uint32_t four_to_five[16] = {0, 2, 4, 6, 8, 10, 12, 14, 17, 19, 21, 23, 25, 27, 29, 31};
    for (uint32_t x = 0; x < 16; ++x) {
        // The extra parentheses keep the template comma out of the macro's argument list. 4->8 is
        // exactly x*17 because 255 = 15*17.
        EXPECT_EQ((convert_channel<4, 5>(x)), four_to_five[x]) << x;
        EXPECT_EQ((convert_channel<4, 8>(x)), x * 17) << x;
    }
}

// Types are passed as raw numbers to PelFmt. The Rgb565 case {1, 0xABCDEF, 4} traces as AB=171 ->
// 21, CD=205 -> 51 in 6 bits and EF=239 -> 29. Then 21<<11 | 51<<5 | 29 = 0xAE7D. The 0x7F808080
// case maps each 0x80 channel to 128*31/255 = 15.6, which rounds to 16, and three fields of 16
// pack to 0x4210.
TEST(ConvertPixel, WorkedValues)
{
    struct Case {
        int from;
        uint32_t value;
        int to;
        uint32_t expected;
    };
    const Case cases[] = {
        {4, 0xF800, 3, 0xFFFF0000},                                  // Rgb565 red: opaque red
        {4, 0x07E0, 3, 0xFF00FF00},                                  // green read from bits 5-10
        {4, 0x001F, 3, 0xFF0000FF},     {3, 0x7F808080, 6, 0x4210},  // alpha 127 is below the 1-bit threshold
        {3, 0x80808080, 6, 0xC210},                                  // alpha 128 sets it; channels 16 each
        {4, 0xFFFF, 7, 0x0FFF},                                      // filler of Rgbx4444 comes back 0
        {4, 0xFFFF, 8, 0xFFFF},         {5, 0x001F, 7, 0x000F},      // blue stays in bits 0-3
        {4, 0x07E0, 2, 0x0000FF00},     {6, 0x03E0, 2, 0x0000FF00},
        {2, 0x0000FF00, 6, 0x83E0},     {2, 0x12345678, 2, 0x00345678},  // own type: only the filler byte is cleared
        {2, 0x12345678, 3, 0xFF345678}, {5, 0x8000, 5, 0x8000},          // own type returned bit for bit
        {5, 0x8000, 6, 0x8000},                                          // alpha opaque whatever the filler bit
        {8, 0x7FFF, 6, 0x7FFF},                                          // 4-bit alpha 7 is below the 1-bit threshold
        {8, 0x8FFF, 6, 0xFFFF},                                          // 4-bit alpha 8 reaches it
        {3, 0x08FFFFFF, 8, 0x0FFF},                                      // alpha 8 -> 4 bits rounds to 0
        {3, 0x09FFFFFF, 8, 0x1FFF},                                      // 9 -> 1
        {6, 0x8000, 8, 0xF000},                                          // alpha 1 bit -> 15
        {1, 0xABCDEF, 4, 0xAE7D},       {3, 0x12ABCDEF, 1, 0xABCDEF},    // alpha dropped, 24 bits only
    };
    // On failure the message prints both type names and the source value in hex.
    for (const Case& c : cases)
        EXPECT_EQ(PelFmt(c.from).convert_pixel(c.value, c.to), c.expected)
            << ref::type_name(c.from) << " " << std::hex << c.value << " -> " << ref::type_name(c.to);
}

// Covers every ordered pair of distinct struct types against the reference model. Same-type
// results are pinned case by case in WorkedValues instead.
TEST(ConvertPixel, EveryPairOfStructsAgreesWithTheLayoutModel)
{
    for (int from : ref::struct_types())
        for (int to : ref::struct_types()) {
            if (from == to)
                continue;
            // 300 sample values per source type, as chosen by the reference.
            for (uint32_t v : ref::sample_values(from, 300))
                ASSERT_EQ(PelFmt(from).convert_pixel(v, to), ref::convert(from, v, to, 0))
                    << ref::type_name(from) << " " << std::hex << v << " -> " << ref::type_name(to);
        }
}

// Type 0, -1 and 9 through 13 all count as unknown here, whether as target or as source. Type 9 is
// given no palette in this test; the palette tests below supply one.
TEST(ConvertPixel, UnknownSourceOrTargetTypesGiveZero)
{
    for (int to : {0, 9, 10, 11, 12, 13, -1})
        EXPECT_EQ(PelFmt(3).convert_pixel(0xFFFFFFFF, to), 0u) << to;
    for (int from : {0, 9, 10, 11, 12, 13})
        EXPECT_EQ(PelFmt(from).convert_pixel(0xFFFF, 3), 0u) << from;
}

// convert_pel writes only the target's channel bits, so filler bits preset in the target survive.
// For example 0xAB000000 plus green gives 0xAB00FF00.
TEST(ConvertPel, FillerBitsOfTheTargetKeepTheirValue)
{
    Rgbx8888 x8;
    x8.bits = 0xAB000000;
    Rgb565 green;
    green.bits = 0x07E0;
    convert_pel(green, x8);
    EXPECT_EQ(x8.bits, 0xAB00FF00u);

    Rgbx4444 x4;
    x4.bits = 0xA000;
    Rgb565 blue;
    blue.bits = 0x001F;
    convert_pel(blue, x4);
    // Blue 31 in 5 bits becomes 15 in 4 bits, and the preset filler nibble 0xA stays.
    EXPECT_EQ(x4.bits, 0xA00Fu);

    Rgbx5551 x5;
    x5.bits = 0x8000;
    Rgba8888 white;
    white.bits = 0x00FFFFFF;  // transparent white: alpha is dropped
    convert_pel(white, x5);
    // White fills the 15 channel bits with 0x7FFF, and the preset filler bit 0x8000 is kept,
    // giving 0xFFFF.
    EXPECT_EQ(x5.bits, 0xFFFFu);

    // The source's filler is never read as alpha.
    Rgbx8888 filler;
    // A filler byte of 0 would read as alpha 0 if it were taken as alpha; the result is opaque
    // instead.
    filler.bits = 0x00102030;
    Rgba8888 out;
    out.bits = 0;
    convert_pel(filler, out);
    EXPECT_EQ(out.bits, 0xFF102030u);

    // Rgb888 exposes separate r, g and b byte fields rather than one bits word.
    Rgb888 rgb{0, 0, 0};
    Rgba8888 red;
    red.bits = 0x80FF0000;
    convert_pel(red, rgb);
    EXPECT_EQ(rgb.r, 0xFF);
    EXPECT_EQ(rgb.g, 0);
    EXPECT_EQ(rgb.b, 0);
}

// With a palette, from_argb returns an entry index. Green 0xF0 is 15 away from entry 2 (0, 0xFF,
// 0) but 240 away from black, so index 2 wins.
TEST(PelFmt, FromArgbConvertsOrPicksTheNearestEntry)
{
    EXPECT_EQ(PelFmt(4).from_argb(0xFFFF0000), 0xF800u);
    EXPECT_EQ(PelFmt(3).from_argb(0x12345678), 0x12345678u);
    const uint8_t entries[] = {0, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0xFF, 0};  // black, white, green (Rgb888)
    Palette palette(1, 3, entries);
    EXPECT_EQ(PelFmt(9, &palette).from_argb(0xFF00F000), 2u);
}

// Copy-assigning from a format that borrows a palette gives the copy its own palette, distinct
// from the source's.
TEST(PelFmt, CopiesOwnADeepCopyOfThePalette)
{
    const uint8_t entries[] = {1, 2, 3, 4, 5, 6};
    Palette palette(1, 2, entries);
    PelFmt borrowed(9, &palette);
    EXPECT_FALSE(borrowed.owns_palette());
    EXPECT_EQ(borrowed.palette(), &palette);

    PelFmt copy;
    copy = borrowed;
    ASSERT_NE(copy.palette(), nullptr);
    EXPECT_NE(copy.palette(), &palette);
    EXPECT_TRUE(copy.owns_palette());
    // Entry 1 is the bytes {4, 5, 6}. Converting it puts the first byte in bits 0-7 and the third
    // in bits 16-23.
    EXPECT_EQ(copy.convert_pixel(1, 2), 0x00060504u);

    // Assigning a format without a palette leaves the copy with no palette at all.
    copy = PelFmt(4);
    EXPECT_EQ(copy.palette(), nullptr);
    EXPECT_EQ(copy.type(), 4);
    // Self-assignment must leave the object's type intact.
    copy = copy;
    EXPECT_EQ(copy.type(), 4);
}
